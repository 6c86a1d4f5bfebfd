/*
 * Carries out the script methods of a PATH object by turning each method number into a call on
 * CMC_Path and wrapping any answer in a pooled variable. The path holds all the state; the runner
 * keeps none.
 */
#include "objects/graphic/CMC_Path_Runner.h"

#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Path.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers must match the Method enum, which run switches on.
constexpr CMC_Runner::MethodName kNames[] = {
    {"ADD", 1}, {"GETNODE", 2}, {"GETSIZE", 3}, {"SETPROPERTY", 4}, {"GETPROPERTY", 5},
};

bool isDensity(const CXString& property) { return property.equals(CXString("DENSITY")); }

} // namespace

void CMC_Path_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Path_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pPathRunner, CMC_RunnerFactory::make<CMC_Path_Runner>);
}

CMC_Result CMC_Path_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                CXVector* parameters) {
    auto* path = dynamic_cast<CMC_Path*>(target);
    // The range test relies on the five numbers being consecutive, from ADD to GETPROPERTY.
    if (path == nullptr || method < ADD || method > GETPROPERTY)
        return CMC_Runner::run(method, target, container, parameters);
    switch (method) {
        case ADD: path->add(container, M::textArg(this, parameters, 0)); return nullptr;
        // A bad index or an empty node answers an empty text, not a missing value.
        case GETNODE: return CMC_VariableFactory::pooledText(path->getNodeName(M::intArg(this, parameters, 0)));
        case GETSIZE: return CMC_VariableFactory::pooledInteger(path->getSize());
        case SETPROPERTY:
            // The value parameter is read only when the property name matches.
            if (isDensity(M::textArg(this, parameters, 0))) path->setDensity(M::doubleArg(this, parameters, 1));
            return nullptr;
        case GETPROPERTY:
            if (!isDensity(M::textArg(this, parameters, 0))) return nullptr;
            return CMC_VariableFactory::pooledDouble(path->getDensity());
        default: return nullptr;
    }
}
