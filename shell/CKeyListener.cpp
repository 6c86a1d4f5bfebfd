/*
 * A destroyed listener tells the window it recorded, if any, to forget it.
 */
#include "shell/CKeyListener.h"

#include "shell/CWindow.h"

CKeyListener::~CKeyListener() {
    if (m_keyWindow != nullptr) m_keyWindow->forgetKeyListener(this);
}
