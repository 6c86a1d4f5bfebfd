#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"
#include "script/CMC_Object.h"
#include "shell/CMouseListener.h"

class CMC_ObjectsContainer;
class CMElement;
class CWindow;

// MOUSE (type 100): the window's pointer as script events. Moves fire
// "ONMOVE"; presses and releases fire "ONCLICK^<button>" ("LEFT", "MIDDLE",
// "RIGHT") and, when that is not bound, "ONCLICK" (likewise "ONRELEASE");
// double clicks fire "ONDBLCLICK". A disabled object fires nothing; with
// its signals off only "ONMOVE" fires; with an active rectangle of non-zero
// size only points inside it fire. The object keeps the latest cursor
// position and the point of the latest left press, never consumes an event
// and adds bindings beside the ones already made. It is one of the window's
// mouse listeners (priority LISTENER_PRIORITY) from construction to
// destruction.
//
// The cursor confinement is shared by every MOUSE: a rectangle in screen
// coordinates that the window lifts while the application is inactive and
// applies again when it comes back (through CMC_MouseClipper), and that
// unloading a scene forgets.
class CMC_Mouse : public CMC_Object, public CMouseListener {
public:
    /// The script type number.
    static constexpr int TYPE = 100;
    /// The priority of every MOUSE among the window's mouse listeners.
    static constexpr int LISTENER_PRIORITY = 100002;

    /// An empty MOUSE named "MOUSE" (the binary form then reads its head); registers as mouse listener.
    explicit CMC_Mouse(CMC_ObjectsContainer* container);
    /// Made from a definition element, named after it; binds the element's events last.
    CMC_Mouse(CMC_ObjectsContainer* container, CMElement* element);
    /// Leaves the window's mouse listeners (the confinement, the cursor and the window's mouse input stay).
    ~CMC_Mouse() override;

    /// Leaves the window's mouse listeners (nothing reaches its events any more), then the common done.
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONMOVE", "ONCLICK", "ONRELEASE", "ONDBLCLICK".
    CXString** getBehavioursList() override;
    /// A move at p, or at position + p when relative, as if the window had delivered it.
    virtual bool onMouseMove(CXPoint p, bool relative);
    /// Confines the system cursor to the rectangle of the window's client coordinates.
    virtual void setClipRect(int left, int top, int right, int bottom);
    /// Only points inside the rectangle fire events (a rectangle of zero width or height: every point).
    virtual void setActiveRect(const CXRect& rect) { m_activeRect = rect; }

    /// Records the position; fires "ONMOVE" inside the active rectangle. False.
    bool onMouseMove(CXPoint p) override;
    /// Records the button (and a left press's point); fires the click events. False.
    bool onClick(int button, CXPoint p) override;
    /// Records the button; fires the release events. False.
    bool onRelease(int button, CXPoint p) override;
    /// Fires "ONDBLCLICK" inside the active rectangle. False.
    bool onDblClick(CXPoint p) override;
    using CMouseListener::onClick;
    using CMouseListener::onRelease;

    /// Shows the system cursor unless this object shows it already.
    void show();
    /// Hides the system cursor unless this object hid it already.
    void hide();
    /// The object and the window's mouse input on; the window's main cursor.
    void enable();
    /// The object and the window's mouse input off; the window's wait cursor.
    void disable();
    /// Events of presses, releases and double clicks on.
    void enableSignal() { m_signalsEnabled = true; }
    /// Events of presses, releases and double clicks off ("ONMOVE" still fires).
    void disableSignal() { m_signalsEnabled = false; }
    /// The window's cursor by name, exact case: "ARROW" main, "WAIT" wait, "ACTIVE" active; else nothing.
    void set(const CXString& name);
    /// The same by number: 1 main, 2 wait, 3 active; else nothing.
    void set(int number);
    /// The position becomes (x, y) and the system cursor goes there; no event.
    void setPosition(int x, int y);
    /// setPosition with the position plus the offset.
    void move(CXPoint offset) { setPosition(m_position.x + offset.x, m_position.y + offset.y); }

    /// The latest known cursor position.
    CXPoint getPosition() const { return m_position; }
    /// The point of the latest left press that reached the object ((0, 0) before any).
    CXPoint getLastClickPosition() const { return m_lastClick; }
    /// The button of the latest press or release that reached the object (-1 before any).
    int getLastButton() const { return m_lastButton; }
    /// Whether the object is enabled.
    bool isEnabled() const { return m_enabled; }
    /// The active rectangle.
    const CXRect& getActiveRect() const { return m_activeRect; }

    /// Applies the stored confinement again when it has a non-zero size, else releases it.
    static void restore();
    /// Releases the confinement; with forget also clears the stored rectangle.
    static void reset(bool forget);
    /// The stored confinement in screen coordinates.
    static CXRect getClipRect() { return s_clipRect; }
    /// Whether the system cursor is confined now.
    static bool isConfined() { return s_confined; }
    /// "LEFT", "MIDDLE", "RIGHT" for 0, 1, 2; the empty text otherwise.
    static CXString getButton(int button);

private:
    // The fixed part both constructors share: the position from the cursor, listener registration.
    void setUp(CMC_ObjectsContainer* container);
    // Whether the point passes the active rectangle.
    bool inActiveRect(CXPoint p) const;
    // Fires event + "^" + the button's name, else the event itself, when allowed.
    void buttonEvent(const char* event, int button, CXPoint p);
    // The screen position of the window's client area as the refresh screen holds it.
    static CXPoint screenOffset(CWindow* window);
    // Confines the cursor of the window to the stored rectangle (client coordinates by the offset).
    static void confine(CWindow* window);

    CWindow* m_window = nullptr;
    bool m_enabled = true;
    bool m_signalsEnabled = true;
    CXPoint m_position{0, 0};
    CXPoint m_lastClick{0, 0};
    bool m_cursorShown = true;
    CXRect m_activeRect{0, 0, 0, 0};
    int m_lastButton = -1;

    static CXRect s_clipRect;
    static CWindow* s_clipWindow;  // the window of the latest confinement, while a MOUSE lives
    static bool s_confined;
    static int s_live;             // MOUSE objects alive
};
