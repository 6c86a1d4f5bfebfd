#include "objects/graphic/CMC_Timer.h"

#include "core/CXArchive.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

namespace {

// The index of "ONTICK" in the event list: its flag gates every tick event.
constexpr int kTickEvent = 3;

} // namespace

CMC_Timer::CMC_Timer(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    CXString enabledText;
    if (element != nullptr) {
        enabledText = element->getPropertyValue(CXString("ENABLED"));
        m_interval = element->getPropertyValue(CXString("ELAPSE"));
        m_limit = element->getPropertyIntValue(CXString("TICKS"));
    }
    // Without ELAPSE the TIMER has no registration and never ticks.
    if (m_interval.GetLength() > 0) registerTimer();
    // Any text but "true" (FALSE, 0, ...) starts it disabled; it is registered all the same.
    if (enabledText.GetLength() > 0) m_enabled = enabledText.equalsIgnoreCase(CXString("TRUE"));
    initializeBehaviours(container, element);
}

CMC_Timer::CMC_Timer(CMC_ObjectsContainer* container) : CMC_Object(CXString("temp"), TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
}

CMC_Timer::~CMC_Timer() {
    releaseHandles();
    unregister();
}

CXTimer* CMC_Timer::timers() const { return m_window != nullptr ? m_window->GetTimerInterface() : nullptr; }

void CMC_Timer::registerTimer() {
    unregister();
    CXTimer* list = timers();
    if (list == nullptr) return;
    // The id is a counter, never the object's address. A text that is no number gives 0: every frame.
    m_timerId = CXTimer::newId();
    list->add(m_timerId, static_cast<uint32_t>(m_interval.toNumber()), this);
}

void CMC_Timer::unregister() {
    if (m_timerId == 0) return;
    if (CXTimer* list = timers()) list->remove(m_timerId);
    m_timerId = 0;
}

bool CMC_Timer::done(bool flag) {
    // Finished: the timer list never calls it again.
    unregister();
    return CMC_Object::done(flag);
}

CXString** CMC_Timer::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONTICK"}); }

void CMC_Timer::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_interval << m_limit;
        return;
    }
    *archive >> &m_interval >> &m_limit;
    if (archive->failed()) return;
    // Stored scenes rely on it: a TIMER read back registers even without ELAPSE (and then ticks every frame),
    // and starts enabled with count 0 whatever its definition said.
    m_enabled = true;
    m_count = 0;
    registerTimer();
}

void CMC_Timer::onTimer(int) {
    if (!m_enabled) return;
    // Counted with wrap-around: a TIMER left running for years does not overflow.
    m_count = static_cast<int>(static_cast<unsigned>(m_count) + 1u);
    const int tick = m_count;
    // The events of the tick that reaches the limit still fire.
    if (m_limit > 0 && m_count == m_limit) m_enabled = false;
    if (!getEventFlag(kTickEvent)) return;
    CMC_ObjectHandle self(this);
    if (onSignal(CXString("ONTICK^") + CXString::toString(tick))) return;
    // A behaviour of the specific event may have finished the object (released it): then nothing more.
    if (!self) return;
    onSignal(CXString("ONTICK"));
}

void CMC_Timer::enable() {
    if (m_enabled) return;
    m_count = 0;
    m_enabled = true;
    if (CXTimer* list = timers(); list != nullptr && m_timerId != 0) list->reset(m_timerId);
}

void CMC_Timer::disable() { m_enabled = false; }

void CMC_Timer::pause() {
    m_enabled = false;
    if (CXTimer* list = timers()) list->pause();
}

void CMC_Timer::resume() {
    if (m_enabled) return;
    m_enabled = true;
    if (CXTimer* list = timers()) list->resume();
}

void CMC_Timer::reset() {
    if (CXTimer* list = timers(); list != nullptr && m_timerId != 0) list->reset(m_timerId);
    m_count = 0;
}

void CMC_Timer::set(int limit) {
    if (CXTimer* list = timers(); list != nullptr && m_timerId != 0) list->reset(m_timerId);
    m_limit = limit;
}

void CMC_Timer::setElapse(uint32_t ms) {
    CXTimer* list = timers();
    CTimerObject* registration = list != nullptr && m_timerId != 0 ? list->find(m_timerId) : nullptr;
    if (registration != nullptr) registration->setPeriod(ms);
}
