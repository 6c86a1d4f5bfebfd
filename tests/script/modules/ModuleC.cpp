// Test extension module C: no "release" entry, so it is no module and is never called.
#include "tests/script/modules/TestModule.h"

namespace {

testmodule::Interface g_interface("C", "COBJ", 20003);

} // namespace

extern "C" void create(CMC_ObjectsContainer* scene) { testmodule::journal() += "C.create|"; }

extern "C" CMC_ExternObject* getModuleInterface() {
    testmodule::journal() += "C.interface|";
    return &g_interface;
}

extern "C" const char* moduleLog() { return testmodule::journal().c_str(); }

extern "C" void clearModuleLog() { testmodule::journal().clear(); }
