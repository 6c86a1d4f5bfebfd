#include "script/CMC_Behaviour_Runner.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

namespace {

// The method table in registration order.
constexpr CMC_Runner::MethodName kMethods[] = {
    {"RUN", CMC_Behaviour_Runner::RUN},
    {"RUNC", CMC_Behaviour_Runner::RUNC},
    {"RUNLOOPED", CMC_Behaviour_Runner::RUNLOOPED},
    {"BREAK", CMC_Behaviour_Runner::BREAK},
    {"ENABLE", CMC_Behaviour_Runner::ENABLE},
    {"DISABLE", CMC_Behaviour_Runner::DISABLE},
};

constexpr float kListGrowth = 0.75f;

const CXString kReturnName("__RETURN__");

// The variable "__RETURN__" as the caller's container resolves it, or null (also for an object of that
// name that is no value).
CMC_Variable* returnVariable(CMC_ObjectsContainer* container) {
    if (container == nullptr) return nullptr;
    return dynamic_cast<CMC_Variable*>(container->getObject(kReturnName));
}

} // namespace

CMC_Behaviour_Runner::CMC_Behaviour_Runner() = default;

CMC_Behaviour_Runner::~CMC_Behaviour_Runner() = default;

void CMC_Behaviour_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

bool CMC_Behaviour_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pBehaviourRunner,
                                             CMC_RunnerFactory::make<CMC_Behaviour_Runner>);
}

void CMC_Behaviour_Runner::flushParams(CXArray* list) {
    if (list == nullptr) return;
    // The elements are argument texts; CXString's destructor is virtual.
    for (int i = 0; i < list->getSize(); ++i) delete static_cast<CXString*>(list->at(i));
    delete list;
}

CMC_Result CMC_Behaviour_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                     CXVector* parameters) {
    if (method < RUN || method > DISABLE) return CMC_Runner::run(method, target, container, parameters);
    // The methods of this table act on a behaviour only; any other target is refused.
    if (target == nullptr || target->getType() != CMC_ObjectTypes::BEHAVIOUR) return nullptr;
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(target);
    if (behaviour == nullptr) return nullptr;
    switch (method) {
        case RUN: return runOnce(behaviour, container, parameters, false);
        case RUNC: return runOnce(behaviour, container, parameters, true);
        case RUNLOOPED: return runLooped(behaviour, container, parameters);
        case BREAK: behaviour->_break(); return nullptr;
        case ENABLE: behaviour->enable(true); return nullptr;
        case DISABLE: behaviour->enable(false); return nullptr;
        default: return nullptr;
    }
}

bool CMC_Behaviour_Runner::onlyReadsParameters(int method) {
    return method == RUN || method == RUNC || method == RUNLOOPED;
}

// --- Arguments ----------------------------------------------------------------------------------

CXString CMC_Behaviour_Runner::argumentText(CMC_ObjectsContainer* container, CXVector* parameters, int index) {
    // A script object that is no value reads as its name; a missing (null) parameter is an empty text, so
    // later arguments keep their places.
    CXString text;
    if (CMC_String* value = getParameterString(parameters, index)) text = value->getValue();
    if (container == nullptr || !text.IsString()) return text;
    CMC_Object* named = container->getObject(text);
    if (named == nullptr) return text;
    const int type = named->getType();
    if (type == CMC_ObjectTypes::FUNCTIONS || CMC_ObjectTypes::isBasicValue(type)) return text;
    CXString quoted("\"");
    quoted += text;
    quoted += '"';
    return quoted;
}

CXArray* CMC_Behaviour_Runner::getParams(CMC_ObjectsContainer* container, CXVector* parameters) {
    if (parameters == nullptr) return nullptr;
    const int count = parameterCount(parameters);
    auto* list = new CXArray(std::max(count, 1), kListGrowth);
    for (int i = 0; i < count; ++i) list->add(new CXString(argumentText(container, parameters, i)));
    return list;
}

int CMC_Behaviour_Runner::integer(CXVector* parameters, int index, int fallback) {
    CMC_Integer* value = getParameterInteger(parameters, index);
    return value != nullptr ? value->getValue() : fallback;
}

// --- The methods --------------------------------------------------------------------------------

CMC_Result CMC_Behaviour_Runner::runOnce(CMC_Behaviour* behaviour, CMC_ObjectsContainer* container,
                                         CXVector* parameters, bool useCondition) {
    CXArray* arguments = getParams(container, parameters);
    // The called behaviour runs with no THIS object.
    const bool broken = behaviour->run(nullptr, arguments, useCondition);
    flushParams(arguments);
    // A break in the called behaviour ends the caller's run too.
    if (broken) return CMC_Result::control(CMC_Result::Code::BREAK);
    // "__RETURN__" is not reset before the run: a behaviour that does not RETURN leaves the latest value.
    CMC_Variable* result = returnVariable(container);
    return result != nullptr ? CMC_VariableFactory::copyVariable(result) : nullptr;
}

CMC_Variable* CMC_Behaviour_Runner::runLooped(CMC_Behaviour* behaviour, CMC_ObjectsContainer* container,
                                              CXVector* parameters) {
    const int count = parameterCount(parameters);
    // Without a start and a length there is no loop: no round runs.
    if (count < 2) return nullptr;
    const int start = integer(parameters, 0, 0);
    const int length = integer(parameters, 1, 0);
    const int step = count > 2 ? integer(parameters, 2, 1) : 1;
    // The end is computed wide and held to the 32-bit range, so the index always fits an int; a step of
    // 0 or less could never reach the end and runs no round.
    const int64_t end = std::clamp<int64_t>(static_cast<int64_t>(start) + length, INT_MIN, INT_MAX);

    // $1 is the loop index; the parameters from the third on (a given step included) follow as $2, $3, ...
    auto* arguments = new CXArray(std::max(count - 1, 1), kListGrowth);
    auto* index = new CXString();
    arguments->add(index);
    for (int i = 2; i < count; ++i) arguments->add(new CXString(argumentText(container, parameters, i)));

    if (step > 0) {
        for (int64_t i = start; i < end; i += step) {
            // Written into the argument's own buffer (decimal, '-' before a negative number).
            char digits[16];
            char* end = std::to_chars(digits, digits + sizeof digits - 1, static_cast<int>(i)).ptr;
            *end = '\0';
            *index = digits;
            // A break ends the loop; it is not passed on to the caller.
            if (behaviour->run(nullptr, arguments, true)) break;
        }
    }
    flushParams(arguments);
    // The variable itself, not a copy.
    return returnVariable(container);
}
