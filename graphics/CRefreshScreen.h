#pragma once
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"
#include "shell/CScreenIfc.h"

#include <cstdint>
#include <vector>

class CCanvasObserver;
class CImageFile;
class CRefreshRegion;
class CUnit6;
class CValidationQuene;

// The screen canvas: the graphics objects on screen in ascending priority,
// the dirty rectangles of the frame, and the background painted under them.
// Each frame repaints only the dirty area into a destination (the display's
// screen object, or a back buffer of its own). Objects join with put or <<,
// leave with >> (their destruction does it for them). Main thread only.
class CRefreshScreen : public CGraphicsObject, public CScreenIfc {
public:
    class CBackgroundManager;

    /// A refresh screen of the window's screen size at 16 bits per pixel; local: with a back buffer of its own.
    CRefreshScreen(CWindow* window, bool local);
    /// A refresh screen of the size and bit depth; local: with a back buffer of its own.
    CRefreshScreen(CWindow* window, CXSize size, int bpp, bool local);
    /// Clears the background, then deletes what it owns (never the queued objects or the observers).
    ~CRefreshScreen() override;
    CRefreshScreen(const CRefreshScreen&) = delete;
    CRefreshScreen& operator=(const CRefreshScreen&) = delete;

    // ----- queue and priorities
    /// Queues the object with the priority, makes this its canvas and invalidates it (null or already queued:
    /// nothing).
    void put(CGraphicsObject* object, int priority);
    /// put with priority 0.
    CRefreshScreen& operator<<(CGraphicsObject* object);
    /// Takes the object off the queue; nothing is repainted and its canvas stays.
    CRefreshScreen& operator>>(CGraphicsObject* object);
    /// Queues a queued object again with the new priority (after those of equal priority; flags reset).
    void SetPriority(CGraphicsObject* object, int priority);
    /// The object's priority, -1 when it is not queued.
    int GetPriority(CGraphicsObject* object);
    /// The object's position in the queue, -1 when absent.
    int getIndex(CGraphicsObject* object);
    /// Null object: sets the screen flags; else stores the flags in its element (false when not queued).
    bool SetFlags(CGraphicsObject* object, int flags);
    /// The element's flags, 0 when absent.
    int GetFlags(CGraphicsObject* object);
    using CGraphicsObject::GetFlags;
    using CGraphicsObject::SetFlags;
    /// Takes every object off the queue.
    void Empty();
    /// Shows or hides every queued object.
    void Visible(bool visible) override;

    // ----- invalidation
    /// Marks a visible queued object's bounding box dirty.
    void Invalidate(CGraphicsObject* object);
    /// Marks the rectangle's part on the screen dirty; null: the whole screen.
    void Invalidate(CXRect* rect) override;
    using CGraphicsObject::Invalidate;
    /// Empties the dirty-rectangle list.
    void validate();

    // ----- repainting
    /// The frame's repaint into the destination (the surface argument is unused); returns whether the dirty
    /// list held rectangles; sets *initialUpdate when the default unit made its initial update.
    bool Redraw(CGraphicsObject* destination, void* surface, bool* initialUpdate);
    /// With a back buffer of its own, repaints into it; otherwise nothing.
    void Redraw() override;
    /// The topmost queued object at the point within the priorities (negative bound: none).
    virtual CGraphicsObject* getGraphicsAt(int x, int y, bool visibleOnly, int minPriority, int maxPriority,
                                           bool ignoreAlpha);
    /// Saves the last repaint's destination under the name (nothing before a repaint); returns an error code.
    int Save(CXString name, _compression compression) override;
    using CGraphicsObject::Save;
    /// With notify on, tells the observers onFocusOn.
    void onFocusOn() override;
    /// With notify on, tells the observers onFocusOff.
    void onFocusOff() override;

    // ----- background
    /// The background surface (null without one).
    CGraphicsObject* getBackgroundIfc();
    /// Paints the object as background (null: none); the object stays the caller's.
    void SetBackground(CGraphicsObject* object);
    /// A background of one colour (null: red 7, green 7, blue 7).
    void SetBackground(CColor* colour);
    /// Takes the surface as background (owned from now on).
    void setBackground(CGraphicsObject* surface);
    /// Loads the picture file and, when it loaded without error, makes it the background (kept until flush).
    void SetBackground(CXString fileName);
    /// Deletes the picture kept by SetBackground with a file name.
    void flush();

    // ----- observers and state
    /// Adds a canvas observer.
    void addNotifier(CCanvasObserver* observer);
    /// Removes a canvas observer.
    void removeNotifier(CCanvasObserver* observer);
    /// Whether observers hear of repaints and focus changes.
    void enableNotifyFlag(bool notify) { m_notify = notify; }
    /// The dirty-rectangle list.
    CRefreshRegion* getRefreshList() { return m_region; }
    /// The number of repaints so far.
    uint32_t getRefreshCounter() const { return m_refreshCounter; }
    /// True for the first call in each repaint and false for the others until the next one: the masked
    /// objects drawn in one repaint let only the first of them make its source recompose.
    bool takeRecomposeTurn();
    /// What the last repaint drew into (null before the first one).
    CGraphicsObject* getLastDestination() const { return m_currentDestination; }
    /// Whether a repaint is under way (its observers are being told, or the queue drawn).
    bool isRepainting() const { return m_repainting; }
    /// The back buffer of its own (null when not local).
    CGraphicsObject* GetLocalDestiny() { return m_localBack; }
    /// The screen flags (value 2: the destination is turned grey after each repaint).
    uint32_t getScreenFlags() const { return m_screenFlags; }
    /// The queue (read only for callers; the refresh screen changes it).
    CValidationQuene* getQueue() { return m_queue; }

    /// The capture surface: no capture source is ever attached, so this is the surface made before (none).
    CGraphicsObject* _catch();
    /// Deletes the capture surface.
    void _release();

    /// Where the default scene unit comes from (set by the layer that knows the scenes; null: no unit).
    static void setDefUnitSource(CUnit6* (*source)());

    // ----- as the window's screen
    bool redrawScreen(CDisplayIfc* display, bool& repaintAll) override;
    int getDirtyCount() override;
    const CXRect* getDirtyRect(int i) override;
    void clearDirty() override;
    void invalidateScreen() override;
    void invalidateScreen(const CXRect* rect) override;
    CXSize getScreenSize() override;
    void setScreenPosition(CXPoint point) override;
    /// SetBackground with the file name; an empty name: SetBackground with no colour.
    void showBackground(const CXString& fileName) override;
    /// flush, then SetBackground with no graphics object.
    void dropBackground() override;
    /// put of the item when it is a graphics object.
    void putItem(CScreenItem* item, int priority) override;
    /// Invalidate with the object.
    void invalidateObject(CGraphicsObject* object) override { Invalidate(object); }
    /// SetBackground with the object.
    void setBackgroundObject(CGraphicsObject* object) override { SetBackground(object); }
    /// SetBackground with the colour.
    void setBackgroundColour(CColor* colour) override { SetBackground(colour); }

    // ----- as the canvas of its objects
    /// A queued object is being destroyed: it leaves the queue.
    void onDestroy(CGraphicsObject* source) override;

private:
    // Tells every observer, in registration order: 0 onInitialUpdate, 5 onInitialUpdated, 1 onUpdate,
    // 2 onUpdated, 3 onFocusOn, 4 onFocusOff.
    void notify(int code);
    // Repaints the dirty area into the destination; returns whether the list held rectangles.
    bool __redraw(CGraphicsObject* destination);

    CGraphicsObject* m_currentDestination = nullptr;
    CGraphicsObject* m_capture = nullptr;         // owned; stays null while nothing attaches a capture source
    uint32_t m_screenFlags = 0;
    bool m_local = false;
    uint32_t m_refreshCounter = 0;
    uint32_t m_recomposeTurn = 0;                 // the repaint whose recompose turn was taken
    bool m_recomposeTaken = false;                // whether any turn was taken yet
    CGraphicsObject* m_localBack = nullptr;
    CRefreshRegion* m_region = nullptr;
    std::vector<CCanvasObserver*>* m_observers = nullptr;
    CImageFile* m_backgroundImage = nullptr;      // holds the picture loaded by SetBackground(CXString)
    bool m_notify = false;
    bool m_repainting = false;                    // inside __redraw
    CBackgroundManager* m_background = nullptr;
    CValidationQuene* m_queue = nullptr;

    static CUnit6* (*s_defUnitSource)();
};
