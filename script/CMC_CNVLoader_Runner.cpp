/*
 * Lets scripts load and release CNV files by way of a loader object. registerWithFactory supplies
 * the maker, prepareMthHashSet fills the name table from kMethods, and run checks the target,
 * reads the file name and calls the loader.
 */
#include "script/CMC_CNVLoader_Runner.h"

#include "script/CMC_CNVLoader.h"
#include "script/CMC_RunnerFactory.h"

#include <array>

namespace {

using Runner = CMC_CNVLoader_Runner;

constexpr std::array<Runner::MethodName, 2> kMethods = {{
    {"LOAD", Runner::LOAD},
    {"RELEASE", Runner::RELEASE},
}};

} // namespace

CMC_CNVLoader_Runner::CMC_CNVLoader_Runner() = default;

CMC_CNVLoader_Runner::~CMC_CNVLoader_Runner() = default;

void CMC_CNVLoader_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_CNVLoader_Runner::MethodName> CMC_CNVLoader_Runner::methodNames() { return kMethods; }

bool CMC_CNVLoader_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pCNVLoaderRunner,
                                             CMC_RunnerFactory::make<CMC_CNVLoader_Runner>);
}

CMC_Result CMC_CNVLoader_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                     CXVector* parameters) {
    if (method != LOAD && method != RELEASE) return CMC_Runner::run(method, target, container, parameters);
    // The type number is compared before the cast, so a null target or one of another type leaves
    // loader null and the call ends below without effect.
    auto* loader = target != nullptr && target->getType() == 12000 ? dynamic_cast<CMC_CNVLoader*>(target) : nullptr;
    CXString fileName;
    if (loader == nullptr || !parameterText(parameters, 0, &fileName)) return nullptr;
    if (method == LOAD) {
        // The scene is set before load because the loader works in it; with a null container the
        // loader keeps the scene it had.
        if (container != nullptr) loader->setScene(container);
        loader->load(fileName);
    } else {
        loader->release(fileName);
    }
    return nullptr;
}
