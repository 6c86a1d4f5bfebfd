#pragma once
#include "script/CMC_Runner.h"

// PATH's methods: ADD, GETNODE, GETSIZE, SETPROPERTY and GETPROPERTY (the
// numbers 1 to 5). Other numbers go to the common run; CLONE makes no copy
// of a PATH. The only property is "DENSITY" (exactly, in capitals): other
// names change nothing and answer no value.
class CMC_Path_Runner : public CMC_Runner {
public:
    enum Method { ADD = 1, GETNODE = 2, GETSIZE = 3, SETPROPERTY = 4, GETPROPERTY = 5 };

    /// The common table, then the five names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the five methods on a PATH; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
