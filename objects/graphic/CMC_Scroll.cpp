/*
 * Moves a list of graphics objects together and keeps each cut to the viewport. Steps that change
 * how objects and viewport lie to each other clear an object's clipping rectangle and then call
 * clip, which works out the new one or hides the object. The list holds bare pointers, so the
 * watch must stay registered with an object for as long as it has an entry. Repainting the window
 * is separate: scroll asks for it itself, while the viewport methods leave it to their caller.
 */
#include "objects/graphic/CMC_Scroll.h"

#include "core/CXArchive.h"
#include "graphics/CGraphicsObject.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

#include <algorithm>

CMC_Scroll::CMC_Scroll(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    if (element != nullptr) m_viewport = element->getPropertyRectValue(CXString("VIEWPORT"));
    initializeBehaviours(container, element);
}

CMC_Scroll::CMC_Scroll(CMC_ObjectsContainer*) : CMC_Object(CXString("temp"), TYPE) {}

CMC_Scroll::~CMC_Scroll() {
    releaseHandles();
    m_watch.leaveAllSubjects();
    m_objects.clear();
}

bool CMC_Scroll::done(bool flag) {
    // Nothing it lists is touched: the objects keep the clipping and visibility they have now.
    m_watch.leaveAllSubjects();
    m_objects.clear();
    return CMC_Object::done(flag);
}

CXString** CMC_Scroll::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONTOP", "ONBOTTOM", "ONLEFT", "ONRIGHT"});
}

void CMC_Scroll::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_viewport;
    } else {
        *archive >> &m_viewport;
    }
}

// ---------------------------------------------------------------- the list

void CMC_Scroll::Watch::onDestroy(CGraphicsObject* source) {
    // Every entry of a destroyed object goes; the object unregisters this watch itself.
    auto& objects = m_owner->m_objects;
    // An object added twice has two entries, and both must go here, since either would be a
    // dangling pointer afterwards.
    objects.erase(std::remove(objects.begin(), objects.end(), source), objects.end());
}

// Call this after erasing an entry. While another entry for the object remains the watch has to
// stay, or its destruction would go unnoticed.
void CMC_Scroll::forgetIfUnlisted(CGraphicsObject* object) {
    if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
        object->removeInvalidateObserver(&m_watch);
}

void CMC_Scroll::clip(CGraphicsObject* object) {
    // For a viewport from (0, 0) to (100, 100) and an object 50 by 30 at (80, 20), the shared part
    // runs from (80, 20) to (100, 50). Less the object's position, the clipping rectangle becomes
    // (0, 0) to (20, 30).
    const CXRect shown = object->GetBoundingBox().Common(m_viewport);
    if (shown.Width() <= 0 || shown.Height() <= 0) {
        // A hidden object keeps its clipping rectangle as it was. Visibility follows the viewport
        // alone, so an object a script has hidden is shown again once it overlaps.
        if (object->IsVisible()) object->Visible(false);
        return;
    }
    object->SetClippingRect(shown - object->GetPosition());
    if (!object->IsVisible()) object->Visible(true);
}

void CMC_Scroll::add(CGraphicsObject* object) {
    if (object == nullptr) return;
    // A clipping rectangle the object has already narrows what shows.
    clip(object);
    object->addInvalidateObserver(&m_watch);
    m_objects.push_back(object);
}

void CMC_Scroll::remove(const CXString& name) {
    CMC_ObjectsContainer* container = getScene();
    CGraphicsObject* object = container != nullptr ? container->getGraphicsObject(name) : nullptr;
    if (object == nullptr) return;
    // One call takes out one entry, so an object added twice needs two removals. An object hidden
    // for lying outside the viewport is not shown again by leaving the list.
    auto listed = std::find(m_objects.begin(), m_objects.end(), object);
    if (listed != m_objects.end()) {
        m_objects.erase(listed);
        forgetIfUnlisted(object);
    }
    object->SetClippingRect(0, 0, 0, 0);
}

// ---------------------------------------------------------------- steps
// Showing, hiding or moving an object tells its observers; an object destroyed meanwhile leaves the list, so
// each step walks a copy and passes over what is no longer listed.

void CMC_Scroll::scroll(int dx, int dy) {
    if (m_objects.empty()) return;
    const std::vector<CGraphicsObject*> objects = m_objects;
    // An object with two entries is handled twice and so moves by twice the distance.
    for (CGraphicsObject* object : objects) {
        if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end()) continue;
        // The old clipping goes first so that clip measures the full picture; otherwise parts cut
        // off earlier could not reappear.
        object->SetClippingRect(0, 0, 0, 0);
        object->Move(dx, dy);
        clip(object);
    }
    invalidateScreen();
}

void CMC_Scroll::setViewport(const CXRect& viewport) {
    m_viewport = viewport;
    invalidate();
}

void CMC_Scroll::moveViewport(int dx, int dy) {
    m_viewport += CXPoint(dx, dy);
    invalidate();
}

void CMC_Scroll::move(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    // Viewport and objects shift by the same amount, so what overlaps stays the same and neither
    // clipping nor visibility is worked out again.
    m_viewport += CXPoint(dx, dy);
    // The clipping rectangles, being relative to the objects, stay right.
    const std::vector<CGraphicsObject*> objects = m_objects;
    for (CGraphicsObject* object : objects) {
        if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end()) object->Move(dx, dy);
    }
}

void CMC_Scroll::invalidate() {
    const std::vector<CGraphicsObject*> objects = m_objects;
    for (CGraphicsObject* object : objects) {
        if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end()) continue;
        object->SetClippingRect(0, 0, 0, 0);
        clip(object);
    }
}

void CMC_Scroll::invalidateScreen() {
    CMC_ObjectsContainer* container = getScene();
    // Without a container or a window there is nothing to repaint, and the call does nothing.
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    if (window != nullptr) window->Invalidate();
}
