#pragma once
// What makes the launcher tandrel-dev: the script debugger on the game's
// window and the script-error reports with their box and log, attached
// through the launcher's debugger hooks. Linked only into tandrel-dev (and
// its tests); tandrel links none of it.
#include "debugger/CDebugReports.h"
#include "launcher/CLauncher.h"

#include <functional>

class CWindow;

class CDevelopmentEdition {
public:
    /// Switches the development edition on (its version, no play statistics) before anything runs.
    CDevelopmentEdition();
    /// Lets the debugger go (also after a run that made no window) and switches the edition off.
    ~CDevelopmentEdition();
    CDevelopmentEdition(const CDevelopmentEdition&) = delete;
    CDevelopmentEdition& operator=(const CDevelopmentEdition&) = delete;

    /// The launcher's hooks: at the window's start the debugger attaches and shows its Debug window and the
    /// reports read "log" and "nomsgbox" and draw their box over that window (then `started`, when given,
    /// runs); menu commands go to the reports, then the debugger, and the menu offers them all ("Message Box"
    /// with its mark showing whether boxes are shown; disabled with "nomsgbox"); the debugger keeps and draws
    /// its windows in a panel right of the game's picture (the frame rate falls to 0 while the game is
    /// stopped); at the end both let go of the window.
    CLauncher::DebuggerHooks hooks(std::function<void(CWindow&)> started = {});
    /// The script-error reports.
    CDebugReports& reports() { return m_reports; }

private:
    CDebugReports m_reports;
};
