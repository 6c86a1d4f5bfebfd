#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXSize.h"

#include <cstdint>

class CCollisionInspectorIfc;
class CScreenItem;
class CColor;
class CGraphicsObject;
class CWindow;
class CXObject;
class CXString;

namespace platform {
class Window;
}

// The screen as the window sees it. The window (shell) repaints and shows
// the frame without knowing the graphics classes that do the work: graphics
// implements these interfaces and registers a CScreenFactory with the window
// (CWindow::setScreenFactory); CreateSurface and SetDisplayMode make the
// display and the refresh screen through it, and Redraw calls them.
//
//  - CDisplayIfc: the display (CSurface with the screen object it shows).
//  - CScreenIfc: the refresh screen (CRefreshScreen) that repaints the dirty
//    area into the screen object and keeps the dirty-rectangle list.
//  - CSecondaryDisplayIfc: the delayed copy of the picture in a second window
//    (CSecondaryDisplay), fed by the display's copies.
//
// Main thread only.

/// The display: the screen object (the 16-bit surface the frame is drawn into) and the system window it is
/// shown in.
class CDisplayIfc {
public:
    virtual ~CDisplayIfc() = default;
    /// The set-up result: 0 when the display works, else the error code the window takes.
    virtual int getDisplayResult() const = 0;
    /// The bits per pixel the engine draws with (16).
    virtual int getDisplayBpp() const = 0;
    /// The screen object's size in pixels.
    virtual CXSize getDisplaySize() const = 0;
    /// The screen object (a CDirectDrawSurface), owned by the display; null when the set-up failed.
    virtual CXObject* getScreenObject() = 0;
    /// Whether a frame is shown whole (page flipping) rather than by its dirty rectangles.
    virtual bool isFlippingEnabled() const = 0;
    /// Shows the whole frame of the screen object (page flipping).
    virtual void flipFrame() = 0;
    /// Copies the rectangle of the screen object (already clipped to it) to the window at the same place.
    virtual void copyRect(const CXRect& rect) = 0;
    /// Shows what copyRect copied since the last call (nothing when nothing was copied).
    virtual void presentCopies() = 0;
    /// Counts a frame just repainted and writes "FPS: n" over the window's picture (n: the frames counted
    /// in the last whole second), shown with that frame (the development edition's redraw calls it);
    /// nothing by default.
    virtual void showFrameRate() {}
    /// Without a frame: when a whole second went by since the last frame counted, that second had none and
    /// the text says "FPS: 0", shown at once; whether the text changed (false by default).
    virtual bool refreshFrameRate() { return false; }
    /// Shows a frame when something drawn over the picture (a menu bar) asks for one, though the picture
    /// stands still; nothing by default.
    virtual void presentOverlay() {}
};

/// The refresh screen: paints the graphics objects on screen into the screen object and keeps the dirty
/// rectangles (CRefreshScreen implements it).
class CScreenIfc {
public:
    virtual ~CScreenIfc() = default;
    /// Repaints the dirty area into the display's screen object; true when the screen object changed;
    /// sets repaintAll when the next frame must repaint everything.
    virtual bool redrawScreen(CDisplayIfc* display, bool& repaintAll) = 0;
    /// The number of entries in the dirty-rectangle list.
    virtual int getDirtyCount() = 0;
    /// Entry i of the dirty-rectangle list (0 <= i < getDirtyCount); null stands for the whole refresh screen.
    virtual const CXRect* getDirtyRect(int i) = 0;
    /// Empties the dirty-rectangle list.
    virtual void clearDirty() = 0;
    /// Marks the whole refresh screen dirty.
    virtual void invalidateScreen() = 0;
    /// Marks the rectangle dirty (null: the whole refresh screen).
    virtual void invalidateScreen(const CXRect* rect) = 0;
    /// The refresh screen's size in pixels.
    virtual CXSize getScreenSize() = 0;
    /// Places the refresh screen (the client area's top-left corner on the desktop in window mode).
    virtual void setScreenPosition(CXPoint point) = 0;
    /// The application lost the focus.
    virtual void onFocusOff() = 0;
    /// The application got the focus back.
    virtual void onFocusOn() = 0;
    /// Shows the picture file as the background (an empty name: a plain background); nothing by default.
    virtual void showBackground(const CXString& fileName) {}
    /// Takes the background away and frees the picture loaded for it; nothing by default.
    virtual void dropBackground() {}
    /// Queues the item (a graphics object) to be drawn at the priority; an item already queued keeps its
    /// place; nothing by default.
    virtual void putItem(CScreenItem* item, int priority) {}
    /// Marks the graphics object's place dirty; nothing by default.
    virtual void invalidateObject(CGraphicsObject* object) {}
    /// The background becomes the graphics object (not owned; null: none); nothing by default.
    virtual void setBackgroundObject(CGraphicsObject* object) {}
    /// The background becomes the colour (null: the default dark one); nothing by default.
    virtual void setBackgroundColour(CColor* colour) {}
};

/// The second window that shows the game's picture with a delay (CSecondaryDisplay implements it): the display
/// hands it every rectangle it copies to the game window, and the frame lets it show what has become due.
class CSecondaryDisplayIfc {
public:
    /// What msUntilDue gives when nothing falls due by time alone.
    static constexpr uint32_t NOTHING_DUE = 0xFFFFFFFFu;
    virtual ~CSecondaryDisplayIfc() = default;
    /// Once per frame: shows in the second window the copies that have become due, oldest first; presents
    /// the second window only when it shows something new.
    virtual void redraw() = 0;
    /// In place of redraw while the game stands still: shows the second window's picture again when the system
    /// says the window lost it (uncovered, shown, restored), and nothing else.
    virtual void restore() = 0;
    /// Milliseconds from now until a kept copy falls due (0: one is due now); NOTHING_DUE when only newer
    /// copies can make one due.
    virtual uint32_t msUntilDue() const = 0;
};

/// Makes the display and the refresh screen for the window (graphics registers one with CWindow).
class CScreenFactory {
public:
    virtual ~CScreenFactory() = default;
    /// Window mode: a display of the screen size in the window's system window (never null; check its result).
    virtual CDisplayIfc* createWindowDisplay(CWindow* window, CXSize size) = 0;
    /// Full screen: a display of the size; writes the bits per pixel it shows back into bpp (never null;
    /// check its result).
    virtual CDisplayIfc* createFullScreenDisplay(CWindow* window, CXSize size, int& bpp, bool pageFlipping) = 0;
    /// The refresh screen drawing into the display's screen object.
    virtual CScreenIfc* createRefreshScreen(CWindow* window, CDisplayIfc* display) = 0;
    /// The delayed second display of a window-mode display in the second window, its copies waiting delay
    /// milliseconds (the window owns it and deletes it after the display); none by default.
    virtual CSecondaryDisplayIfc* createSecondaryDisplay(CWindow* window, CDisplayIfc* display,
                                                         platform::Window* secondWindow, int delay) {
        return nullptr;
    }
    /// The window's collision inspector (the window owns it); none by default.
    virtual CCollisionInspectorIfc* createCollisionInspector(CWindow* window) { return nullptr; }

};
