#include "objects/graphic/CMC_Animo.h"

#include "core/CFileResolver.h"
#include "core/CXArchive.h"
#include "graphics/CRefreshScreen.h"
#include "media/CAnimo6.h"
#include "media/CFrame.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "script/CMElement.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <algorithm>

namespace {

constexpr int kAnimoType = CMC_ObjectTypes::ANIMO;

// The resolver side of an animation (its file name and release flag).
CFileResolver* resolver(CAnimo6* animation) { return static_cast<CFileResolver*>(animation); }

} // namespace

void CMC_Animo::setUpCommon(CMC_ObjectsContainer* container) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    m_pointerInside = false;
    m_listening = false;
    m_cursorFeedback = true;
}

CMC_Animo::CMC_Animo(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, kAnimoType) {
    setUpCommon(container);
    CXString fileName, preloadText;
    bool toCanvas = false, visible = false, flushAfterPlayed = false;
    int fps = 0;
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
        fps = element->getPropertyIntValue(CXString("FPS"));
    }
    if (fps == 0) fps = 15;
    CMC_Scene* scene = ownerScene();
    load(fileName, preloadText.GetLength() == 0 || m_preload);
    if (m_animo != nullptr) {
        resolver(m_animo)->toRelease(flushAfterPlayed);
        if ((m_monitor || m_alphaCollisions) && scene != nullptr)
            scene->monitorCollisions(m_animo, m_alphaCollisions, this);
        CRefreshScreen* screen = refreshScreen();
        if (toCanvas && screen != nullptr && screen->GetPriority(m_animo) < 0) screen->put(m_animo, m_priority);
        m_animo->setVisibility(visible);
        m_animo->SetFPS(fps > 0 ? fps : 1);
        m_animo->addNotifier(this);
    }
    if (element != nullptr) {
        m_button = element->getPropertyBoolValue(CXString("ASBUTTON"));
        m_onFirstFrame = element->getPropertyBoolValue(CXString("ONFIRSTFRAME"));
    }
    initializeBehaviours(container, element);
}

CMC_Animo::CMC_Animo(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), kAnimoType) {
    setUpCommon(container);
}

CMC_Animo::CMC_Animo(CMC_ObjectsContainer* container, CAnimo6* animation) : CMC_Object(CXString("clone"), kAnimoType) {
    setUpCommon(container);
    setScene(container);
    m_animo = animation;
    if (m_animo != nullptr) m_animo->addNotifier(this);
}

CMC_Animo::~CMC_Animo() {
    releaseHandles();
    // No pointer event and no collision notice may reach this object any more.
    CMC_GraphicMethods::stopListening(this, this, m_window, m_listening);
    // An animation still held (the object was never finished) is let go the same way done would.
    if (m_animo != nullptr) {
        CMC_Scene* scene = ownerScene();
        if (scene != nullptr) scene->removeMonitorCollisions(m_animo, this);
        letGo(CMC_GraphicMethods::unitManager());
    }
}

// ---------------------------------------------------------------- helpers

CRefreshScreen* CMC_Animo::refreshScreen() const { return CMC_GraphicMethods::windowScreen(m_window); }

CMC_Scene* CMC_Animo::ownerScene() { return CMC_GraphicMethods::sceneOf(getScene()); }

CResourcesManager* CMC_Animo::sceneManager() { return CMC_GraphicMethods::sceneManager(getScene()); }

CAnimo6* CMC_Animo::makeAnimation(const CXString& fileName, bool preload) {
    auto* animation = new CAnimo6(m_window);
    resolver(animation)->setFilename(fileName);
    if (preload && fileName.IsString()) animation->Load(fileName);
    return animation;
}

void CMC_Animo::letGo(CResourcesManager* manager) {
    CAnimo6* animation = m_animo;
    m_animo = nullptr;
    if (animation == nullptr) return;
    // What this object lent of it (to proxies and speaking animations) is taken back: they take the
    // object's animation again, whichever it holds then.
    animation->endLoans(this);
    animation->removeNotifier(this);
    if (manager != nullptr && manager->getUseCount(resolver(animation)) > 0) {
        // Shared: this use goes back; the manager deletes the animation only at its last use.
        manager->remove(resolver(animation));
        return;
    }
    animation->Visible(false);
    if (CRefreshScreen* screen = refreshScreen()) *screen >> animation;
    delete animation;
}

void CMC_Animo::removeCollisionsMonitoring() {
    CMC_Scene* scene = ownerScene();
    if (scene != nullptr && m_animo != nullptr) scene->removeMonitorCollisions(m_animo, this);
}

// ---------------------------------------------------------------- loading and releasing

void CMC_Animo::load(const CXString& fileName, bool preload) {
    if (m_animo == nullptr || !resolver(m_animo)->getFileName().equalsIgnoreCase(fileName)) {
        CResourcesManager* manager = sceneManager();
        CRefreshScreen* screen = refreshScreen();
        const int oldPriority = m_animo != nullptr && screen != nullptr ? screen->GetPriority(m_animo) : -1;
        if (m_animo != nullptr) removeCollisionsMonitoring();
        // An animation other objects still use goes back to the manager (never deleted under them).
        letGo(manager);
        if (manager != nullptr && fileName.GetLength() > 0) {
            CFileResolver* found = manager->get(fileName);
            m_animo = dynamic_cast<CAnimo6*>(found);
            // Another object of the file may have put its reading off: this one's reading at once reads the
            // shared animation, for every object that shows it.
            if (m_animo != nullptr && preload) m_animo->readPending();
            if (m_animo == nullptr) {
                // Another kind of resource under that name: its use goes back, and the object gets its own.
                if (found != nullptr) manager->remove(found);
                m_animo = makeAnimation(fileName, preload);
                manager->add(resolver(m_animo));
            }
        } else {
            m_animo = makeAnimation(fileName, preload);
            if (manager != nullptr) manager->add(resolver(m_animo));
        }
        if (oldPriority >= 0 && m_animo != nullptr) {
            if (screen != nullptr) screen->put(m_animo, oldPriority);
            // Joins the animation's observers after those already there: other objects sharing it, and the
            // playables that drive it, go on hearing it.
            m_animo->addNotifier(this);
            CMC_Scene* scene = ownerScene();
            if ((m_monitor || m_alphaCollisions) && scene != nullptr)
                scene->monitorCollisions(m_animo, m_alphaCollisions, this);
            m_animo->setMonitorCollisions(m_monitor || m_alphaCollisions);
        }
    } else if (preload) {
        // The same file again: nothing is reloaded, but a reading put off until now happens.
        m_animo->readPending();
    }
}

bool CMC_Animo::done(bool flag) {
    // Nothing reaches it any more: no pointer events, no collision notices.
    CMC_GraphicMethods::stopListening(this, this, m_window, m_listening);
    if (m_animo != nullptr) {
        // Watching ends before the animation is let go (it may be deleted now, or stay with other users).
        removeCollisionsMonitoring();
        letGo(CMC_GraphicMethods::unitManager());
    }
    return CMC_Object::done(flag);
}

CXObject* CMC_Animo::clone() {
    if (m_animo == nullptr) return nullptr;
    auto* copy = dynamic_cast<CAnimo6*>(m_animo->clone());
    if (copy == nullptr) return nullptr;
    CRefreshScreen* screen = refreshScreen();
    if (screen != nullptr) {
        const int priority = screen->GetPriority(m_animo);
        screen->put(copy, priority >= 0 ? priority : 0);
    }
    return new CMC_Animo(getScene(), copy);
}

void CMC_Animo::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    CRefreshScreen* screen = refreshScreen();
    if (archive->isStoring()) {
        // The name of the file shown; one not read yet (PRELOAD=FALSE, never shown) stores the name it will be
        // read from, so that the object read back still has its file.
        CXString fileName = m_animo != nullptr ? m_animo->CGraphicsObject::getFileName() : CXString();
        if (fileName.GetLength() == 0 && m_animo != nullptr) fileName = resolver(m_animo)->getFileName();
        const bool queued = m_animo != nullptr && screen != nullptr && screen->GetPriority(m_animo) != -1;
        const bool visible = m_animo != nullptr && m_animo->IsVisible();
        const bool flushAfterPlayed = m_animo != nullptr && resolver(m_animo)->releaseAfterUse();
        *archive << m_button << m_monitor << m_alphaCollisions << fileName << queued << visible << m_priority
                 << flushAfterPlayed << m_preload;
        return;
    }
    CXString fileName;
    bool queued = false, visible = false, flushAfterPlayed = false;
    *archive >> &m_button >> &m_monitor >> &m_alphaCollisions >> &fileName >> &queued >> &visible >> &m_priority >>
        &flushAfterPlayed >> &m_preload;
    m_onFirstFrame = false;
    m_cursorFeedback = true;
    // The stored name is that of the file the animation showed: it is read now, as the definition read it,
    // whatever the stored PRELOAD says (absent and FALSE both store false, and an object whose definition
    // had no PRELOAD read its file while it was built). The stored PRELOAD is kept for storing again.
    load(fileName, true);
    if (m_animo == nullptr) return;
    resolver(m_animo)->toRelease(flushAfterPlayed);
    CMC_Scene* scene = ownerScene();
    if ((m_monitor || m_alphaCollisions) && scene != nullptr) scene->monitorCollisions(m_animo, m_alphaCollisions, this);
    m_animo->Visible(visible);
    if (queued && screen != nullptr) screen->put(m_animo, m_priority);
    m_animo->addNotifier(this);
}

CGraphicsObject* CMC_Animo::graphicsObject() { return m_animo; }

CGraphicsObject* CMC_Animo::graphicsPart(const CXString& part) {
    return m_animo != nullptr ? m_animo->getFrame(part) : nullptr;
}
