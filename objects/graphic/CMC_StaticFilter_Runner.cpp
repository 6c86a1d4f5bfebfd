/*
 * Unpacks the text arguments of a STATICFILTER's script methods and hands them to the object,
 * which does the work and copes with unknown names.
 */
#include "objects/graphic/CMC_StaticFilter_Runner.h"

#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_StaticFilter.h"
#include "script/CMC_RunnerFactory.h"

namespace {

using M = CMC_GraphicMethods;

// Script names become numbers through this table while run switches on the enum, so the two must
// agree.
constexpr CMC_Runner::MethodName kNames[] = {{"SETPROPERTY", 1}, {"LINK", 2}, {"UNLINK", 3}};

} // namespace

void CMC_StaticFilter_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_StaticFilter_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pStaticFilterRunner,
                                             CMC_RunnerFactory::make<CMC_StaticFilter_Runner>);
}

CMC_Result CMC_StaticFilter_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                        CXVector* parameters) {
    auto* filter = dynamic_cast<CMC_StaticFilter*>(target);
    if (filter == nullptr) return nullptr;
    switch (method) {
        case SETPROPERTY: filter->setProperty(M::textArg(this, parameters, 0), M::textArg(this, parameters, 1)); break;
        // The name is looked up in the container the call came with, not in the one that owns the
        // filter.
        case LINK: filter->link(container, M::textArg(this, parameters, 0)); break;
        case UNLINK: filter->unlink(container, M::textArg(this, parameters, 0)); break;
        default: break;
    }
    return nullptr;
}
