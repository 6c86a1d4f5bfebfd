#pragma once

class CScreenItem;

// An edit box as the scene unit sees it: the unit makes it (through the
// edit-box maker the controls register), keeps it in its list and moves the
// input focus between boxes. The box belongs to whoever asked the unit for
// it (a script EDITBOX, a multi-line text), which deletes it; the unit only
// takes boxes out of its list.
class CEditBoxIfc {
public:
    virtual ~CEditBoxIfc() = default;
    /// Takes (true) or gives up (false) the input focus.
    virtual void activate(bool active) = 0;
    /// Whether the box takes the focus when the keyboard moves between boxes.
    virtual bool isEnabled() = 0;
    /// The caret to show while the box has the focus (null: none; not owned, watched by the box).
    virtual void setCursor(CScreenItem* caret) = 0;
    /// The unit has taken the box out of its list for good (its scene ended, or the unit goes): the box
    /// asks the unit for nothing any more. Nothing by default.
    virtual void leaveUnit() {}
};
