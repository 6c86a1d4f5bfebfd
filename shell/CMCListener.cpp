/*
 * A dying listener leaves its window's list; an unregistered one does nothing.
 */
#include "shell/CMCListener.h"

#include "shell/CWindow.h"

CMCListener::~CMCListener() {
    if (m_frameWindow != nullptr) m_frameWindow->forgetMCListener(this);
}
