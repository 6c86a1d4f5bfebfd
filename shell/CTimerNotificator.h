#pragma once

// The callback side of a software timer (CXTimer): an object that wants to
// be called every period implements onTimer. Behaviours, the window's trash,
// the TIMER script object and the edit box's caret are such objects.
class CTimerNotificator {
public:
    virtual ~CTimerNotificator() = default;
    /// Called by the timer of that id every time its period has elapsed (main thread, in the frame).
    virtual void onTimer(int id) {}
};
