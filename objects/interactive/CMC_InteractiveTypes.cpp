#include "objects/interactive/CMC_InteractiveTypes.h"

#include "objects/interactive/CMC_Internet_Runner.h"
#include "objects/interactive/CMC_NetClient_Runner.h"
#include "objects/interactive/CMC_NetServer_Runner.h"
#include "script/CMC_ScriptTypes.h"

void CMC_InteractiveTypes::registerAll() {
    CMC_ScriptTypes::registerAll();
    CMC_NetServer_Runner::registerWithFactory();
    CMC_NetClient_Runner::registerWithFactory();
    CMC_Internet_Runner::registerWithFactory();
    CMC_Internet_Runner::registerCreator();
}
