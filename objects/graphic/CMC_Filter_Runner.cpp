/*
 * Connects script calls to CMC_Filter: prepareMthHashSet puts the names and their numbers in the
 * method table, and run turns a number into a call on the target. Arguments are read by position
 * through CMC_GraphicMethods, and name lookups are left to the filter, which gets the container.
 */
#include "objects/graphic/CMC_Filter_Runner.h"

#include "objects/graphic/CMC_Filter.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// The numbers must equal those of enum Method, because run switches on the enum while scripts
// arrive through this table.
constexpr CMC_Runner::MethodName kNames[] = {
    {"SETPROPERTY", 1}, {"LINK", 2}, {"UNLINK", 3}, {"START", 4}, {"STOP", 5}, {"ISRUNNING", 6},
};

} // namespace

void CMC_Filter_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Filter_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pFilterRunner,
                                             CMC_RunnerFactory::make<CMC_Filter_Runner>);
}

CMC_Result CMC_Filter_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                  CXVector* parameters) {
    auto* filter = dynamic_cast<CMC_Filter*>(target);
    // Covers a null target as well as an object of another type.
    if (filter == nullptr) return nullptr;
    switch (method) {
        case SETPROPERTY: filter->setProperty(M::textArg(this, parameters, 0), M::textArg(this, parameters, 1)); return nullptr;
        case LINK: filter->link(container, M::textArg(this, parameters, 0)); return nullptr;
        case UNLINK: filter->unlink(container, M::textArg(this, parameters, 0)); return nullptr;
        case START: filter->start(container, M::textArg(this, parameters, 0)); return nullptr;
        case STOP: filter->stop(container, M::textArg(this, parameters, 0)); return nullptr;
        // The one case that answers a value; the others return null.
        case ISRUNNING: return CMC_VariableFactory::pooledBool(filter->isRunning(container, M::textArg(this, parameters, 0)));
        default: return nullptr;  // the common methods included
    }
}
