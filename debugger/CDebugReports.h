#pragma once
#include "core/CReport.h"
#include "debugger/CDebugLog.h"
#include "debugger/CMsgBoxPlatform.h"

#include <memory>

class CCommandLine6;
class CMsgBoxImGui;
class CWindow;
class CLogSink;
class CMsgBoxSink;
class CReportSink;

// The development edition's script-error reports and its log. Installed at
// start-up, it becomes the sink of the engine's reports (CReport) and of its
// log texts (CLog), and the engine's version becomes the development
// edition's. Each report is shown in a box that waits until the developer
// closes it, while boxes are on (the box's check box turns them off, the
// menu's "Message Box" command switches them back and forth). With the
// "nomsgbox" switch no box is shown at all: the reports go to the standard
// error stream and to the log file when one is open, so unattended runs
// never wait. With the "log" switch the log file is written (CDebugLog).
// Without an installed object (the web edition) nothing is shown or logged.
// Main thread only.
class CDebugReports : public CReportSink {
public:
    /// Boxes on, the flags as a run without switches has them; nothing installed yet.
    CDebugReports();
    /// Uninstalls when installed.
    ~CDebugReports() override;
    CDebugReports(const CDebugReports&) = delete;
    CDebugReports& operator=(const CDebugReports&) = delete;

    /// Takes "log" and "nomsgbox" from the command line (null: neither), registers as the report and log
    /// sink, switches the development edition on (its version, 1.0.4) and, with "log", starts the log file.
    void install(const CCommandLine6* commandLine);
    /// Takes the sinks and the edition back to what they were before install and closes the log.
    void uninstall();
    /// Whether installed.
    bool isInstalled() const { return m_installed; }

    /// Puts the box in force (not owned; null: the system's message box over the given owner window).
    void setMsgBox(CMsgBoxSink* box) { m_box = box; }
    /// Shows the boxes over the game's window (not owned; null: the system's box without an owner): drawn
    /// over the game in window mode with a frame, where the menu bar is, once the window is shown and has its
    /// display; else (and before that) the system's message box.
    void useWindow(CWindow* window);
    /// The box drawn over the game that useWindow made (for a framed window), or null.
    CMsgBoxImGui* drawnBox() const { return m_drawnBox.get(); }

    /// Shows the text in the box and waits while boxes are on (a check in the box turns them off); otherwise
    /// the text is dropped. Each box shown raises the message-box flag.
    void dispMsgBox(const CXString& text);
    /// The menu's "Message Box" command: switches the boxes on or off; whether they are on now.
    bool onMessageBoxCommand();
    /// A window-menu command: MESSAGE_BOX_COMMAND switches the boxes (true: handled); any other id is not
    /// the reports' (false).
    bool onWindowCommand(int id);
    /// The id of the menu's "Message Box" command.
    static constexpr int MESSAGE_BOX_COMMAND = 40007;
    /// Whether boxes are shown.
    bool isShowingBoxes() const { return m_showMsgBox; }
    /// Whether "nomsgbox" was given (no box at all; reports go to the error stream).
    bool isNoMsgBox() const { return m_noMsgBox; }

    /// The message-box flag: false with "nomsgbox", raised by every box shown and by reports that ask.
    bool isMsgBox() const { return m_msgBoxFlag; }
    /// Sets the message-box flag.
    void setMsgBoxFlag(bool on) { m_msgBoxFlag = on; }
    /// Clears the message-box flag.
    void clearMsgBoxFlag() { m_msgBoxFlag = false; }

    /// The log.
    CDebugLog& log() { return m_log; }

    // CReportSink
    /// Shows the report in a box, or with "nomsgbox" writes it to the error stream and the log file.
    void report(const CXString& text, bool raiseFlag) override;

private:
    CDebugLog m_log;
    CMsgBoxPlatform m_platformBox{nullptr};
    std::unique_ptr<CMsgBoxImGui> m_drawnBox;
    CMsgBoxSink* m_box = nullptr;
    bool m_formerDevelopment = false;  // the edition before install(), given back by uninstall()
    CReportSink* m_formerReports = nullptr;
    CLogSink* m_formerLog = nullptr;
    bool m_installed = false;
    bool m_showMsgBox = true;
    bool m_msgBoxFlag = true;
    bool m_noMsgBox = false;
    bool m_inBox = false;
};
