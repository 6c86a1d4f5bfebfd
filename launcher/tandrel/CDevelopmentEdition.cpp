#include "launcher/tandrel/CDevelopmentEdition.h"

#include "debugger/CMC_Debugger.h"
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
    hooks.draw = [](CWindow&) {
        CMC_Debugger* debugger = CMC_Debugger::get();
        return debugger != nullptr && debugger->upkeep();
    };
    hooks.dialogs = [](int width, int height) {
        CMC_Debugger* debugger = CMC_Debugger::get();
        return debugger != nullptr && debugger->drawDialogs(width, height);
    };
    hooks.end = [this](CWindow& window) {
        m_reports.useWindow(nullptr);
        m_reports.uninstall();
        CMC_Debugger::doneDebugger(&window);
    };
    return hooks;
}
