/*
 * Shows the report through the current platform message box, always returning false.
 */
#include "debugger/CMsgBoxPlatform.h"

#include "core/CXString.h"
#include "platform/MessageBox.h"

bool CMsgBoxPlatform::show(const CXString& text) {
    platform::MessageBox::current().show(TITLE, text.view(), m_owner);
    return false;
}
