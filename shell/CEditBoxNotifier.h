#pragma once

class CEditBox6;

// Receives the events of an edit box (its notify codes 1 to 5, in this
// order); each operation gets the sending edit box and is empty by default.
class CEditBoxNotifier {
public:
    CEditBoxNotifier() = default;
    CEditBoxNotifier(const CEditBoxNotifier&) {}
    /// Assignment copies nothing.
    CEditBoxNotifier& operator=(const CEditBoxNotifier&) { return *this; }
    virtual ~CEditBoxNotifier() = default;

    /// The edit box got the input focus.
    virtual void onFocusOn(CEditBox6* box) {}
    /// The edit box lost the input focus.
    virtual void onFocusOff(CEditBox6* box) {}
    /// The edit box's text changed.
    virtual void onChanged(CEditBox6* box) {}
    /// Enter was pressed in the edit box.
    virtual void onEnter(CEditBox6* box) {}
    /// Escape was pressed in the edit box.
    virtual void onEsc(CEditBox6* box) {}
};
