#include "graphics/CSurface.h"

#include "graphics/CDirectDrawSurface.h"
#include "graphics/CSecondaryDisplay.h"
#include "platform/Clock.h"

#include <string>

uint32_t* CSurface::bpp_cnv_table = nullptr;

namespace {

// The error code of a display that cannot be made (the graphics card's text).
constexpr int DISPLAY_ERROR = -998;
// The bits per pixel the engine draws with.
constexpr int SCREEN_BPP = 16;
// Where the frame rate is written over the picture.
constexpr int RATE_X = 10;
constexpr int RATE_Y = 10;

} // namespace

CSurface::CSurface(CWindow* owner, CXSize& size, int& bpp, platform::Window* window, bool pageFlipping)
    : m_width(size.width), m_height(size.height), m_flipping(pageFlipping) {
    bpp = SCREEN_BPP;
    open(owner, window);
}

CSurface::CSurface(CWindow* owner, platform::Window* window, CXSize size)
    : m_width(size.width), m_height(size.height) {
    open(owner, window);
}

CSurface::~CSurface() {
    delete m_screen;
    m_screen = nullptr;
    m_display.close();
    delete[] bpp_cnv_table;
    bpp_cnv_table = nullptr;
    // The window's display goes when the window releases its graphics: the shared alpha table goes with it
    // (here, not through the window, whose screen set-up may be gone by then).
    CGraphicsObject::ReleaseGraphics();
}

void CSurface::open(CWindow* owner, platform::Window* window) {
    if (!m_display.open(window, m_width, m_height)) {
        m_result = DISPLAY_ERROR;
        setErrorCode(m_result);
        return;
    }
    m_screen = new CDirectDrawSurface(owner, &m_display, CXSize(m_width, m_height), m_bpp);
}

CXObject* CSurface::getScreenObject() { return m_screen; }

void CSurface::copyRect(const CXRect& rect) {
    m_display.copyRect(rect.left, rect.top, rect.right, rect.bottom);
    if (m_secondary != nullptr) m_secondary->update(m_screen, rect);
}

void CSurface::Blt(CDirectDrawSurface* source, int x, int y, CXRect* rect) {
    if (source == nullptr || m_screen == nullptr) return;
    const CXRect from = rect != nullptr ? *rect : CXRect(0, 0, source->Width(), source->Height());
    if (source != m_screen) {
        m_screen->Blt(source, x, y, rect);
    } else if (x != from.left || y != from.top) {
        return;  // the screen object is the screen: a copy onto itself elsewhere is not a display copy
    }
    copyRect(CXRect(x, y, x + from.Width(), y + from.Height()));
}

void CSurface::presentOverlay() {
    // One frame a pass: a repaint that showed one drew the overlay with it.
    if (m_display.presentCount() == m_overlaySeen) m_display.present();
    m_overlaySeen = m_display.presentCount();
}

void CSurface::showFrameRate() {
    const platform::Clock& clock = platform::Clock::current();
    if (m_rateFrames == 0) {
        m_rateStart = clock.performanceCounter();
    } else if (clock.performanceCounter() - m_rateStart >= clock.performanceFrequency()) {
        // A whole second has gone by: the frames before this one are its rate; this one belongs to no
        // second, the next starts counting again.
        m_rateShown = m_rateFrames;
        m_rateFrames = -1;
    }
    // The text stands where the development edition has always written it, over the game's top-left corner.
    m_display.setNote(RATE_X, RATE_Y, "FPS: " + std::to_string(m_rateShown) + "   ");
    ++m_rateFrames;
    m_rateLast = clock.performanceCounter();
    m_rateCounted = true;
}

bool CSurface::refreshFrameRate() {
    const platform::Clock& clock = platform::Clock::current();
    if (!m_rateCounted || clock.performanceCounter() - m_rateLast < clock.performanceFrequency()) return false;
    // A whole second without a frame (the game stopped): its rate is 0, not the one of the frames before.
    m_rateCounted = false;
    m_rateFrames = 0;
    if (m_rateShown == 0) return false;
    m_rateShown = 0;
    m_display.setNote(RATE_X, RATE_Y, "FPS: 0   ");
    m_display.present();
    return true;
}

void CSurface::prepareBppConversionTable() {
    if (bpp_cnv_table != nullptr) return;
    auto* table = new uint32_t[65536];
    for (uint32_t p = 0; p < 65536; ++p) table[p] = convert565(p);
    bpp_cnv_table = table;
}

const uint32_t* CSurface::getBppConversionTable() { return bpp_cnv_table; }
