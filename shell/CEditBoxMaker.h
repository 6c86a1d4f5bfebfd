#pragma once
#include "core/CXRect.h"
#include "core/CXString.h"

class CEditBoxIfc;
class CSimpleFont6;
class CUnit6;
class CWindow;

// Makes edit boxes for scene units. The controls above the shell register
// one at start-up (CApplication::setEditBoxMaker); without a maker a unit
// makes no boxes.
class CEditBoxMaker {
public:
    virtual ~CEditBoxMaker() = default;
    /// A new edit box of the unit in the rectangle, drawing with the font at that drawing priority, with the
    /// initial text; null when none can be made. Whoever asked the unit for it deletes it.
    virtual CEditBoxIfc* makeEditBox(CWindow* window, CUnit6* unit, CSimpleFont6* font, CXRect rectangle,
                                     int priority, const CXString& text) = 0;
};
