/*
 * Builds the one effect that the ACTION text names and passes script calls on to it. Both the
 * definition constructor and a reading serialize fill m_action and then call makeEffect, which
 * also registers this object as the effect's observer. The methods that take a name look up the
 * graphics object in the container and hand it to the effect. In return the effect reports through
 * the onFilter methods, and fire turns each report into script events.
 */
#include "objects/graphic/CMC_Filter.h"

#include "core/CXArchive.h"
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFadeEffect.h"
#include "objects/graphic/CFilterEffect.h"
#include "objects/graphic/CPathEffect.h"
#include "objects/graphic/CWaterEffect.h"
#include "objects/graphic/CWavingEffect.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"

namespace {

// The indexes of the three effect events in the event list: their flags gate them.
constexpr int kStartedEvent = 3;
constexpr int kFinishedEvent = 4;
constexpr int kTickEvent = 5;

} // namespace

CMC_Filter::CMC_Filter(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    if (element != nullptr) m_action = element->getPropertyValue(CXString("ACTION"));
    makeEffect(container);
    initializeBehaviours(container, element);
}

// The scene is set here because a later serialize has no container argument: it passes getScene()
// to makeEffect, which takes the window from it.
CMC_Filter::CMC_Filter(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) { setScene(container); }

// The effect is destroyed in the body, not left to the member destructors, so that it goes while
// this object, its observer, is still whole.
CMC_Filter::~CMC_Filter() {
    releaseHandles();
    m_effect.reset();
}

// Rebuilds from nothing: links and parameters of an earlier effect are lost. A null container
// gives the effect a null window. The tests are exact, so "fadein" matches none of them and
// m_effect stays null, which the other methods check for.
void CMC_Filter::makeEffect(CMC_ObjectsContainer* container) {
    m_effect.reset();
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    if (m_action.equals(CXString("FADEIN"))) m_effect = std::make_unique<CFadeInEffect>(window);
    else if (m_action.equals(CXString("FADEOUT"))) m_effect = std::make_unique<CFadeOutEffect>(window);
    else if (m_action.equals(CXString("FADEINOUT"))) m_effect = std::make_unique<CFadeInOutEffect>(window);
    else if (m_action.equals(CXString("PATH"))) m_effect = std::make_unique<CPathEffect>(window, container);
    else if (m_action.equals(CXString("WATER"))) m_effect = std::make_unique<CWaterEffect>(window);
    else if (m_action.equals(CXString("WAVING"))) m_effect = std::make_unique<CWavingEffect>(window);
    if (m_effect != nullptr) m_effect->addObserver(this);
}

CXString CMC_Filter::toString() { return CXString("Filter"); }

bool CMC_Filter::doneFirst() { return true; }

bool CMC_Filter::done(bool flag) {
    // Finished: neither the timers nor the linked objects reach it any more.
    if (m_effect != nullptr) {
        m_effect->leaveTimers();
        m_effect->unlinkAll();
    }
    // Comes last, so a script's "ONDONE" runs when the effect has already left the timers and
    // holds no linked object.
    return CMC_Object::done(flag);
}

// The order is tied to the constants above: counted from 0, "ONSTARTED" is 3, "ONFINISHED" 4 and
// "ONTICK" 5. Moving an entry without its constant would make fire test another event's flag.
CXString** CMC_Filter::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONSTARTED", "ONFINISHED", "ONTICK"});
}

void CMC_Filter::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_action;
        return;
    }
    *archive >> &m_action;
    // A failed read keeps the effect that was there before; only a complete ACTION replaces it.
    if (archive->failed()) return;
    makeEffect(getScene());
}

// The flag gates both forms, so without it not even the specific one is tried. With event "ONTICK"
// and name "HERO", "ONTICK^HERO" is signalled first, and plain "ONTICK" only if that returned
// false. An empty name goes straight to the generic form.
void CMC_Filter::fire(int flag, const char* event, const CXString& name) {
    if (!getEventFlag(flag)) return;
    // Must be taken before the first signal: afterwards the handle can tell that the object is
    // gone, which the raw pointer could not.
    CMC_ObjectHandle self(this);
    if (name.GetLength() > 0 && onSignal(CXString(event) + CXString("^") + name)) return;
    // A behaviour of the specific form may have finished the object: then nothing more.
    if (!self) return;
    onSignal(CXString(event));
}

void CMC_Filter::onFilterStarted(CEffectEntry* entry, CFilterEffect*) {
    if (entry != nullptr) fire(kStartedEvent, "ONSTARTED", CXString(entry->getScriptName()));
}

void CMC_Filter::onFilterTick(CEffectEntry* entry, CFilterEffect*) {
    if (entry != nullptr) fire(kFinishedEvent, "ONFINISHED", CXString(entry->getScriptName()));
}

void CMC_Filter::onFilterFinished(CEffectEntry* entry, CFilterEffect*) {
    if (entry != nullptr) fire(kTickEvent, "ONTICK", CXString(entry->getScriptName()));
}

void CMC_Filter::setProperty(const CXString& name, const CXString& value) {
    if (m_effect != nullptr) m_effect->setProperty(name, value);
}

void CMC_Filter::link(CMC_ObjectsContainer* container, const CXString& name) {
    if (m_effect == nullptr || container == nullptr) return;
    CGraphicsObject* object = container->getGraphicsObject(name);
    if (object == nullptr) return;
    // A part of an object ("OBJECT!PART") has no script object of its own: its events have only the
    // generic forms.
    CXString scriptName;
    // These defaults, an empty name and type 0, also go to the effect when the container has no
    // script object of that name. For "DOOR!LEFT" the search finds the mark at 4, so the owner is
    // not looked up; for "DOOR" it finds none and the owner's name and type are used.
    int scriptType = 0;
    if (name.Find('!', 0) < 0) {
        if (CMC_Object* owner = container->getObject(name)) {
            scriptName = owner->getName();
            scriptType = owner->getType();
        }
    }
    m_effect->link(object, scriptName, scriptType);
}

// The effect is given the graphics object, not the name, so the name must still lead to the same
// object as it did at link.
void CMC_Filter::unlink(CMC_ObjectsContainer* container, const CXString& name) {
    if (m_effect == nullptr || container == nullptr) return;
    if (CGraphicsObject* object = container->getGraphicsObject(name)) m_effect->unlink(object);
}

void CMC_Filter::start(CMC_ObjectsContainer* container, const CXString& name) {
    if (m_effect == nullptr || container == nullptr) return;
    if (CGraphicsObject* object = container->getGraphicsObject(name)) m_effect->start(object);
}

void CMC_Filter::stop(CMC_ObjectsContainer* container, const CXString& name) {
    if (m_effect == nullptr || container == nullptr) return;
    if (CGraphicsObject* object = container->getGraphicsObject(name)) m_effect->stop(object);
}

// False also stands for no effect, no container or an unknown name; a caller can't tell these from
// a stopped effect.
bool CMC_Filter::isRunning(CMC_ObjectsContainer* container, const CXString& name) {
    if (m_effect == nullptr || container == nullptr) return false;
    CGraphicsObject* object = container->getGraphicsObject(name);
    return object != nullptr && m_effect->isRunning(object);
}
