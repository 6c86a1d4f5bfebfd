// Construction, copies, flushing, visibility and the link to the animation
// manager.
#include "media/CAnimo.h"

#include "graphics/CRefreshScreen.h"
#include "media/CAnimationManager.h"
#include "media/CFrame.h"
#include "media/CSndStream.h"
#include "media/CSound4.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

CAnimo::CAnimo(CWindow* window) : CGraphicsObject(window), CPlayable(window) {
    m_type = ANIMATION;
    m_ownsData = false;
    joinManager();
}

CAnimo::CAnimo(CWindow* window, const CXString& name) : CAnimo(window) { Load(name); }

// Frames and sounds are shared by reference count, while event records are duplicated so that
// editing one animation leaves the other's alone. The play state is not taken over: a copy of a
// playing animation starts stopped.
CAnimo::CAnimo(CAnimo& source) : CGraphicsObject(source.CGraphicsObject::m_window), CPlayable(source.CGraphicsObject::m_window) {
    m_type = ANIMATION;
    m_ownsData = false;
    m_frames = source.m_frames;
    for (const auto& from : source.m_events) {
        auto copy = std::make_unique<Event>();
        copy->info = from->info;
        for (const auto& record : from->records) {
            // Null records keep their slot, so that index p means the same position in records and
            // sounds.
            copy->records.push_back(record != nullptr ? std::make_unique<_anmFrameInfo3>(*record) : nullptr);
        }
        copy->sounds = from->sounds;
        m_events.push_back(std::move(copy));
    }
    m_author = source.m_author;
    m_description = source.m_description;
    m_global = source.m_global;
    m_fps = source.m_fps;
    m_autoClip = source.m_autoClip;
    m_bpp = source.m_bpp;
    m_compression = source.m_compression;
    m_animoFlags = source.m_animoFlags;
    m_currentEvent = source.m_currentEvent;
    m_currentFrame = source.m_currentFrame;
    m_positionInEvent = source.m_positionInEvent;
    m_randomFrames = source.m_randomFrames;
    m_name = source.m_name;
    CGraphicsObject::m_visible = source.CGraphicsObject::m_visible;
    m_opacity = source.m_opacity;
    joinManager();
    // Comes last because it looks up the frame through the events and frames copied above.
    SetEventFrame(m_currentEvent, m_positionInEvent);
}

CAnimo::~CAnimo() {
    endAllLoans();
    // The managers let go before the contents are released, so none is left with a pointer to a
    // destroyed animation.
    leaveManagers();
    Flush();
}

// Without a window, application or manager the animation stays unregistered, and no manager steps
// it.
void CAnimo::joinManager() {
    CWindow* window = CGraphicsObject::m_window;
    CApplication* application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    CAnimationManager* manager = application != nullptr ? application->getAnimoManagerIfc() : nullptr;
    if (manager != nullptr) manager->add(this, nullptr);
}

void CAnimo::leaveManagers() { CAnimationManager::forgetEverywhere(this); }

bool CAnimo::notifyAlive(int code) {
    CLentHandle<CPlayable> life(this);
    notify(code);
    // Only the local handle is read after the notification, because an observer may have destroyed
    // this object and its members with it.
    return static_cast<bool>(life);
}

void CAnimo::Flush() {
    // This plain pointer refers to a frame that the next line may free, so it is dropped first.
    // The current event number, flags and frame rate survive the flush.
    m_lastDrawn = nullptr;
    m_frames.clear();
    m_events.clear();
    m_currentSound.reset();
    m_currentFrame = -1;
    m_positionInEvent = -1;
    m_global = CXPoint(0, 0);
    m_state = ASTATUS_STOPPED;
    CPlayable::m_status = 0;
    m_stream.reset();
    release();
}

void CAnimo::show() {
    // A failed load still ends in a visible animation, merely one with nothing to draw.
    if (!isLoaded() && CPlayable::getFileName().IsString()) Load(CPlayable::getFileName());
    Visible(true);
}

bool CAnimo::readPending() {
    if (isLoaded()) return true;
    const CXString name = CPlayable::getFileName();
    if (!name.IsString()) return false;
    // An animation shared by file name may be hidden by its other users; reading it does not show it.
    // The reading tells the observers of the first frame, whose behaviours may release the animation.
    const bool visible = IsVisible();
    CLentHandle<CPlayable> life(this);
    Load(name);
    // Checked before any member is touched again, since the animation may be gone after Load.
    if (!life) return false;
    Visible(visible);
    return isLoaded();
}

void CAnimo::hide() {
    if (releaseAfterUse()) Flush();
    Visible(false);
}

void CAnimo::alwaysOnTop() {
    // The cast gives null for a missing canvas or one of another kind, and the request is then
    // dropped.
    auto* screen = dynamic_cast<CRefreshScreen*>(m_canvas);
    if (CGraphicsObject::m_window != nullptr && screen != nullptr) screen->SetFlags(this, 1);
}

CSound4* CAnimo::getFrameSound(int e, int p) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    // Only the event accepts -1 as "current"; a position of -1 gives null.
    if (ev == nullptr || p < 0 || p >= static_cast<int>(ev->sounds.size())) return nullptr;
    return ev->sounds[static_cast<size_t>(p)].get();
}
