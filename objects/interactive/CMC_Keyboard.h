#pragma once
#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "shell/CKeyListener.h"

#include <deque>

class CMC_ObjectsContainer;
class CMElement;
class CWindow;

// KEYBOARD (type 101): the window's key presses, releases and characters as
// script events. A press fires "ONKEYDOWN^" + the key's name (see
// getKeySignal), and "ONKEYDOWN" when that is not bound; a release likewise
// with "ONKEYUP"; a character fires "ONCHAR^" + the character (its 8-bit
// code-page byte), else "ONCHAR". An event kind without any binding is not
// looked at, and a disabled object fires nothing. The latest key is the
// name or character of the latest event the object fired. The object is
// always named "KEYBOARD" and adds bindings to the ones already made instead
// of replacing them. It is one of the window's key listeners from
// construction to destruction.
class CMC_Keyboard : public CMC_Object, public CKeyListener {
public:
    /// The script type number.
    static constexpr int TYPE = 101;

    /// An empty KEYBOARD of the container (the binary form then reads its head); registers as key listener.
    explicit CMC_Keyboard(CMC_ObjectsContainer* container);
    /// Made from a definition element (its name is not used); binds the element's events last.
    CMC_Keyboard(CMC_ObjectsContainer* container, CMElement* element);
    /// Leaves the window's key listeners and drops the texts still queued.
    ~CMC_Keyboard() override;

    /// Leaves the window's key listeners (nothing reaches its events any more), then the common done.
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONCHAR", "ONKEYDOWN", "ONKEYUP".
    CXString** getBehavioursList() override;
    /// A copy of the latest key text.
    virtual CXString getLatestKey();
    /// The latest-keys queue, oldest first (GETLATESTKEYS takes its texts out).
    virtual std::deque<CXString>& getLatestKeys();

    /// A key went down: the named and then the generic "ONKEYDOWN" (see the class comment).
    void onKeyDown(int key) override;
    /// A key went up: the named and then the generic "ONKEYUP".
    void onKeyUp(int key) override;
    /// A character: "ONCHAR^" + the character, then the generic "ONCHAR".
    void onChar(unsigned char character) override;

    /// Turns event firing (and the named ISKEYDOWN) on.
    void enable() { m_enabled = true; }
    /// Turns it off: no events, the latest key stays.
    void disable() { m_enabled = false; }
    /// Whether the object is enabled.
    bool isEnabled() const { return m_enabled; }

    /// The name of a DirectInput key code ("ESC", "A", "F1", "LEFT", ...); the empty text for keys
    /// without one (keypad digits have the names of the main row's digits).
    static CXString getKeySignal(int key);

private:
    // Registers the listener part with the container's window and sets the object's fixed part.
    void setUp(CMC_ObjectsContainer* container);
    // The key-event steps shared by press and release under the event name.
    void keyEvent(const char* event, int key);
    // Whether the object is enabled and has a binding of the event (its generic or named forms).
    bool listensTo(const char* event);

    CXString m_latestKey;
    bool m_enabled = true;
    std::deque<CXString> m_latestKeys;
    CWindow* m_window = nullptr;
};
