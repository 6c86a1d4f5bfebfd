// Test extension module B: claims A's keyword "AOBJ" too (type 20002), so only the order of "DLLS" decides.
#include "tests/script/modules/TestModule.h"

namespace {

testmodule::Interface g_interface("B", "AOBJ", 20002);

} // namespace

extern "C" void create(CMC_ObjectsContainer* scene) {
    testmodule::journal() += "B.create|";
    g_interface.acquire();
}

extern "C" void release() {
    testmodule::journal() += "B.release|";
    g_interface.letGo();
}

extern "C" CMC_ExternObject* getModuleInterface() { return &g_interface; }

extern "C" const char* moduleLog() { return testmodule::journal().c_str(); }

extern "C" void clearModuleLog() { testmodule::journal().clear(); }
