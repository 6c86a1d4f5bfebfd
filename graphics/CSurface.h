#pragma once
#include "core/CXObject.h"
#include "core/CXSize.h"
#include "platform/Display.h"
#include "shell/CScreenIfc.h"

#include <cstdint>

class CDirectDrawSurface;
class CSecondaryDisplay;
class CWindow;

namespace platform {
class Window;
}

// The display: a 16-bit 5-6-5 screen in memory shown in the game's system
// window (platform::Display), with the screen object that wraps that memory.
// In window mode the frame's dirty rectangles are copied to the window; in
// full screen with page flipping the whole frame is shown. The engine draws
// with 16 bits per pixel in both. The class also holds the shared table that
// turns a 5-6-5 pixel into a 32-bit 0x00RRGGBB pixel for the 32-bit pixel
// routines of CGraphicsObject. Main thread only.
class CSurface : public CXObject, public CDisplayIfc {
public:
    /// Full screen of that size in the window (null: in memory only): the bits per pixel become 16 and are
    /// written back; page flipping shows whole frames. The result is 0, or -998 when the display cannot be
    /// made.
    CSurface(CWindow* owner, CXSize& size, int& bpp, platform::Window* window, bool pageFlipping);
    /// Window mode: a display of that size in the window (null: in memory only); dirty rectangles are
    /// copied. The result is 0 or -998.
    CSurface(CWindow* owner, platform::Window* window, CXSize size);
    /// Deletes the screen object, then closes the display; frees the shared conversion table and the graphics'
    /// shared alpha table (CGraphicsObject::ReleaseGraphics: the window releases its graphics by deleting it).
    ~CSurface() override;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    /// Makes the 5-6-5 → xRGB table when it does not exist yet.
    static void prepareBppConversionTable();
    /// The table (65536 entries), or null before prepareBppConversionTable.
    static const uint32_t* getBppConversionTable();
    /// Entry p of the table, computed: red to bits 19-23, green to bits 10-15,
    /// blue to bits 3-7, the low bits of each byte 0.
    static constexpr uint32_t convert565(uint32_t p) {
        return ((((p & 0xF800u) << 3) | (p & 0x07E0u)) << 2 | (p & 0x001Fu)) << 3;
    }

    /// The screen width.
    int Width() const { return m_width; }
    /// The screen size.
    CXSize GetScreenSize() const { return CXSize(m_width, m_height); }
    /// The bits per pixel (16).
    int GetBPP() const { return m_bpp; }
    /// Whether whole frames are shown (full screen with page flipping).
    bool IsFlippingEnabled() const { return m_flipping; }
    /// The display (its memory is the screen object's pixels).
    platform::Display* GetBackBufferInterface() { return &m_display; }
    /// The screen object (owned), or null when the set-up failed.
    CDirectDrawSurface* GetScreenObject() const { return m_screen; }
    /// Copies a rectangle of the source to the screen at (x, y) (the whole source when null) and queues it
    /// to be shown; a source other than the screen object is copied into it first.
    void Blt(CDirectDrawSurface* source, int x, int y, CXRect* rect);
    /// Queues the whole frame to be shown.
    void Flip() { m_display.flipFrame(); }
    /// The secondary display told of every rectangle copied to the window (not owned; null: none).
    void setSecondaryDisplay(CSecondaryDisplay* secondary) { m_secondary = secondary; }
    /// The secondary display set, or null.
    CSecondaryDisplay* getSecondaryDisplay() const { return m_secondary; }

    // CDisplayIfc
    int getDisplayResult() const override { return m_result; }
    int getDisplayBpp() const override { return m_bpp; }
    CXSize getDisplaySize() const override { return GetScreenSize(); }
    CXObject* getScreenObject() override;
    bool isFlippingEnabled() const override { return m_flipping; }
    void flipFrame() override { Flip(); }
    void copyRect(const CXRect& rect) override;
    void presentCopies() override { m_display.present(); }
    /// The display's present, when the display showed no frame since the last call (the repaint before it
    /// drew the overlay then): a frame only when its overlay wants one (or copies wait).
    void presentOverlay() override;
    /// Counts the frame and writes "FPS: n   " (n: the frames counted in the last whole second of the
    /// performance counter, 0 during the first) at (10, 10) over the window's picture, not into the screen
    /// object.
    void showFrameRate() override;
    /// When a whole second of the performance counter went by since the last frame counted: "FPS: 0   "
    /// (the last whole second had no frame), presented at once, and the next frame starts a new second;
    /// whether the text changed.
    bool refreshFrameRate() override;

private:
    // Opens the display and makes the screen object; the result -998 when that fails.
    void open(CWindow* owner, platform::Window* window);

    int m_result = 0;
    uint64_t m_overlaySeen = 0;  // the display's present count at the last presentOverlay
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 16;
    bool m_flipping = false;
    platform::Display m_display;
    CDirectDrawSurface* m_screen = nullptr;
    CSecondaryDisplay* m_secondary = nullptr;  // not owned
    int m_rateFrames = 0;        // frames counted since m_rateStart; 0: the next frame starts a second
    uint64_t m_rateStart = 0;    // the performance counter when the counted second began
    int m_rateShown = 0;         // the frames of the last whole second
    uint64_t m_rateLast = 0;     // the performance counter at the last frame counted
    bool m_rateCounted = false;  // a frame was counted since the rate last fell to 0 without frames
    static uint32_t* bpp_cnv_table;
};
