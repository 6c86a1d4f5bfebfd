#pragma once
#include "core/CXPoint.h"

class CWindow;

// Receives the window's mouse events that no hot spot took. Each operation
// answers true when it consumed the event, which stops the window offering
// it to lower listeners; every default answers false, so a listener
// overrides only what it needs. Buttons are numbered 0 left, 1 middle,
// 2 right; points are window client coordinates.
//
// A listener registered with a window leaves the window's list when it is
// destroyed, so the window never keeps a listener that no longer exists.
class CMouseListener {
public:
    CMouseListener() = default;
    /// A copy is a new listener: it is registered nowhere.
    CMouseListener(const CMouseListener&) {}
    /// Assignment copies nothing (the registration stays as it is).
    CMouseListener& operator=(const CMouseListener&) { return *this; }
    /// Leaves the mouse listeners of the window it is registered with.
    virtual ~CMouseListener();

    /// A move that no hot spot took.
    virtual bool onMouseMove(CXPoint point) { return false; }
    /// A press of that button; the left button's comes after the point-only onClick answered false.
    virtual bool onClick(int button, CXPoint point) { return false; }
    /// A left press, offered before the numbered onClick.
    virtual bool onClick(CXPoint point) { return false; }
    /// A release of that button; the left button's comes after the point-only onRelease answered false.
    virtual bool onRelease(int button, CXPoint point) { return false; }
    /// A left release, offered before the numbered onRelease.
    virtual bool onRelease(CXPoint point) { return false; }
    /// A left double click.
    virtual bool onDblClick(CXPoint point) { return false; }
    /// Focus notice; nothing by default.
    virtual void onSetFocus() {}
    /// Focus notice that CWindow::setMouseCaption sends to the listener losing the top place and to the one
    /// gaining it; nothing by default.
    virtual void onLooseFocus() {}

private:
    friend class CWindow;
    CWindow* m_mouseWindow = nullptr;  // the window whose list holds this listener, or null
    unsigned m_mouseSerial = 0;        // the window's number of the registration
};
