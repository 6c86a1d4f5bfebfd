#pragma once
#include "script/CMC_Runner.h"

// STATICFILTER's methods: SETPROPERTY (property, value), LINK (name) and
// UNLINK (name), the numbers 1 to 3, with text arguments. Every other
// number, the common methods included, does nothing and gives no result.
class CMC_StaticFilter_Runner : public CMC_Runner {
public:
    enum Method { SETPROPERTY = 1, LINK = 2, UNLINK = 3 };

    /// The common table, then the three names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the three methods on a STATICFILTER; no result.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
