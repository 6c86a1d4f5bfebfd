#include "shell/CApplication.h"

#include "shell/CWindow.h"

CApplication::CApplication(CWindow* window, CCommandLine6* commandLine) : m_window(window), m_commandLine(commandLine) {
    if (m_window != nullptr) m_window->SetApplicationInterface(this);
}

CApplication::~CApplication() {
    // The window must not keep a pointer to an application that is gone.
    if (m_window != nullptr && m_window->GetApplicationInterface() == this) m_window->SetApplicationInterface(nullptr);
}
