/*
 * Starts one playable at random moments, driven by a tick per second from its owner. A tick lowers
 * the countdown while the playable is idle, and at zero asks the notifiers and starts it. The
 * finish comes back through onPlayableFinished, which sets the wait for the next start.
 */
#include "media/CRandomPlayableEntry.h"

#include "core/CXRandom.h"
#include "core/WrapInt.h"
#include "graphics/CPlayable.h"
#include "media/CAnimo.h"
#include "media/CRandomPlayable.h"
#include "platform/CrtRandom.h"

#include <climits>
#include <cmath>

CRandomPlayableEntry::CRandomPlayableEntry(CRandomPlayable* owner, CPlayable* playable, double frequency, int limit,
                                           CXString parameter)
    : m_owner(owner), m_playable(playable), m_frequency(frequency), m_limit(limit), m_parameter(parameter) {
    if (m_playable) m_playable->addNotifier(this);
    initialize();
}

CRandomPlayableEntry::~CRandomPlayableEntry() {
    if (alive()) m_playable->removeNotifier(this);
}

void CRandomPlayableEntry::initialize() {
    // A frequency of 0 or below (or not a number) means no start at all: the wait is never over.
    if (!(m_frequency > 0)) {
        m_countdown = INT_MAX;
    } else {
        // A frequency of 7 per minute gives 8.57, cut to a span of 8. The cap leaves room for the
        // 1 added below.
        const double ticks = std::trunc(60.0 / m_frequency);
        const int span = ticks >= INT_MAX - 1 ? INT_MAX - 1 : static_cast<int>(ticks);
        m_countdown = CXRandom::random(span) + 1;
    }
    // limit - 1 wraps as a 32-bit integer: the smallest limit draws below the largest integer.
    m_burst = CXRandom::random(tandrel::wrapSub(m_limit, 1));
    m_played = 0;
}

bool CRandomPlayableEntry::isPlaying() { return alive() && m_playable->isPlaying(); }

void CRandomPlayableEntry::tick() {
    if (!alive() || !(m_frequency > 0) || m_playable->isPlaying()) return;
    if (--m_countdown != 0) return;
    // Counted before the notifiers are asked, so the first start of a burst is announced with 1.
    ++m_played;
    if (!m_owner->notify(this, true) || !alive()) return;
    if (m_parameter.IsString()) {
        m_playable->play(m_parameter);
        return;
    }
    auto* animation = dynamic_cast<CAnimo*>(m_playable.get());
    if (animation == nullptr || animation->GetNOE() <= 0) return;
    // Draws again, up to ten times, when the event drawn leaves the animation not playing.
    for (int attempt = 0; attempt < 10; ++attempt) {
        animation->Play(platform::CrtRandom::rand() % animation->GetNOE(), 0, 15);
        if (animation->IsPlaying()) break;
    }
}

bool CRandomPlayableEntry::onPlayableFinished(CPlayable* playable) {
    if (playable == nullptr || playable != m_playable.get()) return false;
    if (m_owner->notify(this, false)) {
        // The next tick takes 1 to 0 and starts again, whatever burst size was drawn.
        m_countdown = 1;
        return false;
    }
    // With a burst of 3, plays one and two are each followed at the next tick, and the third draws
    // a new wait.
    if (m_played >= m_burst) initialize();
    else m_countdown = 1;
    return false;
}
