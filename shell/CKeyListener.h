#pragma once

class CWindow;

// Receives the window's key events: key codes are DirectInput key codes
// (0 to 255), characters 8-bit characters of the Windows code page. Every
// operation is empty by default.
//
// A listener registered with a window leaves the window's list when it is
// destroyed, so the window never keeps a listener that no longer exists.
class CKeyListener {
public:
    CKeyListener() = default;
    /// A copy is a new listener: it is registered nowhere.
    CKeyListener(const CKeyListener&) {}
    /// Assignment copies nothing (the registration stays as it is).
    CKeyListener& operator=(const CKeyListener&) { return *this; }
    /// Leaves the key listeners of the window it is registered with (every place it holds there).
    virtual ~CKeyListener();

    /// A key went up.
    virtual void onKeyUp(int key) {}
    /// A key went down (or repeats while held).
    virtual void onKeyDown(int key) {}
    /// A key gave a character.
    virtual void onChar(unsigned char character) {}

private:
    friend class CWindow;
    CWindow* m_keyWindow = nullptr;  // the window whose list holds this listener, or null
    unsigned m_keySerial = 0;        // the window's number of the latest registration
};
