// Test extension module A: objects of the keyword "AOBJ" (type 20001).
#include "tests/script/modules/TestModule.h"

namespace {

testmodule::Interface g_interface("A", "AOBJ", 20001);

} // namespace

// The first create makes the runner that resolveObject and serializeObject pass to the objects
// they build.
extern "C" void create(CMC_ObjectsContainer* scene) {
    testmodule::journal() += "A.create:" + std::string(scene != nullptr ? scene->getName().c_str() : "") + "|";
    g_interface.acquire();
}

extern "C" void release() {
    testmodule::journal() += "A.release|";
    g_interface.letGo();
}

extern "C" CMC_ExternObject* getModuleInterface() { return &g_interface; }

// The pointer may go stale once the journal changes, so callers need to copy the text first.
extern "C" const char* moduleLog() { return testmodule::journal().c_str(); }

extern "C" void clearModuleLog() { testmodule::journal().clear(); }
