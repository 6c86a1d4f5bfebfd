#pragma once

class CXTimer;

// The callback side of a software timer (CXTimer): an object that wants to
// be called every period implements onTimer. Behaviours, the window's trash,
// the TIMER script object and the edit box's caret are such objects.
//
// Going, a notificator takes every timer that still targets it off its
// timer list, so a timer never calls an object that is gone, whether or not
// the object removed its timers itself.
class CTimerNotificator {
public:
    CTimerNotificator() = default;
    /// A copy is targeted by no timer.
    CTimerNotificator(const CTimerNotificator&) {}
    /// The timers that target either side stay as they are.
    CTimerNotificator& operator=(const CTimerNotificator&) { return *this; }
    /// Removes every timer that still targets this object (CXTimer::forgetTarget).
    virtual ~CTimerNotificator();
    /// Called by the timer of that id every time its period has elapsed (main thread, in the frame).
    virtual void onTimer(int id) {}

private:
    friend class CXTimer;
    int m_timerUses = 0;  // timers that target this object and are not removed
};
