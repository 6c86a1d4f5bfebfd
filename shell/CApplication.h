#pragma once
#include "core/CXObject.h"

class CCommandLine6;
class CWindow;

// The engine application, which stands between the window and the script
// application. So far it holds the launcher's command line and registers
// itself with the window, through which engine objects reach it.
class CApplication : public CXObject {
public:
    /// Keeps the window and the command line (neither is owned) and registers itself with the window.
    CApplication(CWindow* window, CCommandLine6* commandLine);
    /// Takes itself out of the window when it is still the window's application.
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    /// The launcher's command line (may be null).
    CCommandLine6* getCommandLine() const { return m_commandLine; }

private:
    CWindow* m_window;
    CCommandLine6* m_commandLine;
};
