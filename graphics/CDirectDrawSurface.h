#pragma once
#include "graphics/CGraphicsObject.h"

#include <vector>

namespace platform {
class Display;
}

// A graphics object whose pixels live in display memory: the screen object
// wraps the display's own screen (so what is drawn into it is what the
// display shows), other surfaces (backgrounds, copies) hold memory of their
// own. The pixel data is never freed by the graphics object. Display memory
// is never lost on this platform, so there is nothing to restore; the
// restore object is only kept for those who set it. Main thread only.
class CDirectDrawSurface : public CGraphicsObject {
public:
    /// An empty surface: no size, no memory.
    explicit CDirectDrawSurface(CWindow* window);
    /// A surface of that size and bit depth wrapping the display's screen memory (which must be at least
    /// that large), or with memory of its own when display is null.
    CDirectDrawSurface(CWindow* window, platform::Display* display, CXSize size, int bpp);
    /// A surface of that size and bit depth with memory of its own, its viewport the whole surface.
    CDirectDrawSurface(CWindow* window, CXSize size, int bpp, bool videoMemory);
    /// Releases the surface's memory, then the graphics object.
    ~CDirectDrawSurface() override;

    /// Makes the surface's own memory (cleared) for its size and bit depth; videoMemory changes nothing here.
    virtual void create_surface(bool videoMemory);
    /// The pixel address, found again (with its pitch) when it was cleared.
    char* GetDataPtr() override;
    /// The display whose memory the surface wraps, or null.
    platform::Display* GetDirectDrawSurfaceInterface() const { return m_display; }
    /// Copies the source's rectangle (the whole source when null) to (x, y); a source narrower or lower than
    /// the rectangle is copied whole, centred in a rectangle of that size at this surface's origin. Clipped
    /// to this surface; both must have the same bit depth.
    void Blt(CDirectDrawSurface* source, int x, int y, CXRect* rect);
    /// Blt with the point's coordinates.
    void Blt(CDirectDrawSurface* source, CXPoint point, CXRect* rect) { Blt(source, point.x, point.y, rect); }
    /// Stretching copy of the source rectangle onto the destination rectangle (null: the whole surface),
    /// nearest pixel, clipped to this surface.
    void Blt(CDirectDrawSurface* source, CXRect* sourceRect, CXRect* destRect);
    /// Copies the whole surface into its destiny at its position, clipped to the destiny (the clipping
    /// rectangle is not consulted).
    void Redraw() override;
    /// Sets the object that repaints this surface's content (not owned).
    void applyToRestore(CGraphicsObject* object) { m_restore = object; }
    /// The object set by applyToRestore, or null.
    CGraphicsObject* getApplied() const { return m_restore; }

private:
    CGraphicsObject* m_restore = nullptr;
    platform::Display* m_display = nullptr;
    std::vector<char> m_memory;  // the surface's own pixels when it wraps no display
};
