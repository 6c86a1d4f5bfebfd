#pragma once
#include "core/CLog.h"

#include <memory>
#include <string>

class CFile;
class CXString;

// The development edition's log: while logging is on (the "log" switch),
// every text given to CWindow::toLog goes to the log file unchanged and
// flushed at once, and, when its writer asks, to the debugger output with a
// line end. The file is "Tandrel.log" in the user's state folder
// ($XDG_STATE_HOME/tandrel, the shared engine folder often being read-only),
// made empty when logging starts. Without the switch nothing is written
// anywhere. Main thread only.
class CDebugLog : public CLogSink {
public:
    /// Logging off, no file.
    CDebugLog();
    /// Closes the file.
    ~CDebugLog() override;
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    /// Turns logging on: creates or empties the file (its folder made when missing; no file when that fails
    /// or the folder's name cannot be spelled in Windows-1250, the texts then reach the debugger output only)
    /// and writes the header: the engine version and twice 28 "=", each on a line of its own, also to the
    /// debugger output. Logging already on starts over.
    void start();
    /// Closes the file; logging goes off.
    void stop();
    /// Whether logging is on.
    bool isEnabled() const { return m_enabled; }
    /// Whether the file is open.
    bool isOpen() const { return m_file != nullptr; }
    /// The file's name on the disk ("" when the user's state folder is unknown).
    static std::string fileName();

    /// Writes the text to the file (flushed) and, with the flag, with a line end to the debugger output;
    /// nothing while logging is off.
    void toLog(const CXString& text, bool debugOutput) override;
    /// Whether logging is on (nothing is written otherwise).
    bool listens() const override { return m_enabled; }
    /// Writes the text to the file (flushed) when it is open, whether or not logging is on.
    void toFile(const CXString& text);

private:
    std::unique_ptr<CFile> m_file;
    bool m_enabled = false;
};
