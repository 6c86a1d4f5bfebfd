#include "objects/graphic/CMC_GraphicTypes.h"

#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Animo_Runner.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_ScriptTypes.h"

namespace {

CMC_Object* makeAnimo(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Animo(owner, element); }

// An empty ANIMO that its stored form then fills.
CMC_Object* makeStoredAnimo(CMC_ObjectsContainer* owner) { return new CMC_Animo(owner); }

} // namespace

void CMC_GraphicTypes::registerAll() {
    CMC_ScriptTypes::registerAll();
    CMC_ObjectsContainer::registerCreator(CXString("ANIMO"), makeAnimo);
    CMC_Animo_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_ObjectTypes::ANIMO, makeStoredAnimo);
}
