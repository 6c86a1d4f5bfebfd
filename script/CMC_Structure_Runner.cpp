/*
 * Carries out the script methods SET, SETFIELD and GETFIELD on a structure. The name table feeds
 * method registration, and run later receives the matching number, checks the target and hands
 * over to one private helper. The helpers read their arguments through the common runner's
 * functions and change the structure only through its own set and setField. No state is kept here
 * between calls; the values live in the target structure.
 */
#include "script/CMC_Structure_Runner.h"

#include "core/CXVector.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_Structure.h"
#include "script/CMC_VariableFactory.h"

#include <array>

namespace {

using Runner = CMC_Structure_Runner;

constexpr std::array<Runner::MethodName, 3> kMethods = {{
    {"SET", Runner::SET},
    {"SETFIELD", Runner::SETFIELD},
    {"GETFIELD", Runner::GETFIELD},
}};

// The type id is tested before the cast, and null covers both a missing object and one of another
// type, so callers need a single check.
CMC_Structure* asStructure(CMC_Object* object) {
    return object != nullptr && object->getType() == CMC_ObjectTypes::STRUCTURE ? dynamic_cast<CMC_Structure*>(object)
                                                                                  : nullptr;
}

} // namespace

CMC_Structure_Runner::CMC_Structure_Runner() = default;

CMC_Structure_Runner::~CMC_Structure_Runner() = default;

void CMC_Structure_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

// The span points into the constant table, which lasts for the whole program, and leaves out the
// common methods.
std::span<const CMC_Structure_Runner::MethodName> CMC_Structure_Runner::methodNames() { return kMethods; }

bool CMC_Structure_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pStructureRunner,
                                             CMC_RunnerFactory::make<CMC_Structure_Runner>);
}

// A null result has two meanings that given tells apart: false when there is no usable argument,
// true when a text was given but names no structure in the container.
CMC_Structure* CMC_Structure_Runner::structureArgument(CMC_Runner* runner, CMC_ObjectsContainer* container,
                                                       CXVector* parameters, int index, bool* given) {
    *given = false;
    if (parameters == nullptr || index < 0 || index >= parameters->getSize()) return nullptr;
    // The argument is tested as it arrived before it is read as text, so a structure passed
    // directly needs no name lookup and works without a container.
    if (CMC_Structure* itself = asStructure(static_cast<CMC_Object*>(parameters->at(index)))) {
        *given = true;
        return itself;
    }
    CMC_String* text = runner->getParameterString(parameters, index);
    if (text == nullptr) return nullptr;
    *given = true;
    return container != nullptr ? asStructure(container->getObject(text->getValue())) : nullptr;
}

CMC_Result CMC_Structure_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                     CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // The test relies on the three numbers being consecutive, so a method added beyond GETFIELD
    // must extend it. It comes before the type check, which lets common methods reach CMC_Runner
    // whatever the target's type.
    if (method < SET || method > GETFIELD) return CMC_Runner::run(method, target, container, parameters);
    CMC_Structure* structure = asStructure(target);
    if (structure == nullptr) return nullptr;
    switch (method) {
        case SET: return set(structure, container, parameters);
        case SETFIELD: return setField(structure, parameters);
        // Only GETFIELD can get here, because the range test above has let through just 1 to 3.
        default: return getField(structure, parameters);
    }
}

CMC_Variable* CMC_Structure_Runner::set(CMC_Structure* structure, CMC_ObjectsContainer* container,
                                        CXVector* parameters) {
    const int count = parameterCount(parameters);
    // A lone argument is always taken as a structure or the name of one, even when the target has
    // a single field. SETFIELD is the way to set just one value.
    if (count == 1) {
        bool given = false;
        if (CMC_Structure* source = structureArgument(this, container, parameters, 0, &given)) structure->set(source);
        return nullptr;
    }
    // Argument i goes to field i; arguments beyond the fields are left alone.
    for (int i = 0; i < count && i < structure->getFieldCount(); ++i) {
        CMC_Variable* value = getParameter(parameters, i);
        // A null argument is skipped without shifting the others: if argument 1 is null, field 1
        // keeps its value and argument 2 still goes to field 2.
        if (value != nullptr) structure->setField(i, value);
    }
    return nullptr;
}

CMC_Variable* CMC_Structure_Runner::setField(CMC_Structure* structure, CXVector* parameters) {
    CXString name;
    CMC_Variable* value = getParameter(parameters, 1);
    // Both arguments are checked before anything changes. A name that no field answers to also
    // leaves the structure as it was.
    if (!parameterText(parameters, 0, &name) || value == nullptr) return nullptr;
    structure->setField(name, value);
    return nullptr;
}

CMC_Variable* CMC_Structure_Runner::getField(CMC_Structure* structure, CXVector* parameters) {
    CMC_Variable* argument = getParameter(parameters, 0);
    if (argument == nullptr) return nullptr;
    CMC_Variable* field = nullptr;
    // An INTEGER is a position counted from 0, and one outside the fields gives null. An argument
    // of another type is read as a short name.
    if (argument->getType() == CMC_ObjectTypes::INTEGER) {
        field = structure->getField(static_cast<CMC_Integer*>(argument)->getValue());
    } else {
        CXString name;
        if (parameterText(parameters, 0, &name)) field = structure->getField(name);
    }
    // Returning a copy keeps the script's later changes to the result away from the field itself.
    return field != nullptr ? CMC_VariableFactory::copyVariable(field) : nullptr;
}
