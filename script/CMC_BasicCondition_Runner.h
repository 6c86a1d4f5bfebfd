#pragma once
#include "script/CMC_Runner.h"

class CMC_BasicCondition;

// The runner of CONDITION and COMPLEXCONDITION: CHECK (1) gives a BOOL of
// the condition's truth, BREAK (2) and ONE_BREAK (3) give the control codes
// -1 and -2 when the condition holds and nothing otherwise. Each takes an
// optional BOOL that turns the result events off (default on). Other method
// numbers, the common ones included, give nothing and do nothing.
class CMC_BasicCondition_Runner : public CMC_Runner {
public:
    /// The method numbers.
    enum Method { CHECK = 1, BREAK = 2, ONE_BREAK = 3 };

    /// A runner without a method table yet.
    CMC_BasicCondition_Runner();
    ~CMC_BasicCondition_Runner() override;

    /// The common method names, then CHECK, BREAK and ONE_BREAK.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs CHECK, BREAK or ONE_BREAK on the condition; null for other numbers or an object that is no
    /// condition.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;

    /// Registers the maker of the condition runner slot with the runner factory.
    static void registerRunner();

private:
    // CHECK: a pooled BOOL holding the truth.
    CMC_Variable* check(CMC_BasicCondition* condition, CXVector* parameters);
    // BREAK and ONE_BREAK: the control code when the condition holds, else null.
    CMC_Result breakMth(CMC_BasicCondition* condition, CXVector* parameters, bool oneBreak);
    // The fire flag: the first parameter as a BOOL, true without one (the parameter is released).
    bool fireFlag(CXVector* parameters);
};
