#include "launcher/tandrel/CDevelopmentEdition.h"

#include "debugger/CDebugDialogs.h"
#include "debugger/CMC_Debugger.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include <utility>

CDevelopmentEdition::CDevelopmentEdition() { CMC_Debugger::install(); }

CDevelopmentEdition::~CDevelopmentEdition() { CMC_Debugger::uninstall(); }

CLauncher::DebuggerHooks CDevelopmentEdition::hooks(std::function<void(CWindow&)> started) {
    CLauncher::DebuggerHooks hooks;
    hooks.start = [this, started = std::move(started)](CWindow& window) {
        CMC_Debugger::initDebugger(&window);
        if (CMC_Debugger* debugger = CMC_Debugger::get()) debugger->showDebugger();
        m_reports.install(window.getCommandLineIfc());
        m_reports.useWindow(&window);
        if (started) started(window);
    };
    hooks.command = [this](CWindow&, int id) {
        if (m_reports.onWindowCommand(id)) return true;
        CMC_Debugger* debugger = CMC_Debugger::get();
        return debugger != nullptr && debugger->onWindowCommand(id);
    };
    hooks.draw = [](CWindow& window) {
        CMC_Debugger* debugger = CMC_Debugger::get();
        if (debugger == nullptr) return false;
        // A stopped game draws no frames: the frame rate falls to 0 rather than showing the one before the stop.
        CDisplayIfc* display = window.GetSurface();
        if (debugger->isStopped() && display != nullptr) display->refreshFrameRate();
        return debugger->upkeep();
    };
    hooks.dialogs = [](int width, int height) {
        CMC_Debugger* debugger = CMC_Debugger::get();
        return debugger != nullptr && debugger->drawDialogs(width, height);
    };
    hooks.panel = CDebugDialogs::PANEL_WIDTH;
    // Every command of the menu is taken; "Message Box" only where boxes can be shown (not with "nomsgbox").
    hooks.takes = [this](int id) { return id != CDebugReports::MESSAGE_BOX_COMMAND || !m_reports.isNoMsgBox(); };
    // Its mark shows whether boxes are shown, whatever switched them (the menu, a box's check box).
    hooks.checked = [this](int id) {
        return id == CDebugReports::MESSAGE_BOX_COMMAND && m_reports.isShowingBoxes() && !m_reports.isNoMsgBox();
    };
    hooks.end = [this](CWindow& window) {
        m_reports.useWindow(nullptr);
        m_reports.uninstall();
        CMC_Debugger::doneDebugger(&window);
    };
    return hooks;
}
