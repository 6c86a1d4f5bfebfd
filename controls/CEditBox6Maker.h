#pragma once
#include "shell/CEditBoxMaker.h"

// The scene unit's edit-box maker for the engine's edit box (CEditBox6);
// start-up registers its one stateless instance (CApplication::setEditBoxMaker).
class CEditBox6Maker : public CEditBoxMaker {
public:
    /// A new CEditBox6 of the window and unit with the font, rectangle, drawing priority and text.
    CEditBoxIfc* makeEditBox(CWindow* window, CUnit6* unit, CSimpleFont6* font, CXRect rectangle, int priority,
                             const CXString& text) override;
    /// The instance start-up registers.
    static CEditBox6Maker& instance() { return s_instance; }

private:
    static CEditBox6Maker s_instance;
};
