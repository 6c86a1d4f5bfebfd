/*
 * Ties a script BUTTON to one engine button: a definition, read from an element or an archive, is
 * turned into a CButton by createButton, and the CButton's notifications come back through the
 * onControl and dragging handlers, which pass them to fire. A button can also be wrapped
 * ready-made, as createForScene and clone do, and then the definition plays no part in building
 * it. The engine button belongs to this object until the destructor releases it, even after done
 * has silenced it, while its graphics and sounds stay with other script objects.
 */
#include "objects/interactive/CMC_Button.h"

#include "controls/CButton.h"
#include "controls/CButtonHotSpot.h"
#include "core/CXArchive.h"
#include "core/CXRect.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Sound.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "shell/CUnit6.h"

namespace {

// The definition keys of the nine names, in the order they are read and stored.
constexpr const char* kNameKeys[] = {"ACCENT",     "GFXSTANDARD", "GFXONMOVE", "GFXONCLICK", "SNDSTANDARD",
                                     "SNDONMOVE",  "SNDONCLICK",  "DRAG",      "RECT"};

// The nine names of a definition in their stored order.
CXString* nameAt(CMC_Button::Definition& d, int i) {
    // The array lives just for this call, but the pointer returned is to a field of d and stays
    // good as long as d does. i must be 0 to 8, matching kNameKeys; changing the order here
    // changes the stored form too.
    CXString* names[] = {&d.accent,      &d.standard,     &d.onMove, &d.onClick, &d.soundStandard,
                         &d.soundOnMove, &d.soundOnClick, &d.drag,   &d.rect};
    return names[i];
}

} // namespace

// The definition has to be complete before createButton reads it. Without an element the defaults
// stay: empty names, disabled, not draggable, priority 0.
CMC_Button::CMC_Button(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    if (element != nullptr) {
        for (int i = 0; i < 9; ++i) *nameAt(m_definition, i) = element->getPropertyValue(CXString(kNameKeys[i]));
        m_definition.enabled = element->getPropertyBoolValue(CXString("ENABLE"));
        m_definition.draggable = element->getPropertyBoolValue(CXString("DRAGGABLE"));
        m_definition.priority = element->getPropertyIntValue(CXString("PRIORITY"));
    }
    createButton();
    if (m_button != nullptr) m_button->SYN();
    initializeBehaviours(container, element);
}

CMC_Button::CMC_Button(CMC_ObjectsContainer* /*container*/) : CMC_Object(CXString(""), TYPE) {}

// The button comes with its looks and state already set, so nothing is built here; the object just
// joins its scene and starts listening.
CMC_Button::CMC_Button(CMC_ObjectsContainer* container, CButton* button, const CXString& name)
    : CMC_Object(name, TYPE), m_button(button) {
    setScene(container);
    if (m_button != nullptr) m_button->addNotifier(this);
}

CMC_Button::~CMC_Button() {
    releaseHandles();
    // The engine button goes first: it stops telling this object anything.
    CButton::_release(m_button);
    m_button = nullptr;
}

// ---------------------------------------------------------------- building

CMC_Scene* CMC_Button::ownerScene() { return CMC_GraphicMethods::sceneOf(getScene()); }

CMC_Sound* CMC_Button::findSound(const CXString& name) {
    CMC_ObjectsContainer* owner = getScene();
    if (!name.IsString() || owner == nullptr) return nullptr;
    // Only a SOUND lends a sound; any other object gives none.
    return dynamic_cast<CMC_Sound*>(owner->getObject(name));
}

void CMC_Button::createButton() {
    CMC_ObjectsContainer* owner = getScene();
    const Definition& d = m_definition;
    // An empty name or a missing owner gives null, and callers below pass that null on as "no
    // graphic".
    auto graphic = [owner](const CXString& name) -> CGraphicsObject* {
        return owner != nullptr && name.IsString() ? owner->getGraphicsObject(name) : nullptr;
    };
    CXRect rect(0, 0, 0, 0);
    if (d.rect.IsString()) {
        // RECT may name a graphic, whose bounding box is then used, or hold the rectangle itself
        // as text.
        if (CGraphicsObject* shape = graphic(d.rect)) {
            rect = shape->GetBoundingBox();
            CRefreshScreen* screen = CMC_GraphicMethods::screenOf(owner);
            // This replaces the PRIORITY that was read, with -1 when there is no screen. Since d
            // refers to m_definition, setPriority below gets the new value, and serialize stores
            // it.
            m_definition.priority = screen != nullptr ? screen->GetPriority(shape) : -1;
        } else {
            rect = d.rect.toRect();
        }
    }
    m_button = new CButton(owner != nullptr ? owner->getWindow() : nullptr, rect, -1, this);
    m_button->addNotifier(this);
    m_button->EnableDragging(d.draggable);
    m_button->setUnit(CMC_Scene::getDefUnit());
    m_button->setPriority(d.priority);
    if (d.draggable) m_button->SetDragging(graphic(d.drag));
    if (d.standard.IsString()) m_button->Set(graphic(d.standard), nullptr, true, false);

    // A SOUND lends its sound through itself: its end takes it off the engine button.
    CMC_Sound* moveSound = findSound(d.soundOnMove);
    CSound4* onMove = moveSound != nullptr ? moveSound->getSound() : nullptr;
    // The on-move face is set when there is a graphic name or a sound, so a sound alone is enough;
    // SetOnClick below is called in either case, with nulls for what is absent.
    if (onMove != nullptr || d.onMove.IsString()) m_button->SetOnMove(graphic(d.onMove), onMove, moveSound);

    CMC_Sound* clickSound = findSound(d.soundOnClick);
    m_button->SetOnClick(graphic(d.onClick), clickSound != nullptr ? clickSound->getSound() : nullptr, clickSound);

    m_button->SetDeleteFlags(false, false);
    m_button->Enable(d.enabled);
    if (d.accent.IsString()) m_button->Accent(graphic(d.accent), false);
}

CMC_Button* CMC_Button::createForScene(CMC_Scene* scene, const CXString& name) {
    if (scene == nullptr) return nullptr;
    auto* button = new CButton(scene->getWindow(), CXRect(0, 0, 0, 0), 0, nullptr);
    // The graphics its methods give it belong to other objects: it frees none of them.
    button->SetDeleteFlags(false, false);
    // The unit may be null: it is then not added as a notifier, and the button is left without a
    // unit.
    CUnit6* unit = scene->getUnit();
    if (unit != nullptr) button->addNotifier(unit);
    button->Enable(true);
    button->setUnit(unit);
    auto* object = new CMC_Button(scene, button, name);
    // The link back can be made only now, because the wrapper needs the finished engine button
    // first.
    button->setMCButton(object);
    return object;
}

// The notifier goes first, so that nothing the following calls cause in the engine button can
// reach fire. m_button stays set, which means getButton still returns it after done.
bool CMC_Button::done(bool flag) {
    if (m_button != nullptr) {
        // Not deleted here: the button's own event may be the one running this. It goes with the object.
        m_button->removeNotifier(this);
        m_button->getHotSpot()->Enable(false);
        m_button->SetSound(SOUND_ONMOVE, nullptr);
        m_button->SetSound(SOUND_ONCLICK, nullptr);
    }
    return CMC_Object::done(flag);
}

// ---------------------------------------------------------------- the object's operations

CXObject* CMC_Button::clone() {
    // The new wrapper takes over the copied engine button and listens to it in the same container
    // as this object.
    if (m_button == nullptr) return nullptr;
    auto* copy = dynamic_cast<CButton*>(m_button->clone());
    if (copy == nullptr) return nullptr;
    // The copy holds the same sounds as lent through the same SOUNDs, whose end takes them off it too.
    return new CMC_Button(getScene(), copy, CXString("cloned"));
}

// The order must match the Event enum, whose values fire uses as indexes: ONCLICKED, for example,
// is 6 in both.
CXString** CMC_Button::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONFOCUSON", "ONFOCUSOFF", "ONPAUSED", "ONCLICKED",
                         "ONRELEASED", "ONACTION", "ONSTARTDRAGGING", "ONDRAGGING", "ONENDDRAGGING"});
}

void CMC_Button::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    Definition& d = m_definition;
    if (archive->isStoring()) {
        for (int i = 0; i < 9; ++i) *archive << *nameAt(d, i);
        *archive << d.enabled << d.draggable << d.priority;
        return;
    }
    // Fields are read in exactly the order they were written: nine names, two flags, then the
    // priority.
    for (int i = 0; i < 9; ++i) *archive >> nameAt(d, i);
    *archive >> &d.enabled >> &d.draggable >> &d.priority;
    // A damaged form builds nothing.
    if (archive->failed()) return;
    // createButton overwrites m_button without releasing it, so an engine button from before the
    // load has to go first.
    CButton::_release(m_button);
    m_button = nullptr;
    createButton();
}

// ---------------------------------------------------------------- events

void CMC_Button::fire(Event event, const char* name) {
    // Events without a binding stop here, so the handlers can call this for every notification
    // they pass on.
    if (getEventFlag(event)) onSignal(CXString(name));
}

void CMC_Button::onControlOnMove(CControl*, CXPoint) {}

void CMC_Button::onControlFocusOn(CControl*, CXPoint) { fire(ONFOCUSON, "ONFOCUSON"); }

void CMC_Button::onControlFocusOff(CControl*, CXPoint) { fire(ONFOCUSOFF, "ONFOCUSOFF"); }

void CMC_Button::onControlClicked(CControl*, CXPoint) { fire(ONCLICKED, "ONCLICKED"); }

void CMC_Button::onControlReleased(CControl*, CXPoint) { fire(ONRELEASED, "ONRELEASED"); }

void CMC_Button::onControlAction(CControl*, CXPoint) { fire(ONACTION, "ONACTION"); }

void CMC_Button::onControlPopup(CControl*, CXPoint) {}

void CMC_Button::onStartDragging(CControl*, CXPoint) {
    // The name is recorded before the event fires, so a behaviour bound to ONSTARTDRAGGING can
    // already use it. With no separate drag graphic, the standard face counts as the dragged one.
    if (CMC_Scene* scene = ownerScene(); scene != nullptr && m_button != nullptr) {
        CGraphicsObject* dragged = m_button->GetDragging();
        if (dragged == nullptr) dragged = m_button->GetStandard();
        scene->setDraggedName(getScene()->getGraphicsObjectName(dragged, true));
    }
    fire(ONSTARTDRAGGING, "ONSTARTDRAGGING");
}

void CMC_Button::onDragging(CControl*, CXPoint) { fire(ONDRAGGING, "ONDRAGGING"); }

void CMC_Button::onEndDragging(CControl*, CXPoint) {
    // A behaviour may end this object; the scene is found again afterwards only while it lives.
    CMC_ObjectHandle self(this);
    // The dragged name is cleared after the event, so the behaviour still finds it in the scene.
    // Once self tests false no member may be touched, which is why the return comes before
    // ownerScene.
    fire(ONENDDRAGGING, "ONENDDRAGGING");
    if (!self) return;
    if (CMC_Scene* scene = ownerScene()) scene->setDraggedName(CXString(""));
}
