/*
 * Evaluates a condition for a script and reports the truth in one of two ways: CHECK gives it as a
 * Bool value, while the two break methods turn a true condition into a control code. Each path
 * reads the optional fire argument first, then calls valid, which may run the result events.
 */
#include "script/CMC_BasicCondition_Runner.h"

#include "script/CMC_BasicCondition.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Bool.h"

CMC_BasicCondition_Runner::CMC_BasicCondition_Runner() = default;

CMC_BasicCondition_Runner::~CMC_BasicCondition_Runner() = default;

void CMC_BasicCondition_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethod("CHECK", CHECK);
    registerMethod("BREAK", BREAK);
    registerMethod("ONE_BREAK", ONE_BREAK);
}

CMC_Result CMC_BasicCondition_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                          CXVector* parameters) {
    auto* condition = dynamic_cast<CMC_BasicCondition*>(target);
    if (condition == nullptr) return nullptr;
    switch (method) {
    case CHECK: return check(condition, parameters);
    case BREAK: return breakMth(condition, parameters, false);
    case ONE_BREAK: return breakMth(condition, parameters, true);
    default: return nullptr;
    }
}

void CMC_BasicCondition_Runner::registerRunner() {
    CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pConditionRunner,
                                      CMC_RunnerFactory::make<CMC_BasicCondition_Runner>);
}

CMC_Variable* CMC_BasicCondition_Runner::check(CMC_BasicCondition* condition, CXVector* parameters) {
    bool fire = fireFlag(parameters);
    bool result = condition->valid(fire);
    CMC_Bool* value = CMC_VariableFactory::allocBool();
    if (value != nullptr) value->setValue(result);
    return value;
}

CMC_Result CMC_BasicCondition_Runner::breakMth(CMC_BasicCondition* condition, CXVector* parameters, bool oneBreak) {
    bool fire = fireFlag(parameters);
    // A false condition gives an empty result, so no break is signalled, yet its failure event may
    // already have run inside valid.
    if (!condition->valid(fire)) return nullptr;
    return CMC_Result::control(oneBreak ? CMC_Result::Code::ONE_BREAK : CMC_Result::Code::BREAK);
}

// Firing is the default: a missing argument, or one with no Bool form, gives true. CHECK with
// FALSE evaluates without running the result events.
bool CMC_BasicCondition_Runner::fireFlag(CXVector* parameters) {
    if (parameterCount(parameters) < 1) return true;
    bool fire = true;
    CMC_Bool* flag = getParameterBool(parameters, 0);
    if (flag != nullptr) fire = flag->getValue();
    // The flag is read before this flush because both may refer to the same object. The flush also
    // happens when no Bool was found.
    CMC_Object::flush(getParameter(parameters, 0), true);
    return fire;
}
