#pragma once
#include "core/CXObject.h"
#include "graphics/CRefreshScreen.h"

class CColor;
class CGraphicsObject;
class CRefreshRegion;
class CWindow;

// Paints the background into the dirty rectangles before the objects are
// drawn: one colour, a picture, or a surface of its own. The background's
// position is the scroll offset (the screen's (0, 0) shows the background
// pixel there); a background larger than the screen wraps at its edges.
// Scroll modes: 0 none, 1 horizontal, 2 vertical, 3 both. Main thread only.
class CRefreshScreen::CBackgroundManager : public CXObject {
public:
    /// No background, scroll mode 3.
    CBackgroundManager(CWindow* window, CRefreshScreen* screen);
    /// Deletes the background surface.
    ~CBackgroundManager() override;
    CBackgroundManager(const CBackgroundManager&) = delete;
    CBackgroundManager& operator=(const CBackgroundManager&) = delete;

    /// A background of the screen's size filled with the colour (null: red 7, green 7, blue 7); mode 0.
    void SetBackground(CColor* colour);
    /// A background of the object's size with the object drawn into it (null: no background); the object
    /// stays the caller's.
    void SetBackground(CGraphicsObject* object);
    /// Takes the surface as background (owned from now on; null: no background).
    void setBackground(CGraphicsObject* surface);
    /// Paints the background into every entry of the region on the destination.
    void Redraw(CGraphicsObject* destination, CRefreshRegion* region);

    /// The background surface, null without one.
    CGraphicsObject* getBackground() const { return m_background; }
    /// The scroll mode.
    int getScrollMode() const { return m_scrollMode; }

private:
    // Picks the scroll mode from the background and screen sizes.
    void checkScrollMode();
    // Deletes the background surface.
    void dropBackground();
    // Copies the piece of the background (its coordinates) to (x, y) of the destination; pieces without width
    // or height, and the parts outside either object, are skipped.
    void blt(CGraphicsObject* destination, int x, int y, CXRect piece);
    // Mode 3 with the screen running past an edge of the background: the rectangle is painted in up to four
    // pieces, wrapping in both directions.
    void paintWrapped(CGraphicsObject* destination, const CXRect& r, int ox, int oy, int iw, int ih);

    CGraphicsObject* m_background = nullptr;
    CRefreshScreen* m_screen;
    CWindow* m_window;
    int m_scrollMode = 3;
};
