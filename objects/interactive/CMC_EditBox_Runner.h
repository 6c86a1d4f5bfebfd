#pragma once
#include "script/CMC_Runner.h"

// EDITBOX's fifteen methods, all on the object's engine edit box: its text
// (SETTEXT, GETTEXT, ADDTEXT; none of them moves the caret or fires an event,
// the caret index is only held inside the new text), the focus given or taken
// without the scene unit (ACTIVE, DEACTIVE), the enabled state, the
// rectangle (MOVE, SETPOSITION, SETRECT), the text's drawing priority and
// colour (SETCOLOR packs red, green and blue in the screen's pixel format),
// the caret index (held to the text), and the read-only and new-line flags.
// An EDITBOX without a box does nothing and GETTEXT gives ""; a call with
// fewer arguments than its method needs does nothing. Other numbers go to
// the common run.
class CMC_EditBox_Runner : public CMC_Runner {
public:
    enum Method {
        SETTEXT = 1, GETTEXT = 2, ACTIVE = 3, DEACTIVE = 4, ENABLE = 5, DISABLE = 6, ADDTEXT = 7, MOVE = 8,
        SETPOSITION = 9, SETPRIORITY = 10, SETCURSORPOS = 11, SETRECT = 12, SETCOLOR = 13, SETREADONLY = 14,
        ENABLENL = 15
    };

    /// The common table, then the fifteen names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the fifteen methods on an EDITBOX; other numbers, and other objects, go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
