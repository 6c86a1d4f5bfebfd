#pragma once

class CWindow;

// A script object whose per-frame hook the window's frame calls
// (CWindow::registerMCListener). Script objects live above the window, so
// the window reaches them only through this interface, which the script side
// implements.
//
// A listener registered with a window leaves the window's list when it is
// destroyed, so the window never keeps an object that no longer exists.
class CMCListener {
public:
    CMCListener() = default;
    /// A copy is a new listener: it is registered nowhere.
    CMCListener(const CMCListener&) {}
    /// Assignment copies nothing (the registration stays as it is).
    CMCListener& operator=(const CMCListener&) { return *this; }
    /// Leaves the script listeners of the window it is registered with (every place it holds there).
    virtual ~CMCListener();

    /// The per-frame hook: called once per active frame, after the input was delivered.
    virtual void flush() = 0;

private:
    friend class CWindow;
    CWindow* m_frameWindow = nullptr;  // the window whose list holds this object, or null
    unsigned m_frameSerial = 0;        // the window's number of the latest registration
};
