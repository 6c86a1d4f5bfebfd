#include "objects/graphic/CMC_GraphicTypes.h"

#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Animo_Runner.h"
#include "objects/graphic/CMC_Font.h"
#include "objects/graphic/CMC_Font_Runner.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Image_Runner.h"
#include "objects/graphic/CMC_Sound.h"
#include "objects/graphic/CMC_Sound_Runner.h"
#include "objects/graphic/CMC_Text.h"
#include "objects/graphic/CMC_Text_Runner.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo6.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Scene.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_ScriptTypes.h"

namespace {

CMC_Object* makeAnimo(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Animo(owner, element); }

// An empty ANIMO that its stored form then fills.
CMC_Object* makeStoredAnimo(CMC_ObjectsContainer* owner) { return new CMC_Animo(owner); }

CMC_Object* makeImage(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Image(owner, element); }

// An empty IMAGE that its stored form then fills.
CMC_Object* makeStoredImage(CMC_ObjectsContainer* owner) { return new CMC_Image(owner); }

CMC_Object* makeSound(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Sound(owner, element); }

// An empty SOUND that its stored form then fills.
CMC_Object* makeStoredSound(CMC_ObjectsContainer* owner) { return new CMC_Sound(owner); }

CMC_Object* makeFont(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Font(owner, element); }

// An empty FONT that its stored form then fills.
CMC_Object* makeStoredFont(CMC_ObjectsContainer* owner) { return new CMC_Font(owner); }

CMC_Object* makeText(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Text(owner, element); }

// An empty TEXT that its stored form then fills.
CMC_Object* makeStoredText(CMC_ObjectsContainer* owner) { return new CMC_Text(owner); }

// Whether an ANIMO object's animation plays (the scene's GETPLAYINGANIMO).
bool isAnimoPlaying(CMC_Object* object) {
    auto* animo = dynamic_cast<CMC_Animo*>(object);
    return animo != nullptr && animo->getAnimo() != nullptr && animo->getAnimo()->isPlaying();
}

// Whether the playable is the animation of one of the group's ANIMO members (the scene's RESUMEONLY).
bool groupHoldsAnimation(CMC_Groupped* group, CPlayable* playable) {
    if (group == nullptr || playable == nullptr) return false;
    for (CMC_Object* member : group->getList()) {
        if (member == nullptr || member->getType() != CMC_ObjectTypes::ANIMO) continue;
        auto* animo = dynamic_cast<CMC_Animo*>(member);
        if (animo != nullptr && animo->getAnimo() != nullptr && static_cast<CPlayable*>(animo->getAnimo()) == playable)
            return true;
    }
    return false;
}

} // namespace

void CMC_GraphicTypes::registerAll() {
    CMC_ScriptTypes::registerAll();
    CMC_ObjectsContainer::registerCreator(CXString("ANIMO"), makeAnimo);
    CMC_Animo_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_ObjectTypes::ANIMO, makeStoredAnimo);
    CMC_Scene::setPlayingTest(CMC_ObjectTypes::ANIMO, isAnimoPlaying);
    CAnimationManager::setGroupTest(groupHoldsAnimation);
    CMC_ObjectsContainer::registerCreator(CXString("IMAGE"), makeImage);
    CMC_Image_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(2008, makeStoredImage);
    CMC_ObjectsContainer::registerCreator(CXString("SOUND"), makeSound);
    CMC_Sound_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(2005, makeStoredSound);
    CMC_ObjectsContainer::registerCreator(CXString("FONT"), makeFont);
    CMC_Font_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Font::TYPE, makeStoredFont);
    CMC_ObjectsContainer::registerCreator(CXString("TEXT"), makeText);
    CMC_Text_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Text::TYPE, makeStoredText);
}
