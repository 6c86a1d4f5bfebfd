#include "shell/CTimerNotificator.h"

#include "shell/CXTimer.h"

CTimerNotificator::~CTimerNotificator() {
    // Most targets removed their timers in their own destructor; only the rest cost a walk.
    if (m_timerUses > 0) CXTimer::forgetTarget(this);
}
