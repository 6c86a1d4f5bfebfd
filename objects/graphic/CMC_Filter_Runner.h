#pragma once
#include "script/CMC_Runner.h"

// FILTER's methods: SETPROPERTY, LINK, UNLINK, START, STOP and ISRUNNING (the
// numbers 1 to 6). A FILTER answers only these: every other number, the
// common methods included, does nothing and gives no result.
class CMC_Filter_Runner : public CMC_Runner {
public:
    enum Method { SETPROPERTY = 1, LINK = 2, UNLINK = 3, START = 4, STOP = 5, ISRUNNING = 6 };

    /// The common table, then the six names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the six methods on a FILTER; any other number gives no result.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
