/*
 * Ties a script EDITBOX to the engine edit box that the scene unit makes for it. The definition
 * constructor and the reading half of serialize() both end in build(), which finds the FONT and
 * the caret by name, takes ownership of the box and registers this object as its notifier. From
 * then on the box's notifications pass through fire() to the bound script events. letGo() undoes
 * build() and serves rebuilding, done() and the destructor alike. A null m_box is a normal state,
 * which the methods using it test for.
 */
#include "objects/interactive/CMC_EditBox.h"

#include "controls/CEditBox6.h"
#include "core/CXArchive.h"
#include "graphics/CFontCollection.h"
#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CMC_Font.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "script/CMProperty.h"
#include "shell/CUnit6.h"

CMC_EditBox::CMC_EditBox(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    CXString rect, text;
    int priority = 0;
    if (element != nullptr) {
        rect = element->getPropertyValue(CXString("RECT"));
        priority = element->getPropertyIntValue(CXString("PRIORITY"));
        text = element->getPropertyValue(CXString("TEXT"));
        m_fontName = element->getPropertyValue(CXString("FONT"));
        m_cursorName = element->getPropertyValue(CXString("CURSOR"));
    }
    // build() takes the FONT and CURSOR names from the members, not from arguments, so both must
    // be set before this call.
    build(container, resolveRect(container, rect), priority, text);
    initializeBehaviours(container, element);
}

CMC_EditBox::CMC_EditBox(CMC_ObjectsContainer* /*container*/) : CMC_Object(CXString("temp"), TYPE) {}

CMC_EditBox::~CMC_EditBox() {
    releaseHandles();
    m_font.reset();
    letGo();
}

// ---------------------------------------------------------------- building

CXRect CMC_EditBox::resolveRect(CMC_ObjectsContainer* container, const CXString& rect) {
    // A name is tried before numbers: the text is parsed as a rectangle only when no graphics
    // object is called that. The bounding box is copied once, so the field does not follow the
    // object if it moves later.
    if (container != nullptr && rect.IsString()) {
        if (CGraphicsObject* named = container->getGraphicsObject(rect)) return named->GetBoundingBox();
    }
    return CMProperty(CXString("RECT"), rect).getRectValue();
}

void CMC_EditBox::build(CMC_ObjectsContainer* container, CXRect rectangle, int priority, const CXString& text) {
    // The old box and FONT handle go before anything is looked up, so a build that stops early
    // leaves no box instead of the previous one.
    letGo();
    m_font.reset();
    // A null container or an unset font name counts as a missing FONT and ends the build below.
    CMC_Object* named = container != nullptr && m_fontName.IsString() ? container->getObject(m_fontName) : nullptr;
    auto* font = dynamic_cast<CMC_Font*>(named);
    // Without fonts there is nothing to draw or measure the text with: no box.
    if (font == nullptr || font->getFont() == nullptr) return;
    CGraphicsObject* caret =
        container != nullptr && m_cursorName.IsString() ? container->getGraphicsObject(m_cursorName) : nullptr;
    CUnit6* unit = CMC_Scene::getDefUnit();
    if (unit == nullptr) return;
    // The unit made the box with the engine's maker; any other kind it may have made is not one of ours.
    CEditBoxIfc* made = unit->addEditBox(font->getFont(), rectangle, priority, text);
    auto* box = dynamic_cast<CEditBox6*>(made);
    if (box == nullptr) {
        // The unit must drop its entry before the box is deleted, or it would keep a dangling
        // pointer.
        unit->removeEditBox(made);
        delete made;
        return;
    }
    // This object now owns the box while the unit still lists it, so it must be deleted by way of
    // letGo(), which takes it off that list first.
    m_box.reset(box);
    m_font.reset(font);
    box->addNotifier(this);
    if (caret != nullptr) box->setCursor(caret);
}

void CMC_EditBox::letGo() {
    // Moving the pointer out makes m_box null at once, so getEditBox() already gives null while
    // the box is being removed, and a second call does nothing. The local deletes the box on
    // return, after it has left the unit.
    std::unique_ptr<CEditBox6> box = std::move(m_box);
    if (box == nullptr) return;
    // Deaf first: the box's end tells this object nothing.
    box->removeNotifier(this);
    if (CUnit6* unit = box->getUnit()) unit->removeEditBox(box.get());
}

void CMC_EditBox::FontHandle::objectDestroyed() {
    // The FONT's fonts are about to go: the box stops drawing and measuring with them.
    if (m_owner->m_box != nullptr) m_owner->m_box->setFont(nullptr);
}

bool CMC_EditBox::done(bool flag) {
    // Out of the unit, the listeners, the screen and the timers; nothing can reach it any more.
    letGo();
    m_font.reset();
    return CMC_Object::done(flag);
}

CXString** CMC_EditBox::getBehavioursList() {
    // The order must match the Event enum, whose values index the event flags: ONFOCUSON is 3 and
    // is the fourth name here.
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONFOCUSON", "ONFOCUSOFF", "ONCHANGED", "ONENTER", "ONESC"});
}

void CMC_EditBox::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        // Without a box, a zero rectangle and an empty text are written, so the field count stays
        // the same for the reader. A RECT given as an object's name is stored as plain
        // coordinates.
        const CXRect rect = m_box != nullptr ? m_box->getBoundingRect() : CXRect(0, 0, 0, 0);
        const CXString text = m_box != nullptr ? m_box->getText() : CXString();
        *archive << m_fontName << rect.left << rect.top << rect.right << rect.bottom << text << m_cursorName;
        return;
    }
    // The fields are read into locals in the order they were written, so a failed read leaves the
    // names and any present box as they were.
    CXString fontName, text, cursorName;
    CXRect rect(0, 0, 0, 0);
    *archive >> &fontName >> &rect.left >> &rect.top >> &rect.right >> &rect.bottom >> &text >> &cursorName;
    // A damaged form builds nothing.
    if (archive->failed()) return;
    m_fontName = fontName;
    m_cursorName = cursorName;
    // Names are looked up in the object's scene, so the scene must be set before reading; without
    // one no FONT is found and no box is built.
    build(getScene(), rect, 0, text);
}

// ---------------------------------------------------------------- events

void CMC_EditBox::fire(Event event, const char* name) {
    // The flag is looked up by index but the signal goes out by name, so callers must pass a
    // matching pair.
    if (getEventFlag(event)) onSignal(CXString(name));
}

void CMC_EditBox::onFocusOn(CEditBox6*) { fire(ONFOCUSON, "ONFOCUSON"); }

void CMC_EditBox::onFocusOff(CEditBox6*) { fire(ONFOCUSOFF, "ONFOCUSOFF"); }

void CMC_EditBox::onChanged(CEditBox6*) { fire(ONCHANGED, "ONCHANGED"); }

void CMC_EditBox::onEnter(CEditBox6*) { fire(ONENTER, "ONENTER"); }

void CMC_EditBox::onEsc(CEditBox6*) { fire(ONESC, "ONESC"); }
