#pragma once
#include "script/CMC_Runner.h"

// TIMER's methods: ENABLE, DISABLE, PAUSE, RESUME, GETTICKS, RESET, SET and
// SETELAPSE (the numbers 1 to 8). Other numbers go to the common run; CLONE
// makes no copy of a TIMER.
class CMC_Timer_Runner : public CMC_Runner {
public:
    enum Method { ENABLE = 1, DISABLE = 2, PAUSE = 3, RESUME = 4, GETTICKS = 5, RESET = 6, SET = 7, SETELAPSE = 8 };

    /// The common table, then the eight names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the eight methods on a TIMER; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
