/*
 * Runs the KEYBOARD script methods, which act on two different things: the script object, with its
 * enabled flag and latest keys, and the keyboard of the container's window, with auto-repeat and
 * the live key state. run sorts out foreign targets and unknown numbers first, then works on one
 * or both. Missing arguments, windows or arrays lead to a plain answer or to no action.
 */
#include "objects/interactive/CMC_Keyboard_Runner.h"

#include "core/CXVector.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_Keyboard.h"
#include "script/CMC_Array.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CKeyboard.h"
#include "shell/CWindow.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers have a gap at 5, so run searches this table instead of testing a range. A new method
// needs an entry here, an enum value and a case in run.
constexpr CMC_Runner::MethodName kNames[] = {
    {"ENABLE", 1}, {"DISABLE", 2}, {"SETAUTOREPEAT", 3}, {"ISKEYDOWN", 4},
    {"GETLATESTKEY", 6}, {"GETLATESTKEYS", 8}, {"ISENABLED", 7},
};

// The keyboard of the container's window, or null.
CKeyboard* keyboardOf(CMC_ObjectsContainer* container) {
    // Uses the container handed to run, not the window the object registered with. Null at either
    // step gives null, which the callers below check.
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    return window != nullptr ? window->getKeyboardInterface() : nullptr;
}

} // namespace

void CMC_Keyboard_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Keyboard_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pKeyboardRunner,
                                             CMC_RunnerFactory::make<CMC_Keyboard_Runner>);
}

CMC_Result CMC_Keyboard_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Keyboard*>(target);
    bool known = false;
    for (const CMC_Runner::MethodName& name : kNames) known = known || name.number == method;
    // A target that is not a KEYBOARD also goes to the common run, so object is not null in the
    // cases below.
    if (object == nullptr || !known) return CMC_Runner::run(method, target, container, parameters);
    switch (method) {
        case ENABLE: object->enable(); return nullptr;
        case DISABLE: object->disable(); return nullptr;
        case ISENABLED: return CMC_VariableFactory::pooledBool(object->isEnabled());
        case SETAUTOREPEAT: {
            // Without its argument the call changes nothing.
            if (M::count(parameters) < 1) return nullptr;
            const bool on = M::boolArg(this, parameters, 0);
            // The setting belongs to the window's keyboard, so it outlasts this object and does
            // not depend on whether the object is enabled.
            if (CKeyboard* keyboard = keyboardOf(container)) keyboard->setAutoRepeat(on);
            return nullptr;
        }
        case ISKEYDOWN: {
            CKeyboard* keyboard = keyboardOf(container);
            // Without an argument the question is whether any key is down, and the object's
            // enabled flag plays no part; the named form below answers false while the object is
            // disabled. Both answer false when there is no keyboard.
            if (M::count(parameters) < 1) return CMC_VariableFactory::pooledBool(keyboard != nullptr &&
                                                                                 keyboard->isAnyKeyPressed());
            const CXString name = M::textArg(this, parameters, 0);
            return CMC_VariableFactory::pooledBool(object->isEnabled() && keyboard != nullptr &&
                                                   keyboard->isKeyPressed(name));
        }
        case GETLATESTKEY: return CMC_VariableFactory::pooledText(object->getLatestKey());
        case GETLATESTKEYS: {
            // Only an ARRAY takes the texts; any other object, or none, leaves the queue as it is.
            auto* array = container != nullptr && M::count(parameters) >= 1
                              ? dynamic_cast<CMC_Array*>(container->getObject(M::textArg(this, parameters, 0)))
                              : nullptr;
            if (array == nullptr) return nullptr;
            // The keys are taken first: the array's change notice runs script, which may end the keyboard or
            // the array.
            std::deque<CXString> keys;
            // The swap leaves the object's queue empty at once, so object is not needed again
            // while the array's scripts run.
            keys.swap(object->getLatestKeys());
            CMC_ObjectHandle hold(array);
            for (const CXString& text : keys) {
                // The handle tells when the array has been destroyed by its own change notice. The
                // texts not yet added are then lost, since they have already left the queue: if
                // the first of three adds ends the array, the other two are dropped.
                if (!hold) break;
                array->add(CMC_VariableFactory::pooledText(text));
            }
            return nullptr;
        }
        default: return nullptr;
    }
}
