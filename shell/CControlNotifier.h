#pragma once
#include "core/CXPoint.h"

class CControl;

// Receives the events of a control (a button, the edit box's button, the
// dialog's drag bar). Each operation gets the sending control and the mouse
// point in window coordinates; every one is empty by default.
class CControlNotifier {
public:
    CControlNotifier() = default;
    CControlNotifier(const CControlNotifier&) {}
    /// Assignment copies nothing.
    CControlNotifier& operator=(const CControlNotifier&) { return *this; }
    virtual ~CControlNotifier() = default;

    /// The mouse moves over the control.
    virtual void onControlOnMove(CControl* control, CXPoint point) {}
    /// The mouse entered the control.
    virtual void onControlFocusOn(CControl* control, CXPoint point) {}
    /// The mouse left the control.
    virtual void onControlFocusOff(CControl* control, CXPoint point) {}
    /// A left press on the control.
    virtual void onControlClicked(CControl* control, CXPoint point) {}
    /// A left release over the control.
    virtual void onControlReleased(CControl* control, CXPoint point) {}
    /// The release that completes a click.
    virtual void onControlAction(CControl* control, CXPoint point) {}
    /// A right press on the control.
    virtual void onControlPopup(CControl* control, CXPoint point) {}
    /// Dragging with the control started.
    virtual void onStartDragging(CControl* control, CXPoint point) {}
    /// The control is being dragged.
    virtual void onDragging(CControl* control, CXPoint point) {}
    /// Dragging with the control ended.
    virtual void onEndDragging(CControl* control, CXPoint point) {}
};
