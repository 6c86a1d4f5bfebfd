/*
 * Gives scripts their access to a TIMER: the name table turns a method name into a number, and run
 * turns that number into a call on the object. No state is kept here; the count, limit and
 * registration live in the TIMER. GETTICKS alone answers a value.
 */
#include "objects/graphic/CMC_Timer_Runner.h"

#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Timer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers must match the header's enum, which run switches on.
constexpr CMC_Runner::MethodName kNames[] = {
    {"ENABLE", 1}, {"DISABLE", 2}, {"PAUSE", 3}, {"RESUME", 4},
    {"GETTICKS", 5}, {"RESET", 6}, {"SET", 7}, {"SETELAPSE", 8},
};

} // namespace

void CMC_Timer_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Timer_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pTimerRunner,
                                             CMC_RunnerFactory::make<CMC_Timer_Runner>);
}

CMC_Result CMC_Timer_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    auto* timer = dynamic_cast<CMC_Timer*>(target);
    // A null target or another type fails the cast and takes the same way out as a number outside
    // 1 to 8, such as 9.
    if (timer == nullptr || method < ENABLE || method > SETELAPSE)
        return CMC_Runner::run(method, target, container, parameters);
    switch (method) {
        case ENABLE: timer->enable(); return nullptr;
        case DISABLE: timer->disable(); return nullptr;
        case PAUSE: timer->pause(); return nullptr;
        case RESUME: timer->resume(); return nullptr;
        case GETTICKS: return CMC_VariableFactory::pooledInteger(timer->getTick());
        case RESET: timer->reset(); return nullptr;
        case SET: timer->set(M::intArg(this, parameters, 0)); return nullptr;
        // The period is unsigned, so a negative argument wraps: -1 becomes 4294967295.
        case SETELAPSE: timer->setElapse(static_cast<uint32_t>(M::intArg(this, parameters, 0))); return nullptr;
        default: return nullptr;
    }
}
