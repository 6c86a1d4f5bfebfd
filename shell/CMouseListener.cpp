/*
 * Destruction takes a registered listener off its window; others skip this.
 */
#include "shell/CMouseListener.h"

#include "shell/CWindow.h"

CMouseListener::~CMouseListener() {
    if (m_mouseWindow != nullptr) m_mouseWindow->removeMouseListener(this);
}
