#include "debugger/CDebugReports.h"

#include "core/CEdition.h"
#include "core/CLog.h"
#include "core/CXString.h"
#include "debugger/CMsgBoxImGui.h"
#include "platform/DebugOutput.h"
#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"

CDebugReports::CDebugReports() = default;

CDebugReports::~CDebugReports() { uninstall(); }

void CDebugReports::useWindow(CWindow* window) {
    if (m_box == m_drawnBox.get()) m_box = nullptr;
    m_drawnBox.reset();
    m_platformBox = CMsgBoxPlatform(window != nullptr ? window->GetHwnd() : nullptr);
    const CCommandLine6* commandLine = window != nullptr ? window->getCommandLineIfc() : nullptr;
    const bool framed = commandLine != nullptr && commandLine->isWindowMode() && !commandLine->isNoFrame();
    if (!framed) return;
    // The window is often not yet shown, nor its display made: whether the box can be drawn is asked at
    // each report.
    m_drawnBox = std::make_unique<CMsgBoxImGui>(window);
    m_box = m_drawnBox.get();
}

void CDebugReports::install(const CCommandLine6* commandLine) {
    uninstall();
    m_noMsgBox = commandLine != nullptr && commandLine->isParameter(CXString("nomsgbox"));
    m_msgBoxFlag = !m_noMsgBox;
    m_showMsgBox = true;
    m_formerDevelopment = CEdition::isDevelopment();
    CEdition::setDevelopment(true);
    m_formerReports = CReport::setSink(this);
    m_formerLog = CLog::setSink(&m_log);
    m_installed = true;
    if (commandLine != nullptr && commandLine->isLogEnabled()) m_log.start();
}

void CDebugReports::uninstall() {
    if (!m_installed) return;
    m_installed = false;
    m_log.stop();
    CLog::setSink(m_formerLog);
    CReport::setSink(m_formerReports);
    CEdition::setDevelopment(m_formerDevelopment);
}

bool CDebugReports::onMessageBoxCommand() {
    m_showMsgBox = !m_showMsgBox;
    return m_showMsgBox;
}

bool CDebugReports::onWindowCommand(int id) {
    if (id != MESSAGE_BOX_COMMAND) return false;
    onMessageBoxCommand();
    return true;
}

void CDebugReports::dispMsgBox(const CXString& text) {
    // One box at a time: a report made while a box waits (its redraw ran a script) is dropped.
    if (!m_showMsgBox || m_inBox) return;
    m_msgBoxFlag = true;
    m_inBox = true;
    // The drawn box where it can be drawn now; the system's box where there is none or it cannot.
    const bool drawable = m_box != nullptr && (m_box != m_drawnBox.get() || m_drawnBox->canShow());
    CMsgBoxSink& box = drawable ? *m_box : m_platformBox;
    const bool checked = box.show(text);
    m_inBox = false;
    if (checked) m_showMsgBox = false;
}

void CDebugReports::report(const CXString& text, bool raiseFlag) {
    if (raiseFlag) m_msgBoxFlag = true;
    if (!m_noMsgBox) {
        dispMsgBox(text);
        return;
    }
    // Nobody is there to close a box: the report goes where a run's output is kept.
    const bool ended = text.GetLength() > 0 && text.view().back() == '\n';
    platform::DebugOutput::write(text.view());
    if (!ended) platform::DebugOutput::write("\n");
    m_log.toFile(ended ? text : text + "\n");
}
