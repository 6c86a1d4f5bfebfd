#pragma once
#include "shell/CHotSpot.h"

class CButton;
class CMC_Button;

// The hot spot of a button: the window's mouse routing reaches the button
// through it. It turns the router's calls into the button's faces, sounds and
// control events; while its scene unit is inactive or carries a drag it
// leaves presses, releases and entries alone.
class CButtonHotSpot : public CHotSpot {
public:
    /// A hot spot of the button (not owned), entered in the hot-spot list, with event code 3, number 0, the
    /// script button (may be null) and the rectangle as its area.
    CButtonHotSpot(CWindow* window, CButton* button, const CXRect& rect, int id, CMC_Button* scriptButton);

    /// The button's onMouseMove; 0.
    int OnMouseMove(CXPoint point, int n, CXObject* parent) override;
    /// Enabled button, unit absent or not dragging: the button's OnClick, then Force(true); 1 when handled.
    int OnLButtonDown(CXPoint point, int n, CXObject* parent) override;
    /// Enabled button, unit absent or active and not dragging: click point, Force(false), onRelease, onAction;
    /// 1 when handled.
    int OnLButtonUp(CXPoint point, int n, CXObject* parent) override;
    /// Enabled button: its onRClick; else 0.
    int OnRButtonDown(CXPoint point, int n, CXObject* parent) override;
    /// Enabled button: Force(true); 0.
    int OnLButtonDblClk(CXPoint point, int n, CXObject* parent) override;
    /// The hot spot's priority (as the base).
    int getPriority() override;
    /// Entry: the on-move face and sound, then onMove and onFocusOn (only the notifiers before the unit's first
    /// update); nothing while disabled, or the unit is inactive or dragging.
    int OnFocusOn(CXPoint point, int n, CXObject* parent) override;
    /// Exit: the pressed look and the on-move face end and the on-move sound stops (enabled, unit usable); the
    /// notifiers always hear onFocusOff.
    int OnFocusOff(CXPoint point, int n, CXObject* parent) override;

    /// The owning button.
    CButton* getButton() const { return m_button; }
    /// Whether the on-move sound was played since the last exit.
    bool wasOnMoveSoundPlayed() const { return m_onMoveSoundPlayed; }

private:
    // Whether the unit lets the hot spot act: none, or active and not dragging.
    bool unitUsable() const;

    CButton* m_button;
    bool m_onMoveSoundPlayed = false;
};
