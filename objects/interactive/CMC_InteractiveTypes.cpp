#include "objects/interactive/CMC_InteractiveTypes.h"

#include "objects/interactive/CMC_Internet_Runner.h"
#include "objects/interactive/CMC_NetClient_Runner.h"
#include "objects/interactive/CMC_NetServer_Runner.h"
#include "objects/graphic/CMC_GraphicTypes.h"

void CMC_InteractiveTypes::registerAll() {
    CMC_GraphicTypes::registerAll();
    CMC_NetServer_Runner::registerWithFactory();
    CMC_NetClient_Runner::registerWithFactory();
    CMC_Internet_Runner::registerWithFactory();
    CMC_Internet_Runner::registerCreator();
}
