/*
 * Implements the state and links shared by all players: observers, parent and children, event
 * parameters and play status. Each observer link is recorded on both sides, in the playable's
 * lists and in the observer's list of playables, so whichever side is destroyed first can clear
 * the other. notify walks a copy of the observers and registers that walk in a static stack, which
 * both destructors search, so callbacks may destroy observers or the playable itself. Placement
 * operations and tree hooks are mostly empty defaults for subclasses to override.
 */
#include "graphics/CPlayable.h"

#include <algorithm>

CPlayable::Walk* CPlayable::s_walks = nullptr;

CPlayable::CPlayable(CWindow* window) : m_window(window), m_notifiers(new CXArray(101, 0.75f)) {}

CPlayable::~CPlayable() {
    // (A player whose destructor calls out clears its handles first thing, before its own parts go.)
    endAllLoans();
    // Several notifications of this playable may be nested, so the whole chain is searched. Each
    // marked walk ends its loop before calling another observer.
    for (Walk* walk = s_walks; walk != nullptr; walk = walk->outer) {
        if (walk->subject == this) walk->subjectGone = true;
    }
    // Must come before the array is deleted, since removal reads it and also clears each
    // observer's record of this playable.
    clearNotifiers();
    dropGenericNotifiers();
    setParent(nullptr);
    // The pointer is cleared directly because setParent on a child would erase it from m_children
    // during this loop.
    for (CPlayable* child : m_children) child->m_parent = nullptr;
    m_children.clear();
    delete m_notifiers;
}

// ---------------------------------------------------------------- tree hooks

void CPlayable::addChild(CPlayable* child) {}

void CPlayable::setParent(CPlayable* parent) {
    // Setting the same parent again must not append a second entry to its children.
    if (parent == m_parent) return;
    if (m_parent != nullptr) {
        std::vector<CPlayable*>& siblings = m_parent->m_children;
        auto found = std::find(siblings.begin(), siblings.end(), this);
        if (found != siblings.end()) siblings.erase(found);
    }
    m_parent = parent;
    if (m_parent != nullptr) m_parent->m_children.push_back(this);
}

bool CPlayable::isParent() { return m_parent == nullptr; }

void CPlayable::substAnimation(CAnimo* animation) {}

// ---------------------------------------------------------------- observers

CXArray* CPlayable::getNotifiers() { return m_notifiers; }

void CPlayable::addNotifier(CPlayableObserver* observer) {
    if (observer == nullptr || m_notifiers->contains(observer)) return;
    m_notifiers->add(observer);
    observer->m_playables.push_back(this);
}

void CPlayable::removeNotifier(CPlayableObserver* observer) {
    // An observer may also be an extra one. Without this check, forgetOn would take away the
    // record that belongs to that other registration.
    if (observer == nullptr || !m_notifiers->contains(observer)) return;
    m_notifiers->remove(observer);
    forgetOn(observer, this);
}

void CPlayable::clearNotifiers() {
    while (m_notifiers->getSize() > 0) removeNotifier(static_cast<CPlayableObserver*>(m_notifiers->at(0)));
}

// A null observer just empties the registered list; the extra observers stay as they are.
void CPlayable::setNotifier(CPlayableObserver* observer) {
    clearNotifiers();
    addNotifier(observer);
}

void CPlayable::setGenericNotifier(CPlayableObserver* observer) {
    dropGenericNotifiers();
    addGenericNotifier(observer);
}

void CPlayable::addGenericNotifier(CPlayableObserver* observer) {
    if (observer == nullptr ||
        std::find(m_genericNotifiers.begin(), m_genericNotifiers.end(), observer) != m_genericNotifiers.end())
        return;
    m_genericNotifiers.push_back(observer);
    observer->m_playables.push_back(this);
}

void CPlayable::preferGenericNotifier(CPlayableObserver* observer) {
    const bool among =
        std::find(m_genericNotifiers.begin(), m_genericNotifiers.end(), observer) != m_genericNotifiers.end();
    m_preferredGeneric = among ? observer : nullptr;
}

// Names a single observer even where notify, with no preference set, would tell all the extra
// ones.
CPlayableObserver* CPlayable::getGenericNotifier() const {
    if (m_preferredGeneric != nullptr) return m_preferredGeneric;
    return m_genericNotifiers.empty() ? nullptr : m_genericNotifiers.front();
}

void CPlayable::dropGenericNotifiers() {
    while (!m_genericNotifiers.empty()) dropGenericNotifier(m_genericNotifiers.back());
}

bool CPlayable::dropGenericNotifier(CPlayableObserver* observer) {
    auto found = std::find(m_genericNotifiers.begin(), m_genericNotifiers.end(), observer);
    if (found == m_genericNotifiers.end()) return false;
    m_genericNotifiers.erase(found);
    // With the preferred one gone, notify goes back to telling all the remaining extra observers.
    if (m_preferredGeneric == observer) m_preferredGeneric = nullptr;
    forgetOn(observer, this);
    return true;
}

// Drops one registration per call. An observer that is both registered and extra has two records
// here, so stopObserving comes round twice: first for the registered link, then for the extra one.
void CPlayable::unlink(CPlayableObserver* observer) {
    if (m_notifiers->contains(observer)) {
        removeNotifier(observer);
    } else {
        dropGenericNotifier(observer);
    }
}

void CPlayable::forgetOn(CPlayableObserver* observer, CPlayable* playable) {
    std::vector<CPlayable*>& playables = observer->m_playables;
    auto found = std::find(playables.begin(), playables.end(), playable);
    if (found != playables.end()) playables.erase(found);
}

bool CPlayable::notify(int code) {
    // A copy is walked: observers added or removed while they are told count from the next notification.
    std::vector<CPlayableObserver*> told;
    told.reserve(static_cast<std::size_t>(m_notifiers->getSize()) + m_genericNotifiers.size());
    for (int i = 0; i < m_notifiers->getSize(); ++i) told.push_back(static_cast<CPlayableObserver*>(m_notifiers->at(i)));
    // The extra observers come last: the one the playing tree picked, else every one.
    if (m_preferredGeneric != nullptr) told.push_back(m_preferredGeneric);
    else told.insert(told.end(), m_genericNotifiers.begin(), m_genericNotifiers.end());

    // The walk lives on this call's stack and points to the enclosing one, so notifications
    // started inside callbacks nest and unwind in order.
    Walk walk{this, &told, false, s_walks};
    s_walks = &walk;
    bool result = true;
    // Each answer overwrites the one before, so with answers true, then false, the result is
    // false. An unknown code calls nobody and leaves true.
    for (std::size_t i = 0; i < told.size() && !walk.subjectGone; ++i) {
        CPlayableObserver* observer = told[i];
        if (observer == nullptr) continue;  // destroyed while the notification went on
        switch (code) {
        case STARTED: result = observer->onPlayableStarted(this); break;
        case TICK: result = observer->onPlayableTick(this); break;
        case FINISHED: result = observer->onPlayableFinished(this); break;
        case RESUMED: result = observer->onPlayableResumed(this); break;
        default: break;
        }
    }
    // Only locals and the static are used from here on, because this playable may already be
    // deleted.
    s_walks = walk.outer;
    return result;
}

CPlayableObserver::~CPlayableObserver() { stopObserving(); }

void CPlayableObserver::stopObserving() {
    // Notifications under way pass over this observer from now on.
    for (CPlayable::Walk* walk = CPlayable::s_walks; walk != nullptr; walk = walk->outer) {
        // Blanking the slot instead of erasing it keeps the indexes of the running loop valid.
        std::replace(walk->told->begin(), walk->told->end(), this, static_cast<CPlayableObserver*>(nullptr));
    }
    while (!m_playables.empty()) {
        CPlayable* playable = m_playables.back();
        const std::size_t before = m_playables.size();
        playable->unlink(this);
        // Guarantees that the loop ends even if unlink found nothing to remove.
        if (m_playables.size() == before) m_playables.pop_back();  // (both sides are always updated together)
    }
}

// ---------------------------------------------------------------- playing

CPlayable* CPlayable::getPlaying() { return isPlaying() ? this : nullptr; }

CXString CPlayable::getParam() { return m_parameter; }

CXString CPlayable::getParameter() { return m_parameter; }

// With events added as (Go, 1) and (GO, 2), asking for "go" gives 1. Setting "GO" through
// setParameter changes the second entry, because that match is exact, and the lookup still gives
// 1.
CXString CPlayable::getParameter(CXString name) {
    for (const auto& [eventName, value] : m_events) {
        if (eventName.equalsIgnoreCase(name)) return value;
    }
    return CXString();
}

void CPlayable::setParameter(const CXString& name, const CXString& value) {
    for (auto& [eventName, eventValue] : m_events) {
        if (eventName.equals(name)) {
            eventValue = value;
            return;
        }
    }
}

void CPlayable::addEvent(const CXString& name, const CXString& value) { m_events.emplace_back(name, value); }

// Stopping comes first so that it acts on the old play's state and cannot undo the new status.
// Event, status and parameter are all set before play() runs, so an override can read them; an
// unknown event leaves the parameter empty.
void CPlayable::play(CXString event) {
    stop(false);
    m_lastEvent = event;
    m_status = PLAYING;
    m_parameter = getParameter(event);
    play();
}

bool CPlayable::onPlayableFinished(CPlayable* playable) { return false; }

void CPlayable::onStarted() {}

void CPlayable::onFinished() {}

int CPlayable::getStatus() { return m_status; }

// The bits are independent: a status of 3 counts as both playing and paused.
bool CPlayable::isPlaying() { return (m_status & PLAYING) != 0; }

bool CPlayable::isPaused() { return (m_status & PAUSED) != 0; }

int CPlayable::getType() { return m_type; }

// Returns whatever position the subclass's seek left behind, which stays -1 if seek never changes
// it.
int CPlayable::previous() {
    seek(-3);
    return m_position;
}

int CPlayable::next() {
    seek(-4);
    return m_position;
}

int CPlayable::getFPS() { return 10; }

// ---------------------------------------------------------------- placement, visibility, sound settings

void CPlayable::move(int dx, int dy) {}

// The point forms forward to the virtual two-number forms, so overriding those covers both.
void CPlayable::move(CXPoint delta) { move(delta.x, delta.y); }

void CPlayable::setPosition(int x, int y) {}

void CPlayable::setPosition(CXPoint point) { setPosition(point.x, point.y); }

void CPlayable::SetGlobalPosition(int x, int y) {}

void CPlayable::SetGlobalPosition(CXPoint point) { SetGlobalPosition(point.x, point.y); }

bool CPlayable::isVisible() { return m_visible; }

void CPlayable::setVisibility(bool visible) { m_visible = visible; }

// Goes through the virtual setter, so a subclass that overrides setVisibility also handles show
// and hide.
void CPlayable::show() { setVisibility(true); }

void CPlayable::hide() { setVisibility(false); }

void CPlayable::alwaysOnTop() {}

CXString CPlayable::getLastPlayedEvent() { return m_lastEvent; }

void CPlayable::setVolume(int volume) { m_volume = volume; }

void CPlayable::setPanning(int panning) { m_panning = panning; }

void CPlayable::setFrequency(int frequency) { m_frequency = frequency; }
