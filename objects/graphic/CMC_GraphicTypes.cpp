#include "objects/graphic/CMC_GraphicTypes.h"

#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Animo_Runner.h"
#include "objects/graphic/CMC_Canvas.h"
#include "objects/graphic/CMC_CanvasObserver.h"
#include "objects/graphic/CMC_CanvasObserver_Runner.h"
#include "objects/graphic/CMC_Canvas_Runner.h"
#include "objects/graphic/CMC_Filter.h"
#include "objects/graphic/CMC_Filter_Runner.h"
#include "objects/graphic/CMC_Font.h"
#include "objects/graphic/CMC_Font_Runner.h"
#include "objects/graphic/CMC_GrBuffer.h"
#include "objects/graphic/CMC_GrBuffer_Runner.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Image_Runner.h"
#include "objects/graphic/CMC_Path.h"
#include "objects/graphic/CMC_Path_Runner.h"
#include "objects/graphic/CMC_Pattern.h"
#include "objects/graphic/CMC_Pattern_Runner.h"
#include "objects/graphic/CMC_Scroll.h"
#include "objects/graphic/CMC_SequenceObjects.h"
#include "objects/graphic/CMC_Scroll_Runner.h"
#include "objects/graphic/CMC_Sound.h"
#include "objects/graphic/CMC_Sound_Runner.h"
#include "objects/graphic/CMC_StaticFilter.h"
#include "objects/graphic/CMC_StaticFilter_Runner.h"
#include "objects/graphic/CMC_Text.h"
#include "objects/graphic/CMC_Text_Runner.h"
#include "objects/graphic/CMC_Timer.h"
#include "objects/graphic/CMC_Timer_Runner.h"
#include "objects/graphic/CMC_VirtualGraphicsObject.h"
#include "objects/graphic/CMC_VirtualGraphicsObject_Runner.h"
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

CMC_Object* makeStaticFilter(CMC_ObjectsContainer* owner, CMElement* element) {
    return new CMC_StaticFilter(owner, element);
}

// A STATICFILTER without an operation that its stored form then fills.
CMC_Object* makeStoredStaticFilter(CMC_ObjectsContainer* owner) { return new CMC_StaticFilter(owner); }

CMC_Object* makeScroll(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Scroll(owner, element); }

// An empty SCROLL that its stored form then fills.
CMC_Object* makeStoredScroll(CMC_ObjectsContainer* owner) { return new CMC_Scroll(owner); }

CMC_Object* makeVirtualGraphicsObject(CMC_ObjectsContainer* owner, CMElement* element) {
    return new CMC_VirtualGraphicsObject(owner, element);
}

// The scene's CREATEOBJECT "VGO".
CMC_Object* makeSceneVirtualGraphicsObject(CMC_Scene* scene, const CXString& name) {
    return CMC_VirtualGraphicsObject::createForScene(scene, name);
}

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

CMC_Object* makeTimer(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Timer(owner, element); }

// An empty TIMER that its stored form then fills and registers.
CMC_Object* makeStoredTimer(CMC_ObjectsContainer* owner) { return new CMC_Timer(owner); }

// Whether a TIMER runs (the scene's GETRUNNINGTIMER): its enabled flag.
bool isTimerRunning(CMC_Object* object) {
    auto* timer = dynamic_cast<CMC_Timer*>(object);
    return timer != nullptr && timer->isEnabled();
}

CMC_Object* makeGrBuffer(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_GrBuffer(owner, element); }

CMC_Object* makePath(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Path(owner, element); }

// An empty PATH that its stored form then fills.
CMC_Object* makeStoredPath(CMC_ObjectsContainer* owner) { return new CMC_Path(owner); }

CMC_Object* makeFilter(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Filter(owner, element); }

// An empty FILTER whose stored form then gives it its ACTION and effect.
CMC_Object* makeStoredFilter(CMC_ObjectsContainer* owner) { return new CMC_Filter(owner); }

CMC_Object* makePattern(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Pattern(owner, element); }

// An empty PATTERN that its stored form then fills.
CMC_Object* makeStoredPattern(CMC_ObjectsContainer* owner) { return new CMC_Pattern(owner); }
CMC_Object* makeCanvas(CMC_ObjectsContainer* owner, CMElement* element) { return new CMC_Canvas(owner, element); }

// A CANVAS without a canvas that its stored form then makes.
CMC_Object* makeStoredCanvas(CMC_ObjectsContainer* owner) {
    auto* canvas = new CMC_Canvas(owner, static_cast<CCanvas*>(nullptr));
    canvas->setScene(owner);
    return canvas;
}

CMC_Object* makeCanvasObserver(CMC_ObjectsContainer* owner, CMElement* element) {
    return new CMC_CanvasObserver(owner, element);
}

// A screen observer registered with the screen; its stored form is the common head.
CMC_Object* makeStoredCanvasObserver(CMC_ObjectsContainer* owner) { return new CMC_CanvasObserver(owner); }

} // namespace

void CMC_GraphicTypes::registerAll() {
    CMC_ScriptTypes::registerAll();
    CMC_ObjectsContainer::registerCreator(CXString("ANIMO"), makeAnimo);
    CMC_Animo_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_ObjectTypes::ANIMO, makeStoredAnimo);
    CMC_Scene::setPlayingTest(CMC_ObjectTypes::ANIMO, isAnimoPlaying);
    CAnimationManager::setGroupTest(groupHoldsAnimation);
    CSequenceObjectsIfc::set(CMC_SequenceObjects::instance());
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
    CMC_ObjectsContainer::registerCreator(CXString("TIMER"), makeTimer);
    CMC_Timer_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Timer::TYPE, makeStoredTimer);
    CMC_Scene::setPlayingTest(CMC_Timer::TYPE, isTimerRunning);
    // GRBUFFER has no binary form: a scene holding one is not stored.
    CMC_ObjectsContainer::registerCreator(CXString("GRBUFFER"), makeGrBuffer);
    CMC_GrBuffer_Runner::registerWithFactory();
    CMC_ObjectsContainer::registerCreator(CXString("PATH"), makePath);
    CMC_Path_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Path::TYPE, makeStoredPath);
    CMC_ObjectsContainer::registerCreator(CXString("SCROLL"), makeScroll);
    CMC_Scroll_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Scroll::TYPE, makeStoredScroll);
    CMC_ObjectsContainer::registerCreator(CXString("STATICFILTER"), makeStaticFilter);
    CMC_StaticFilter_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_StaticFilter::TYPE, makeStoredStaticFilter);
    // VIRTUALGRAPHICSOBJECT has no stored form: no maker reads it.
    CMC_ObjectsContainer::registerCreator(CXString("VIRTUALGRAPHICSOBJECT"), makeVirtualGraphicsObject);
    CMC_VirtualGraphicsObject_Runner::registerWithFactory();
    CMC_Scene::registerObjectMaker(CXString("VGO"), makeSceneVirtualGraphicsObject);
    CMC_ObjectsContainer::registerCreator(CXString("FILTER"), makeFilter);
    CMC_Filter_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Filter::TYPE, makeStoredFilter);
    CMC_ObjectsContainer::registerCreator(CXString("PATTERN"), makePattern);
    CMC_Pattern_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Pattern::TYPE, makeStoredPattern);
    CMC_ObjectsContainer::registerCreator(CXString("CANVAS"), makeCanvas);
    CMC_Canvas_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_Canvas::TYPE, makeStoredCanvas);
    CMC_ObjectsContainer::registerCreator(CXString("CANVAS_OBSERVER"), makeCanvasObserver);
    CMC_CanvasObserver_Runner::registerWithFactory();
    CMC_ObjectMakers::registerMaker(CMC_CanvasObserver::TYPE, makeStoredCanvasObserver);
}
