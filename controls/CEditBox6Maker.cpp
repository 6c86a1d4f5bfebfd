/*
 * Builds the engine's edit box behind its interface; each call allocates a new one, which the
 * caller owns.
 */
#include "controls/CEditBox6Maker.h"

#include "controls/CEditBox6.h"

CEditBox6Maker CEditBox6Maker::s_instance;

CEditBoxIfc* CEditBox6Maker::makeEditBox(CWindow* window, CUnit6* unit, CSimpleFont6* font, CXRect rectangle,
                                         int priority, const CXString& text) {
    return new CEditBox6(window, unit, font, rectangle, priority, text);
}
