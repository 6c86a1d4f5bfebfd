#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "shell/CScreenItem.h"

#include <vector>

class CMC_Button;
class CUnit6;
class CWindow;
class CXVector;

// A clickable region of the screen with a priority. Every hot spot of the
// process sits in one list; the window offers each mouse event first to the
// router OnMouseEvent, which finds the hot spot under the mouse (the highest
// priority within the priority window, the earliest registered among
// equals), tracks which hot spots the mouse is over (focus-on, focus-off),
// switches the window between its main and active cursor, and calls the hot
// spot's handlers. CHotSpot's own handlers do nothing; subclasses act.
//
// The area is the active rectangle (right and bottom edges excluded) or,
// while the rectangle is empty, a graphic's own hit test; with a graphic the
// priority is the graphic's drawing priority on the refresh screen. The hot
// spot watches its graphic and forgets it when it is destroyed.
class CHotSpot : public CXObject, public CScreenItemWatcher {
public:
    /// Event codes of OnMouseEvent.
    static constexpr int MOVE = 0x01;
    static constexpr int LEFT_PRESS = 0x02;
    static constexpr int LEFT_RELEASE = 0x04;
    static constexpr int RIGHT_PRESS = 0x08;
    static constexpr int RIGHT_RELEASE = 0x10;
    static constexpr int MIDDLE_PRESS = 0x20;
    static constexpr int MIDDLE_RELEASE = 0x40;
    static constexpr int LEFT_DOUBLE_CLICK = 0x41;

    /// An enabled hot spot with an empty area, id -1 and priority 0, entered in the list; the first window
    /// given to a hot spot becomes the one used for cursors.
    explicit CHotSpot(CWindow* window);
    /// The same, keeping the event code and number for the owner.
    CHotSpot(CWindow* window, int eventCode, int number);
    /// The same, also keeping the script button (not owned, may be null); entered in the list only when the
    /// parent hot spot is null (which is not stored).
    CHotSpot(CWindow* window, CHotSpot* parentHotSpot, int eventCode, int number, CMC_Button* scriptButton);
    /// Leaves the list.
    ~CHotSpot() override;
    CHotSpot(const CHotSpot&) = delete;
    CHotSpot& operator=(const CHotSpot&) = delete;

    // Handlers the router calls with the point, its int and the parent; each answers 0 here (above 0: taken).
    /// The mouse moves over the hot spot.
    virtual int OnMouseMove(CXPoint point, int n, CXObject* parent);
    /// A left press on the hot spot.
    virtual int OnLButtonDown(CXPoint point, int n, CXObject* parent);
    /// A left release on the hot spot.
    virtual int OnLButtonUp(CXPoint point, int n, CXObject* parent);
    /// A right press on the hot spot.
    virtual int OnRButtonDown(CXPoint point, int n, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnRButtonUp(CXPoint point, int n, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnMButtonDown(CXPoint point, int n, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnMButtonUp(CXPoint point, int n, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnLButtonDblClk(CXPoint point, int n, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnKeyDown(int key, int data, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnKeyUp(int key, int data, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnChar(int character, int data, CXObject* parent);
    /// Sets the priority field.
    virtual void setPriority(int priority);
    /// With a graphic its drawing priority on the refresh screen (-1 when not on it), else the priority field.
    virtual int getPriority();
    /// Never called by the router; 0.
    virtual int OnDrag(CXPoint point, int n, CXObject* parent);
    /// The mouse entered the hot spot.
    virtual int OnFocusOn(CXPoint point, int n, CXObject* parent);
    /// The mouse left the hot spot.
    virtual int OnFocusOff(CXPoint point, int n, CXObject* parent);
    /// Never called by the router; 0.
    virtual int OnKeyTyped(int key, CXObject* parent);

    /// Does nothing; 0.
    int Set(int, int, int) { return 0; }
    /// The graphic (may be null) gives the area; the rectangle is emptied; exact is handed to the graphic's
    /// hit test (true: its bounding box is enough). 0.
    int Set(CScreenItem* graphic, bool exact);
    /// The graphic that gives the area, or null.
    CScreenItem* getGraphic() const { return m_graphic; }
    /// The flag handed to the graphic's hit test.
    bool isExact() const { return m_exact; }
    /// The area becomes the rectangle and the graphic is dropped (the other two arguments are not used); 0.
    int SetActiveRect(const CXRect& rect, int eventCode, int number);
    /// The area.
    CXRect GetActiveRect() const { return m_activeRect; }
    /// Whether the hot spot is enabled and its rectangle (non-zero width and height) holds the point, or
    /// without such a rectangle whether its graphic is hit.
    bool TestHit(CXPoint point);
    /// Takes part in routing, or not.
    void Enable(bool on) { m_enabled = on; }
    /// Whether it takes part in routing.
    bool IsEnabled() const { return m_enabled; }
    /// Whether entering it shows the window's active cursor.
    void EnableCursor(bool on) { m_cursorEnabled = on; }
    /// Sets the free identifier.
    void SetID(int id) { m_id = id; }
    /// The free identifier.
    int GetID() const { return m_id; }
    /// Sets the owner passed to every handler (not owned).
    void SetParent(CXObject* parent) { m_parent = parent; }
    /// The owner passed to every handler.
    CXObject* GetParent() const { return m_parent; }
    /// Sets the scene unit; while it is inactive the hot spot takes no moves and left clicks (null: none).
    void setUnit(CUnit6* unit) { m_unit = unit; }
    /// The scene unit, or null.
    CUnit6* getUnit() const { return m_unit; }
    /// Stores the script button (not owned; its owner clears it before it goes).
    void setMCButton(CMC_Button* scriptButton) { m_scriptButton = scriptButton; }
    /// The script button, or null.
    CMC_Button* getMCButton() const { return m_scriptButton; }
    /// The graphic is being destroyed: the hot spot loses it (and with it its area).
    void onScreenItemGone(CScreenItem* item) override;
    /// Whether the mouse is over the hot spot (entered or pressed, and not left or released since).
    bool isMouseOver() const { return m_mouseOver; }
    /// The event code given to the constructor.
    int getEventCode() const { return m_eventCode; }
    /// The number given to the constructor.
    int getNumber() const { return m_number; }

    /// Sets the window for cursors (when none is set yet) and makes the list when it is missing.
    static void initialize(CWindow* window);
    /// Deletes the list (not the hot spots); a second call finds nothing to do.
    static void done();
    /// Enters the hot spot in the list; true.
    static bool add(CHotSpot* hotSpot);
    /// Takes the hot spot out of the list; true.
    static bool remove(CHotSpot* hotSpot);
    /// The lowest priority that takes moves and left clicks (initially 0).
    static void setMinPriority(int priority) { minPriority = priority; }
    /// The highest priority that takes moves and left clicks (initially 10000000).
    static void setMaxPriority(int priority) { maxPriority = priority; }
    /// The lowest priority that takes moves and left clicks.
    static int getMinPriority() { return minPriority; }
    /// The highest priority that takes moves and left clicks.
    static int getMaxPriority() { return maxPriority; }
    /// The list of every hot spot (null before the first hot spot or initialize, and after done).
    static CXVector* getList() { return pHSList; }

    /// Routes a mouse event (MOVE, LEFT_PRESS, LEFT_RELEASE, RIGHT_PRESS; other codes give 0) over the list;
    /// the handler's result (non-zero: taken).
    static int OnMouseEvent(int code, CXPoint point, int n);
    /// The hot spot that takes moves and left clicks at the point: enabled, hit, its unit (if any) active,
    /// its priority within the window and the highest of those, the earliest among equals; null for none.
    static CHotSpot* findAt(CXVector* list, CXPoint point);
    /// Move route: focus-off to the hot spots the point left, then move (and focus-on) to the one under it.
    static int OnMouseMove(CXVector* list, CXPoint point, int n, bool unused);
    /// Left-press route.
    static int OnLButtonDown(CXVector* list, CXPoint point, int n, bool unused);
    /// Left-release route.
    static int OnLButtonUp(CXVector* list, CXPoint point, int n, bool unused);
    /// Right-press route: every enabled hot spot hit, in list order, until one answers above 0.
    static int OnRButtonDown(CXVector* list, CXPoint point, int n, bool unused);
    /// No hot spot takes it; 0.
    static int OnRButtonUp(CXVector* list, CXPoint point, int n, bool unused);
    /// No hot spot takes it; 0.
    static int OnMButtonDown(CXVector* list, CXPoint point, int n, bool unused);
    /// No hot spot takes it; 0.
    static int OnMButtonUp(CXVector* list, CXPoint point, int n, bool unused);
    /// No hot spot takes it; 0.
    static int OnLButtonDblClk(CXVector* list, CXPoint point, int n, bool unused);
    /// Key route of the window; no hot spot takes keys: 0.
    static int OnKeyDown(int key, int data);
    /// Key route of the window; no hot spot takes keys: 0.
    static int OnKeyUp(int key, int data);
    /// Key route of the window; no hot spot takes characters: 0.
    static int OnChar(int character, int data);

private:
    // Sets up the static list and window and enters the hot spot.
    void enter(CWindow* window);
    // Whether the priority lies within the priority window.
    static bool inPriorityWindow(int priority);
    // A hot spot as a route saw it when it began: a handler may destroy hot spots (and make new ones,
    // perhaps at the same address) while the route walks its copy.
    struct Seen {
        CHotSpot* hotSpot;
        unsigned serial;
        unsigned listChanges;  // the list's changes when the route began
    };
    // Whether the hot spot the route saw is still in the list.
    static bool isListed(CXVector* list, const Seen& seen);
    // A copy of the list's hot spots, for a route to walk.
    static std::vector<Seen> snapshot(CXVector* list);

    CXObject* m_parent = nullptr;
    int m_id = -1;
    CXRect m_activeRect;
    int m_eventCode = 0;
    int m_number = 0;
    bool m_enabled = true;
    bool m_cursorEnabled = true;
    bool m_mouseOver = false;
    CUnit6* m_unit = nullptr;
    int m_priority = 0;
    CMC_Button* m_scriptButton = nullptr;
    CScreenItem* m_graphic = nullptr;  // watched: cleared when it is destroyed
    bool m_exact = false;
    unsigned m_serial;  // tells this hot spot from a later one at the same address

    static unsigned s_serials;
    static unsigned s_listChanges;  // counts additions to and removals from the list
    static CXVector* pHSList;
    static CWindow* m_pWindow;
    static int minPriority;
    static int maxPriority;
};
