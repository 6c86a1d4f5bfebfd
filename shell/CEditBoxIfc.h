#pragma once

class CScreenItem;

// An edit box as the scene unit sees it: the unit makes it (through the
// edit-box maker the controls register), keeps it in its list, moves the
// input focus between boxes and deletes it.
class CEditBoxIfc {
public:
    virtual ~CEditBoxIfc() = default;
    /// Takes (true) or gives up (false) the input focus.
    virtual void activate(bool active) = 0;
    /// Whether the box takes the focus when the keyboard moves between boxes.
    virtual bool isEnabled() = 0;
    /// The caret to show while the box has the focus (null: none; not owned, watched by the box).
    virtual void setCursor(CScreenItem* caret) = 0;
};
