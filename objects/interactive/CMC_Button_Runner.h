#pragma once
#include "script/CMC_Runner.h"

// BUTTON's sixteen methods, all on the object's engine button: its clickable
// rectangle or shape (SETRECT, ACCENT), its looks (SETSTD, SETONMOVE,
// SETONCLICK and the GET forms naming their owners), its enabled and
// dragging states, its hot-spot priority and SYN. Graphic names are looked
// up from the container of the calling statement. A BUTTON without an
// engine button (one made by CREATE) does nothing and answers 0 or
// "UNKNOWN"; a call with fewer arguments than its method needs does nothing
// (SETRECT needs one or at least four). Other numbers go to the common run.
class CMC_Button_Runner : public CMC_Runner {
public:
    enum Method {
        SETRECT = 1, ENABLE = 2, DISABLE = 3, ENABLEDRAGGING = 4, DISABLEDRAGGING = 5, DISABLEBUTVISIBLE = 6,
        ACCENT = 7, SETSTD = 8, SETONMOVE = 9, SETONCLICK = 10, SETPRIORITY = 11, GETPRIORITY = 12,
        GETSTD = 13, GETONMOVE = 14, GETONCLICK = 15, SYN = 16
    };

    /// The common table, then the sixteen names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the sixteen methods on a BUTTON; other numbers, and other objects, go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
