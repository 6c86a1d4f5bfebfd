/*
 * Answers script queries about a CMC_Joystick from the values its polls have stored, without
 * reading the controller itself. run looks the number up in the name table, converts the arguments
 * and wraps the answer in a pooled value.
 */
#include "objects/interactive/CMC_Joystick_Runner.h"

#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_Joystick.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// This table both registers the names and decides in run which numbers are handled here, so its
// numbers must match the Method enum.
constexpr CMC_Runner::MethodName kNames[] = {
    {"GETBUTTONSTATE", 1}, {"GETPOSITION", 2}, {"ISLEFT", 3}, {"ISRIGHT", 4},
};

// The axis index of an axis name ("X", "Y", "Z", exactly), or -1.
int axisIndex(const CXString& name) {
    if (name == "X") return 0;
    if (name == "Y") return 1;
    if (name == "Z") return 2;
    return -1;
}

} // namespace

void CMC_Joystick_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Joystick_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pJoystickRunner,
                                             CMC_RunnerFactory::make<CMC_Joystick_Runner>);
}

CMC_Result CMC_Joystick_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Joystick*>(target);
    bool known = false;
    for (const CMC_Runner::MethodName& name : kNames) known = known || name.number == method;
    if (object == nullptr || !known) return CMC_Runner::run(method, target, container, parameters);
    switch (method) {
        case GETBUTTONSTATE: {
            // The count is checked before the argument is read; a call without an argument answers
            // 0.
            const bool down = M::count(parameters) >= 1 && object->getButtonState(M::intArg(this, parameters, 0));
            return CMC_VariableFactory::pooledInteger(down ? 1 : 0);
        }
        case GETPOSITION: {
            const int axis = M::count(parameters) >= 1 ? axisIndex(M::textArg(this, parameters, 0)) : -1;
            // An unknown axis name is caught before scaling. Before the first report getAxis gives
            // -1, which scales to -800 / 65535 = 0.
            return CMC_VariableFactory::pooledInteger(axis < 0 ? 0 : CMC_Joystick::scriptPosition(object->getAxis(axis)));
        }
        // These compare the raw position, not the scaled one: an X of 60 counts as right although
        // scriptPosition(60) is 0.
        case ISLEFT: return CMC_VariableFactory::pooledBool(object->getAxis(0) < 0);
        case ISRIGHT: return CMC_VariableFactory::pooledBool(object->getAxis(0) > 0);
        default: return nullptr;
    }
}
