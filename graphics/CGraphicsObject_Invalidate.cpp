// How a graphics object marks itself dirty and whom it tells: its canvas and its invalidate observers.
#include "graphics/CGraphicsObject.h"

#include "core/CDataBuffer2Dim.h"
#include "core/CDepthBudget.h"
#include "graphics/CValidationQuene.h"

#include <algorithm>

CGraphicsObject::Walk* CGraphicsObject::s_walks = nullptr;

// ---------------------------------------------------------------- marking dirty

void CGraphicsObject::Invalidate() {
    CXRect box = GetBoundingBox();
    if (m_canvas != nullptr) m_canvas->Invalidate(&box);
    // Marked before the observers are told: one of them may end this object's life.
    m_invalidated = true;
    notifyInvalidate(&box);
}

void CGraphicsObject::Invalidate(CXRect* rect) {
    if (rect == nullptr) return;
    CXRect dirty = rect->Common(GetBoundingBox());
    if (dirty.Width() == 0 || dirty.Height() == 0) return;
    if (m_canvas != nullptr) m_canvas->Invalidate(&dirty);
    m_invalidated = true;
    notifyInvalidate(&dirty);
}

// ---------------------------------------------------------------- observers

void CGraphicsObject::addInvalidateObserver(CInvalidateObserver* observer) {
    if (observer == nullptr) return;
    for (const Registration& registration : m_observers) {
        if (registration.observer == observer) return;
    }
    m_observers.push_back({observer, ++m_registrations});
    observer->m_subjects.push_back(this);
}

void CGraphicsObject::removeInvalidateObserver(CInvalidateObserver* observer) { detachObserver(observer); }

void CGraphicsObject::detachObserver(CInvalidateObserver* observer) {
    auto registered = std::find_if(m_observers.begin(), m_observers.end(),
                                   [observer](const Registration& r) { return r.observer == observer; });
    if (registered == m_observers.end()) return;
    m_observers.erase(registered);
    std::vector<CGraphicsObject*>& subjects = observer->m_subjects;
    auto subject = std::find(subjects.begin(), subjects.end(), this);
    if (subject != subjects.end()) subjects.erase(subject);
}

bool CGraphicsObject::isRegistered(const Registration& registration) const {
    return std::any_of(m_observers.begin(), m_observers.end(), [&registration](const Registration& r) {
        return r.observer == registration.observer && r.serial == registration.serial;
    });
}

void CGraphicsObject::notifyInvalidate(CXRect* rect) { tellObservers(rect, false); }

void CGraphicsObject::tellObservers(CXRect* rect, bool moved) {
    if (m_observers.empty()) return;
    // Parents are told of their children's changes and tell their own observers in turn. An object that
    // is telling its observers already is not made to tell them again from inside that walk: objects that
    // game data nests in a circle (itself among its own children, say) pass each change round once. Long
    // chains of nested objects stop at the thread's depth budget.
    for (const Walk* walk = s_walks; walk != nullptr; walk = walk->outer) {
        if (walk->subject == this) return;
    }
    CDepthBudget::Level level("graphics invalidation");
    if (!level) return;
    // The observers registered when the walk begins are told, except those that leave meanwhile (an
    // observer that is destroyed leaves); the walk ends at once if this object is destroyed.
    const std::vector<Registration> told = m_observers;
    Walk walk{this, false, s_walks};
    s_walks = &walk;
    for (const Registration& registration : told) {
        if (walk.subjectGone) break;
        if (!isRegistered(registration)) continue;
        if (moved) registration.observer->onMoved(this, rect);
        else registration.observer->onInvalidate(this, rect);
    }
    s_walks = walk.outer;
}

// ---------------------------------------------------------------- as an observer

void CGraphicsObject::onInvalidate(CGraphicsObject* source, CXRect* rectangle) { Invalidate(rectangle); }

void CGraphicsObject::onDestroy(CGraphicsObject* source) {
    removeInvalidateObserver(source);
    removeObject(source);
}

// ---------------------------------------------------------------- the observer side

CInvalidateObserver::~CInvalidateObserver() { leaveAllSubjects(); }

void CInvalidateObserver::leaveAllSubjects() {
    while (!m_subjects.empty()) {
        CGraphicsObject* subject = m_subjects.back();
        const std::size_t before = m_subjects.size();
        subject->detachObserver(this);
        if (m_subjects.size() == before) m_subjects.pop_back();  // (both sides are always updated together)
    }
}
