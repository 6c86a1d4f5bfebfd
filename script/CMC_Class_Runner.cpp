/*
 * Carries out the script side of classes: making an instance, calling its methods and deleting it.
 * NEW and DELETE go through runNew and runDelete, which come back to runClass for CONSTRUCTOR and
 * DESTRUCTOR, the same path an ordinary class method takes. A behaviour may destroy the very
 * instance it runs on, so handles are held across script runs to tell whether the instance is
 * still there.
 */
#include "script/CMC_Class_Runner.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_Class.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

#include <array>

namespace {

using Runner = CMC_Class_Runner;

constexpr std::array<Runner::MethodName, 2> kMethods = {{
    {"NEW", Runner::NEW},
    {"DELETE", Runner::DELETE},
}};

constexpr float kListGrowth = 0.75f;

CMC_Class* asClass(CMC_Object* object) {
    return object != nullptr && object->getType() == CMC_ObjectTypes::CLASS ? dynamic_cast<CMC_Class*>(object)
                                                                            : nullptr;
}

// Serves the definition keyword only and makes the CLASS object; instances come from
// CMC_Class::newInstance.
CMC_Object* makeClass(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Class(owner, element); }

} // namespace

CMC_Class_Runner::CMC_Class_Runner() = default;

CMC_Class_Runner::~CMC_Class_Runner() = default;

void CMC_Class_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_Class_Runner::MethodName> CMC_Class_Runner::methodNames() { return kMethods; }

bool CMC_Class_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pClassRunner, CMC_RunnerFactory::make<CMC_Class_Runner>);
}

void CMC_Class_Runner::registerType() { CMC_ObjectsContainer::registerCreator(CXString("CLASS"), makeClass); }

CMC_Result CMC_Class_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    CMC_Class* cls = asClass(target);
    if (cls == nullptr) return nullptr;
    switch (method) {
        case NEW: return runNew(cls, container, parameters);
        case DELETE: return runDelete(container, parameters);
        default: return nullptr;
    }
}

CMC_Result CMC_Class_Runner::run(const CXString& method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    // The table wins over the class: a behaviour that bears the name of a registered method is not
    // reached here, because only an id of -1 leads to runClass.
    const int id = resolveMethod(method);
    if (id != -1) return run(id, target, container, parameters);
    return runClass(target, container, parameters, method);
}

CMC_Variable* CMC_Class_Runner::runClass(CMC_Object* object, CMC_ObjectsContainer* container, CXVector* parameters,
                                         const CXString& method) {
    CMC_Class* cls = asClass(object);
    if (cls == nullptr) return nullptr;
    CMC_Object* found = cls->getObject(method);
    if (found == nullptr || found->getType() != CMC_ObjectTypes::BEHAVIOUR) return nullptr;
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(found);
    if (behaviour == nullptr) return nullptr;

    CXArray* arguments = nullptr;
    // Each parameter is copied as text, and one that gives no string becomes an empty text, so
    // later arguments keep their positions. Without parameters the behaviour gets a null list.
    if (const int count = parameterCount(parameters); count > 0) {
        arguments = new CXArray(count, kListGrowth);
        for (int i = 0; i < count; ++i) {
            CMC_String* text = getParameterString(parameters, i);
            arguments->add(new CXString(text != nullptr ? text->getValue() : CXString()));
        }
    }

    // The behaviour works in the class object for this run only: one found along the chain (a scene's)
    // must not keep an instance that is deleted later as its container.
    CMC_ObjectHandle held(behaviour);
    // The run may destroy the class object, and then "__RETURN__" can no longer be looked up in
    // it.
    CMC_ObjectHandle self(cls);
    CMC_ObjectHandle previous(behaviour->getScene());
    behaviour->setScene(cls);
    behaviour->run(cls, arguments, false);
    // An owner that went meanwhile leaves the behaviour without one.
    if (held) behaviour->setScene(static_cast<CMC_ObjectsContainer*>(previous.get()));
    CMC_Behaviour_Runner::flushParams(arguments);

    if (!self) return nullptr;
    // The lookup comes after the run so that it sees what the behaviour stored. The caller gets a
    // copy, which stays valid when the instance and its members go, as in runDelete.
    CMC_Object* result = cls->getObject(CXString("__RETURN__"));
    CMC_Variable* value = result != nullptr ? result->asVariable() : nullptr;
    return value != nullptr ? CMC_VariableFactory::copyVariable(value) : nullptr;
}

CMC_Result CMC_Class_Runner::runNew(CMC_Class* cls, CMC_ObjectsContainer* container, CXVector* parameters) {
    CXString name;
    if (container == nullptr || !parameterText(parameters, 0, &name) || !name.IsString()) return nullptr;
    CMC_ObjectHandle holder(container);
    // The members initialise before the instance is registered, so their scripts can't yet find it
    // by name in the container. The order is create, initialise, register, then CONSTRUCTOR.
    CMC_Class* instance = cls->newInstance(name);
    CMC_ObjectHandle held(instance);
    if (!holder) {
        // The calling container went while the members initialised: nothing holds the instance.
        delete instance;
        return nullptr;
    }
    container->addObject(instance);
    if (!held) return nullptr;
    // The whole parameter list is passed on, instance name included: NEW with "a" and 5 gives
    // CONSTRUCTOR the texts "a" and "5".
    return runClass(instance, container, parameters, CXString("CONSTRUCTOR"));
}

CMC_Result CMC_Class_Runner::runDelete(CMC_ObjectsContainer* container, CXVector* parameters) {
    CXString name;
    if (container == nullptr || !parameterText(parameters, 0, &name)) return nullptr;
    // The lookup may find the instance in a container further up, which is why the loop below
    // walks the parents. beginDelete succeeds once per instance, so a DELETE of the same instance
    // from inside its own DESTRUCTOR ends here instead of recursing.
    CMC_Class* instance = asClass(container->getObject(name));
    // Only instances are deleted; a CLASS object stays (its instances would lose their class).
    if (instance == nullptr || !instance->isInstance() || !instance->beginDelete()) return nullptr;
    CMC_ObjectHandle held(instance);
    // DESTRUCTOR runs while the members still exist; finishDelete finalises them afterwards.
    CMC_Variable* result = runClass(instance, container, parameters, CXString("DESTRUCTOR"));
    if (!held) return result;
    instance->finishDelete();
    if (!held) return result;
    // Unregistered from the container that holds it (a container that only links to it as its parent
    // does not), and destroyed with the frame's trash: a method of the instance (DELETE of THIS) may still
    // be running.
    for (CMC_ObjectsContainer* holder = container; holder != nullptr; holder = holder->getParent()) {
        // Two levels are tested because CMC_Class::linkParent records both the parent and the
        // parent's parent as lookup links. If holder is an instance made from this one, the entry
        // in its table is such a link and has to stay.
        CMC_ObjectsContainer* parent = holder->getParent();
        if (parent == instance || (parent != nullptr && parent->getParent() == instance)) continue;
        // The first container that gives the instance up ends the walk, so it is discarded once.
        if (holder->removeObject(instance)) {
            instance->discard();
            break;
        }
    }
    return result;
}
