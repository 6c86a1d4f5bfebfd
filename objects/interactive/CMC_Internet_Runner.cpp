/*
 * Carries script calls to a CMC_Internet: method names map to numbers, and run reads the
 * parameters as text and calls the object. GET and EXTRACT give back no value, GETPROGRESS an
 * integer object. The two register functions hand the runner's maker and the INTERNET creator to
 * their registries.
 */
#include "objects/interactive/CMC_Internet_Runner.h"

#include "objects/interactive/CMC_Internet.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"

namespace {

CMC_Object* makeInternet(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Internet(owner, element); }

} // namespace

void CMC_Internet_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethod("GET", GET);
    registerMethod("EXTRACT", EXTRACT);
    registerMethod("GETPROGRESS", GETPROGRESS);
}

bool CMC_Internet_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pInternetRunner,
                                             CMC_RunnerFactory::make<CMC_Internet_Runner>);
}

bool CMC_Internet_Runner::registerCreator() {
    return CMC_ObjectsContainer::registerCreator(CXString("INTERNET"), makeInternet);
}

CMC_Result CMC_Internet_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    // The range test relies on the three enum values being consecutive; a method added after
    // GETPROGRESS needs the upper bound moved as well. Numbers outside the range go to the common
    // run before the target's type is looked at.
    if (method < GET || method > GETPROGRESS) return CMC_Runner::run(method, target, container, parameters);
    auto* internet = dynamic_cast<CMC_Internet*>(target);
    if (internet == nullptr) return nullptr;
    switch (method) {
        case GET: {
            CXString address, fileName;
            if (!parameterText(parameters, 0, &address)) return nullptr;
            // A lone address is enough and leaves fileName empty, but a second parameter that
            // cannot be read as text cancels the whole call.
            if (parameterCount(parameters) > 1 && !parameterText(parameters, 1, &fileName)) return nullptr;
            internet->get(address, fileName);
            return nullptr;
        }
        case EXTRACT: {
            CXString archive, destination;
            if (!parameterText(parameters, 0, &archive) || !parameterText(parameters, 1, &destination)) return nullptr;
            internet->extract(archive, destination);
            return nullptr;
        }
        // GETPROGRESS is the one number left here, since the range test lets through 1 to 3.
        default: {
            CMC_Integer* value = CMC_VariableFactory::allocInteger();
            if (value != nullptr) value->setValue(internet->getProgress());
            return value;
        }
    }
}
