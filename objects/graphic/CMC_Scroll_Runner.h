#pragma once
#include "script/CMC_Runner.h"

// SCROLL's ten methods: ADD and REMOVE of objects, the four scroll steps,
// SETVIEWPORT, MOVEVIEWPORT, MOVE and INVALIDATE (the last four mark the
// whole screen dirty). No method answers a value; other numbers go to the
// common run.
class CMC_Scroll_Runner : public CMC_Runner {
public:
    enum Method {
        ADD = 1, REMOVE = 2, SCROLLUP = 3, SCROLLDOWN = 4, SCROLLLEFT = 5, SCROLLRIGHT = 6, SETVIEWPORT = 7,
        MOVEVIEWPORT = 8, MOVE = 9, INVALIDATE = 10
    };

    /// The common table, then the ten names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the ten methods on a SCROLL; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
