/*
 * Runs script methods on a group: a name is resolved to a number, and the number selects a handler
 * that reads its parameters and calls the group. A name that does not resolve is forwarded to the
 * group's members instead. Handlers return either a value from the variable factory or null, which
 * means no value. Parameters are read through readInteger, readText and namedObject, whose
 * handBack argument decides whether the parameter value is flushed after its content has been
 * copied out.
 */
#include "script/CMC_Groupped_Runner.h"

#include "core/CXVector.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"

#include <array>

namespace {

using Runner = CMC_Groupped_Runner;

// The one table behind both prepareMthHashSet and methodNames, so a new method needs an entry here
// as well as a case in run.
constexpr std::array<Runner::MethodName, 15> kMethods = {{
    {"ADD", Runner::ADD},
    {"REMOVE", Runner::REMOVE},
    {"REMOVEALL", Runner::REMOVEALL},
    {"GETSIZE", Runner::GETSIZE},
    {"GETNAME", Runner::GETNAME},
    {"PREV", Runner::PREV},
    {"NEXT", Runner::NEXT},
    {"ADDCLONES", Runner::ADDCLONES},
    {"RESETMARKER", Runner::RESETMARKER},
    {"GETMARKERPOS", Runner::GETMARKERPOS},
    {"SETMARKERPOS", Runner::SETMARKERPOS},
    {"CLONE", Runner::CLONE},
    {"GETCLONEINDEX", Runner::GETCLONEINDEX},
    {"GETNAMEATMARKER", Runner::GETNAMEATMARKER},
    {"CONTAINS", Runner::CONTAINS},
}};

// Both the type number and the C++ class must match; for anything else, null included, the result
// is null and callers do nothing.
CMC_Groupped* asGroup(CMC_Object* object) {
    return object != nullptr && object->getType() == CMC_ObjectTypes::GROUP ? dynamic_cast<CMC_Groupped*>(object)
                                                                              : nullptr;
}

// A pooled STRING holding the object's name; no value without an object.
CMC_Variable* nameOf(CMC_Object* object) {
    if (object == nullptr) return nullptr;
    CMC_String* result = CMC_VariableFactory::allocString();
    if (result != nullptr) result->setValue(object->getName());
    return result;
}

} // namespace

CMC_Groupped_Runner::CMC_Groupped_Runner() = default;

CMC_Groupped_Runner::~CMC_Groupped_Runner() = default;

// Registers the common names of the base runner as well as the group's own; a name known from
// either is not forwarded to the members.
void CMC_Groupped_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_Groupped_Runner::MethodName> CMC_Groupped_Runner::methodNames() { return kMethods; }

bool CMC_Groupped_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pGroupRunner,
                                             CMC_RunnerFactory::make<CMC_Groupped_Runner>);
}

CMC_Result CMC_Groupped_Runner::run(const CXString& method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    const int number = resolveMethod(method);
    if (number != -1) return run(number, target, container, parameters);
    // Reached only for names that did not resolve, so GETSIZE counts the group's members rather
    // than asking each of them. A target that is not a group is left alone, and the members'
    // results are not passed back.
    if (CMC_Groupped* group = asGroup(target)) group->forward(method, container, parameters);
    return nullptr;
}

CMC_Result CMC_Groupped_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // Takes ADD and CONTAINS as the two ends of the group's own numbers; whatever lies outside
    // goes to the common runner. A method numbered beyond CONTAINS would need this test changed
    // too.
    if (method < ADD || method > CONTAINS) return CMC_Runner::run(method, target, container, parameters);
    // The common handlers serve CLONE and GETCLONEINDEX under either number.
    if (method == CLONE) return CMC_Runner::run(CMC_Runner::CLONE, target, container, parameters);
    if (method == GETCLONEINDEX) return CMC_Runner::run(CMC_Runner::GETCLONEINDEX, target, container, parameters);
    CMC_Groupped* group = asGroup(target);
    if (group == nullptr) return nullptr;
    switch (method) {
        case ADD: return add(group, container, parameters);
        case REMOVE: return remove(group, container, parameters);
        case REMOVEALL: group->removeAll(); return nullptr;
        case GETSIZE: return CMC_VariableFactory::pooledInteger(group->getSize());
        case GETNAME: return getName(group, parameters);
        case PREV: return step(group, parameters, false);
        case NEXT: return step(group, parameters, true);
        case ADDCLONES: return addClones(group, container, parameters);
        case RESETMARKER: group->resetMarker(); return nullptr;
        case GETMARKERPOS: return CMC_VariableFactory::pooledInteger(group->getMarkerPos());
        case SETMARKERPOS: return setMarkerPos(group, parameters);
        // A reset marker (-1), or one left past the end by removals, finds no member and gives no
        // value. With the marker at 4 and three members left, get returns null.
        case GETNAMEATMARKER: return nameOf(group->get(group->getMarkerPos()));
        // CONTAINS lands here, and so would any number within the range that has no case of its
        // own.
        default: return contains(group, container, parameters);
    }
}

bool CMC_Groupped_Runner::readInteger(Parameters parameters, int index, int* value, bool handBack) {
    CMC_Integer* argument = getParameterInteger(parameters, index);
    // On failure *value keeps what the caller put there.
    if (argument == nullptr) return false;
    *value = argument->getValue();
    // The number is copied out before this, because the argument must not be read once it has been
    // handed back.
    if (handBack) CMC_Object::flush(argument, false);
    return true;
}

bool CMC_Groupped_Runner::readText(Parameters parameters, int index, CXString* value, bool handBack) {
    CMC_String* argument = getParameterString(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    if (handBack) CMC_Object::flush(argument, false);
    return true;
}

CMC_Object* CMC_Groupped_Runner::namedObject(Container container, Parameters parameters, int index, bool* given,
                                             bool handBack) {
    // A structure named bare arrives as itself (it has no text form to look it up by).
    auto* raw = parameters != nullptr && index >= 0 && index < parameters->getSize()
                    ? static_cast<CMC_Object*>(parameters->at(index))
                    : nullptr;
    if (raw != nullptr && raw->getType() == CMC_ObjectTypes::STRUCTURE) {
        *given = true;
        // This is the object itself, not a text value read to find it, so it is not flushed even
        // when handBack is set.
        return raw;
    }
    CXString name;
    *given = readText(parameters, index, &name, handBack);
    // Null alone is ambiguous: given tells a name that finds nothing (true) from a parameter that
    // could not be read (false).
    return *given && container != nullptr ? container->getObject(name) : nullptr;
}

CMC_Variable* CMC_Groupped_Runner::add(CMC_Groupped* group, Container container, Parameters parameters) {
    CMC_ObjectHandle self(group);
    // The handle is tested before each parameter, so the loop ends if the group has been destroyed
    // in the meantime.
    for (int i = 0; self && i < parameterCount(parameters); ++i) {
        bool given = false;
        // A name that finds nothing gives null, which the group ignores, and the loop carries on:
        // for A, an unknown name and B, both A and B are added.
        group->add(namedObject(container, parameters, i, &given, true));
    }
    return nullptr;
}

CMC_Variable* CMC_Groupped_Runner::remove(CMC_Groupped* group, Container container, Parameters parameters) {
    bool given = false;
    // Only the first parameter is looked at; further ones have no effect.
    if (CMC_Object* object = namedObject(container, parameters, 0, &given, true)) group->remove(object);
    return nullptr;
}

CMC_Variable* CMC_Groupped_Runner::getName(CMC_Groupped* group, Parameters parameters) {
    int index = 0;
    if (!readInteger(parameters, 0, &index, true)) return nullptr;
    // Indexes count from 0, and one outside the list gives no value.
    return nameOf(group->get(index));
}

CMC_Variable* CMC_Groupped_Runner::step(CMC_Groupped* group, Parameters parameters, bool forward) {
    int steps = 1;
    // Without parameters the step is 1. A first parameter that cannot be read ends the call before
    // the marker moves, rather than falling back to 1.
    if (parameterCount(parameters) > 0 && !readInteger(parameters, 0, &steps, true)) return nullptr;
    return nameOf(forward ? group->next(steps) : group->prev(steps));
}

CMC_Variable* CMC_Groupped_Runner::addClones(CMC_Groupped* group, Container container, Parameters parameters) {
    CXString base;
    if (!readText(parameters, 0, &base, true) || container == nullptr) return nullptr;
    CMC_Object* named = container->getObject(base);
    // The object with the base name must exist, although it is not added itself: it supplies the
    // default for last.
    if (named == nullptr) return nullptr;
    int first = 1;
    // With a clone count of 3, the base name alone covers numbers 1 to 3, and a second parameter
    // of 2 narrows that to 2 and 3.
    int last = named->getClonesNo();
    // An optional parameter that is present but unreadable ends the call with nothing added.
    if (parameterCount(parameters) > 1 && !readInteger(parameters, 1, &first, true)) return nullptr;
    if (parameterCount(parameters) > 2 && !readInteger(parameters, 2, &last, true)) return nullptr;
    group->addClones(base, first, last);
    return nullptr;
}

CMC_Variable* CMC_Groupped_Runner::setMarkerPos(CMC_Groupped* group, Parameters parameters) {
    int position = 0;
    // Out-of-range positions are passed on as they are, since the group does the limiting.
    if (readInteger(parameters, 0, &position, true)) group->setMarkerPos(position);
    return nullptr;
}

CMC_Variable* CMC_Groupped_Runner::contains(CMC_Groupped* group, Container container, Parameters parameters) {
    bool given = false;
    // Unlike the other handlers, this one passes false for handBack, so the argument is not
    // flushed here.
    CMC_Object* object = namedObject(container, parameters, 0, &given, false);
    if (!given) return nullptr;
    CMC_Bool* result = CMC_VariableFactory::allocBool();
    // A name that finds no object answers false, whereas a missing parameter has already returned
    // no value above.
    if (result != nullptr) result->setValue(object != nullptr && group->contains(object));
    return result;
}
