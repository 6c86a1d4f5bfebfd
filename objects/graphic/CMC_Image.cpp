#include "objects/graphic/CMC_Image.h"

#include "core/CFileResolver.h"
#include "core/CXArchive.h"
#include "graphics/CImage.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

namespace {

constexpr int kImageType = 2008;

// Indexes of the event flags (the order of the event list).
enum EventIndex { COLLISION = 3, COLLISIONFINISHED = 4, FOCUSON = 5, FOCUSOFF = 6, CLICK = 7, RELEASE = 8 };

CFileResolver* resolver(CImage* image) { return static_cast<CFileResolver*>(image); }

} // namespace

void CMC_Image::setUpCommon(CMC_ObjectsContainer* container) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    m_pointerInside = false;
    m_listening = false;
    m_cursorFeedback = true;
}

CMC_Image::CMC_Image(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, kImageType) {
    setUpCommon(container);
    CXString fileName, preloadText;
    bool toCanvas = false, visible = false, flushAfterPlayed = false;
    if (element != nullptr) {
        fileName = element->getPropertyValue(CXString("FILENAME"));
        toCanvas = element->getPropertyBoolValue(CXString("TOCANVAS"));
        visible = element->getPropertyBoolValue(CXString("VISIBLE"));
        flushAfterPlayed = element->getPropertyBoolValue(CXString("FLUSHAFTERPLAYED"));
        preloadText = element->getPropertyValue(CXString("PRELOAD"));
        m_preload = element->getPropertyBoolValue(CXString("PRELOAD"));
        m_monitor = element->getPropertyBoolValue(CXString("MONITORCOLLISION"));
        m_alphaCollisions = element->getPropertyBoolValue(CXString("MONITORCOLLISIONALPHA"));
        m_priority = element->getPropertyIntValue(CXString("PRIORITY"));
    }
    load(fileName, preloadText.GetLength() == 0 || m_preload);
    if (m_image != nullptr) {
        resolver(m_image)->toRelease(flushAfterPlayed);
        m_image->Visible(visible);
        m_startingPosition = m_image->GetPosition();
        watchCollisions();
        CRefreshScreen* screen = refreshScreen();
        if (toCanvas && screen != nullptr && screen->GetPriority(m_image) < 0) screen->put(m_image, m_priority);
    }
    if (element != nullptr) m_button = element->getPropertyBoolValue(CXString("ASBUTTON"));
    initializeBehaviours(container, element);
}

CMC_Image::CMC_Image(CMC_ObjectsContainer* container) : CMC_Object(CXString(), kImageType) {
    setUpCommon(container);
}

CMC_Image::CMC_Image(CMC_ObjectsContainer* container, CImage* image) : CMC_Object(CXString("clone"), kImageType) {
    setUpCommon(container);
    setScene(container);
    m_image = image;
}

CMC_Image::~CMC_Image() {
    releaseHandles();
    CMC_GraphicMethods::stopListening(this, this, m_window, m_listening);
    if (m_image != nullptr) {
        removeCollisionsMonitoring();
        letGo(unitManager());
    }
}

// ---------------------------------------------------------------- helpers

CRefreshScreen* CMC_Image::refreshScreen() const { return CMC_GraphicMethods::windowScreen(m_window); }

CMC_Scene* CMC_Image::ownerScene() { return CMC_GraphicMethods::sceneOf(getScene()); }

CResourcesManager* CMC_Image::unitManager() { return CMC_GraphicMethods::unitManager(); }

CResourcesManager* CMC_Image::sceneManager() { return CMC_GraphicMethods::sceneManager(getScene()); }

CImage* CMC_Image::makeImage(const CXString& fileName, bool readNow) {
    auto* image = new CImage(m_window);
    resolver(image)->setFilename(fileName);
    image->setFileName(fileName);
    if (readNow && fileName.GetLength() > 0) image->Load(fileName, true);
    return image;
}

void CMC_Image::watchCollisions() {
    CMC_Scene* scene = ownerScene();
    if ((m_monitor || m_alphaCollisions) && scene != nullptr && m_image != nullptr)
        scene->monitorCollisions(m_image, m_alphaCollisions, this);
}

void CMC_Image::letGo(CResourcesManager* manager) {
    CImage* image = m_image;
    m_image = nullptr;
    if (image != nullptr) {
        if (manager != nullptr && manager->getUseCount(resolver(image)) > 0) {
            // Shared: this use goes back; the manager deletes the picture only at its last use.
            manager->remove(resolver(image));
        } else {
            image->Visible(false);
            if (CRefreshScreen* screen = refreshScreen()) *screen >> image;
            delete image;
        }
    }
}

void CMC_Image::removeCollisionsMonitoring() {
    CMC_Scene* scene = ownerScene();
    if (scene != nullptr && m_image != nullptr) scene->removeMonitorCollisions(m_image, this);
}

// ---------------------------------------------------------------- loading and releasing

void CMC_Image::load(const CXString& fileName, bool readNow) {
    CRefreshScreen* screen = refreshScreen();
    const int oldPriority = m_image != nullptr && screen != nullptr ? screen->GetPriority(m_image) : -1;
    CResourcesManager* manager = sceneManager();
    if (m_image != nullptr) removeCollisionsMonitoring();
    // Only this object's own use goes back: copies hold pictures of their own.
    letGo(unitManager());
    if (manager != nullptr && fileName.GetLength() > 0) {
        CFileResolver* found = manager->get(fileName);
        m_image = dynamic_cast<CImage*>(found);
        // Another object of the file may have put its reading off: this one's reading at once reads the
        // shared picture, for every object that shows it.
        if (m_image != nullptr && readNow) m_image->readPending();
        if (m_image == nullptr) {
            // Another kind of resource under that name: its use goes back, and the object gets its own.
            if (found != nullptr) manager->remove(found);
            m_image = makeImage(fileName, readNow);
            manager->add(resolver(m_image));
        }
    } else {
        m_image = makeImage(fileName, readNow);
        if (manager != nullptr) manager->add(resolver(m_image));
    }
    if (oldPriority > -1 && m_image != nullptr) {
        if (screen != nullptr && screen->GetPriority(m_image) < 0) screen->put(m_image, oldPriority);
        watchCollisions();
        m_image->setMonitorCollisions(m_monitor || m_alphaCollisions);
    }
}

bool CMC_Image::done(bool flag) {
    // Nothing reaches it any more: no pointer events, no collision notices.
    CMC_GraphicMethods::stopListening(this, this, m_window, m_listening);
    if (m_image != nullptr) {
        removeCollisionsMonitoring();
        letGo(unitManager());
    }
    return CMC_Object::done(flag);
}

CXObject* CMC_Image::clone() {
    // The copy holds a picture of its own with a copy of the source's pixels (packed ones stay packed), so
    // nothing of the source, and no use of any manager entry, keeps it alive. An object without a picture
    // gets a copy without one.
    if (m_image == nullptr) return new CMC_Image(getScene(), static_cast<CImage*>(nullptr));
    auto* copy = dynamic_cast<CImage*>(m_image->clone());
    if (copy == nullptr) return nullptr;
    CRefreshScreen* screen = refreshScreen();
    const int priority = screen != nullptr ? screen->GetPriority(m_image) : -1;
    auto* object = new CMC_Image(getScene(), copy);
    if (priority >= 0 && screen != nullptr) screen->put(copy, priority);
    return object;
}

void CMC_Image::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    CRefreshScreen* screen = refreshScreen();
    if (archive->isStoring()) {
        const CXString fileName = m_image != nullptr ? m_image->CGraphicsObject::getFileName() : CXString();
        const bool queued = m_image != nullptr && screen != nullptr && screen->GetPriority(m_image) != -1;
        const bool visible = m_image != nullptr && m_image->IsVisible();
        const bool flushAfterPlayed = m_image != nullptr && resolver(m_image)->releaseAfterUse();
        *archive << m_button << m_monitor << m_alphaCollisions << fileName << queued << visible << m_priority
                 << flushAfterPlayed << m_preload;
        return;
    }
    CXString fileName;
    bool queued = false, visible = false, flushAfterPlayed = false;
    *archive >> &m_button >> &m_monitor >> &m_alphaCollisions >> &fileName >> &queued >> &visible >> &m_priority >>
        &flushAfterPlayed >> &m_preload;
    // The stored name is that of the file the picture showed: it is read now, as the definition read it,
    // whatever the stored PRELOAD says (absent and FALSE both store false, and an object whose definition
    // had no PRELOAD read its file while it was built). The stored PRELOAD is kept for storing again.
    load(fileName, true);
    if (m_image == nullptr) return;
    resolver(m_image)->toRelease(flushAfterPlayed);
    m_image->Visible(visible);
    watchCollisions();
    if (queued && screen != nullptr && screen->GetPriority(m_image) < 0) screen->put(m_image, m_priority);
}

CGraphicsObject* CMC_Image::graphicsObject() { return m_image; }

// ---------------------------------------------------------------- events

CXString** CMC_Image::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONCOLLISION", "ONCOLLISIONFINISHED", "ONFOCUSON",
                         "ONFOCUSOFF", "ONCLICK", "ONRELEASE"});
}

bool CMC_Image::verifyBehaviour(const CXString& key) {
    CMC_GraphicMethods::listenForPointer(key, this, m_window, m_priority, m_listening, m_pointerInside);
    return true;
}

void CMC_Image::setAsButton(bool, bool cursor) {
    m_button = true;
    m_cursorFeedback = cursor;
}

bool CMC_Image::fire(const CXString& key) { return onSignal(key); }

bool CMC_Image::takesPointer() const { return m_button && m_image != nullptr && m_image->IsVisible(); }

bool CMC_Image::onMouseMove(CXPoint point) {
    // Only an image that listens for its focus events follows the pointer; the cursor switches after the event.
    if (!takesPointer() || !m_listening || !(getEventFlag(FOCUSON) || getEventFlag(FOCUSOFF))) return false;
    const bool inside = m_image->GetBoundingBox().IsInRect(point);
    if (!m_pointerInside && inside) {
        m_pointerInside = true;
        fire(CXString("ONFOCUSON"));
        if (m_cursorFeedback && m_window != nullptr) m_window->BeginActiveCursor();
    } else if (m_pointerInside && !inside) {
        m_pointerInside = false;
        fire(CXString("ONFOCUSOFF"));
        if (m_cursorFeedback && m_window != nullptr) m_window->EndActiveCursor();
    }
    return false;
}

bool CMC_Image::onClick(int button, CXPoint point) {
    // Without an "ONCLICK" behaviour the press goes on to the listeners below.
    if (!takesPointer() || !m_listening || !getEventFlag(CLICK)) return false;
    if (!m_image->GetBoundingBox().IsInRect(point)) return false;
    if (!fire(CXString("ONCLICK^") + CMC_GraphicMethods::buttonName(button))) fire(CXString("ONCLICK"));
    if (m_cursorFeedback && m_window != nullptr) m_window->EndActiveCursor();
    return true;
}

bool CMC_Image::onRelease(int button, CXPoint point) {
    if (!takesPointer() || !m_listening || !getEventFlag(RELEASE)) return false;
    if (!m_image->GetBoundingBox().IsInRect(point)) return false;
    if (!fire(CXString("ONRELEASE^") + CMC_GraphicMethods::buttonName(button))) fire(CXString("ONRELEASE"));
    return false;
}

void CMC_Image::onCollision(CGraphicsObject* first, CGraphicsObject* second) {
    if (!getEventFlag(COLLISION) || m_image == nullptr || first != m_image) return;
    CMC_GraphicMethods::fireCollision(this, "ONCOLLISION", getScene(), first, second);
}

void CMC_Image::onCollisionFinished(CGraphicsObject* first, CGraphicsObject* second) {
    if (!getEventFlag(COLLISIONFINISHED) || m_image == nullptr || first != m_image) return;
    CMC_GraphicMethods::fireCollision(this, "ONCOLLISIONFINISHED", getScene(), first, second);
}
