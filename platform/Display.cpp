#include "platform/Display.h"

#include "platform/FrameCapture.h"
#include "platform/TextStamp.h"
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

namespace {

// Whether the machine has a graphics device a renderer could draw with: a render node of the kernel's
// graphics layer.
bool hasGraphicsDevice() {
    std::error_code error;
    for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// Without a graphics device, OpenGL would only be emulated on the processor, with threads and tens of
// megabytes of its own: SDL's software renderer draws the same picture for a fraction of that. Set with
// the lowest priority, so the user's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still win.
void preferSoftwareWithoutGraphicsDevice() {
    if (hasGraphicsDevice()) return;
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

} // namespace

ScreenPlacement fitScreen(int windowWidth, int windowHeight, int gameWidth, int gameHeight, int topInset) {
    ScreenPlacement place;
    place.width = gameWidth;
    place.height = gameHeight;
    topInset = std::clamp(topInset, 0, std::max(windowHeight, 0));
    windowHeight -= topInset;
    place.y = topInset;
    if (windowWidth <= 0 || windowHeight <= 0 || gameWidth <= 0 || gameHeight <= 0) return place;
    // The picture fills the window as far as its aspect allows (a monitor in full screen, whatever its size).
    const double scale = std::min(double(windowWidth) / gameWidth, double(windowHeight) / gameHeight);
    place.scale = scale;
    place.width = std::max(1, static_cast<int>(std::lround(gameWidth * scale)));
    place.height = std::max(1, static_cast<int>(std::lround(gameHeight * scale)));
    place.x = (windowWidth - place.width) / 2;
    place.y = topInset + (windowHeight - place.height) / 2;
    return place;
}

Display::~Display() { close(); }

bool Display::open(Window* window, int width, int height) {
    close();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        m_error = "bad screen size";
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * height, 0);
    FrameCapture::attach(this);
    if (window == nullptr || window->handle() == nullptr) return true;
    m_window = window;
    preferSoftwareWithoutGraphicsDevice();
    // Presents wait for the vertical blank where the renderer can do it: the frame loop is paced by them.
    m_renderer = SDL_CreateRenderer(window->handle(), -1, SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    m_vsync = m_renderer != nullptr && SDL_GetRendererInfo(m_renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (m_renderer != nullptr)
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (m_texture == nullptr) {
        m_error = SDL_GetError();
        close();
        return false;
    }
    m_lost = true;  // the texture starts undefined
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window->handle(), &mode) == 0 && mode.refresh_rate > 0) m_refreshHz = mode.refresh_rate;
    return true;
}

void Display::close() {
    FrameCapture::detach(this);
    if (m_overlay != nullptr) {
        Overlay* overlay = m_overlay;
        m_overlay = nullptr;
        overlay->onDisplayClose();
    }
    if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_pixels.clear();
    m_queued.clear();
    m_lastUploads.clear();
    m_note.clear();
    m_notePixels.clear();
    m_noteX = m_noteY = m_noteWidth = m_noteHeight = 0;
    m_width = m_height = 0;
    m_presents = 0;
    m_lost = false;
    m_vsync = false;
    m_refreshHz = 0;
}

void Display::copyRect(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (left >= right || top >= bottom) return;
    m_queued.insert(m_queued.end(), {left, top, right, bottom});
}

void Display::flipFrame() {
    m_queued.clear();
    copyRect(0, 0, m_width, m_height);
}

bool Display::present() {
    if (m_queued.empty() && (m_overlay == nullptr || !m_overlay->wantsFrame())) return false;
    if (m_lost) flipFrame();
    m_lost = false;
    m_lastUploads.swap(m_queued);
    m_queued.clear();
    ++m_presents;
    if (m_texture == nullptr) return true;
    for (size_t i = 0; i + 3 < m_lastUploads.size(); i += 4)
        upload(m_lastUploads[i], m_lastUploads[i + 1], m_lastUploads[i + 2], m_lastUploads[i + 3]);
    stampNote();
    drawPicture();
    if (m_overlay != nullptr) m_overlay->draw();
    SDL_RenderPresent(m_renderer);
    return true;
}

void Display::setNote(int x, int y, const std::string& text) {
    if (text == m_note && x == m_noteX && y == m_noteY) return;
    queueNote();  // the picture comes back where the old note stood
    m_note = text;
    m_noteX = x;
    m_noteY = y;
    TextStamp::render(m_note, m_notePixels, m_noteWidth, m_noteHeight);
    queueNote();
}

void Display::queueNote() {
    if (!m_note.empty()) copyRect(m_noteX, m_noteY, m_noteX + m_noteWidth, m_noteY + m_noteHeight);
}

void Display::stampNote() {
    if (m_note.empty()) return;
    const int left = std::max(m_noteX, 0), top = std::max(m_noteY, 0);
    const int right = std::min(m_noteX + m_noteWidth, m_width), bottom = std::min(m_noteY + m_noteHeight, m_height);
    if (left >= right || top >= bottom) return;
    bool reached = false;
    for (size_t i = 0; i + 3 < m_lastUploads.size() && !reached; i += 4)
        reached = m_lastUploads[i] < right && m_lastUploads[i + 2] > left && m_lastUploads[i + 1] < bottom &&
                  m_lastUploads[i + 3] > top;
    if (!reached) return;
    const SDL_Rect rect{left, top, right - left, bottom - top};
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, &rect, &out, &pitch) != 0) return;
    for (int y = top; y < bottom; ++y) {
        const uint32_t* from = m_notePixels.data() + static_cast<size_t>(y - m_noteY) * m_noteWidth + (left - m_noteX);
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y - top) * pitch);
        for (int x = 0; x < right - left; ++x) to[x] = 0xFF000000u | from[x];
    }
    SDL_UnlockTexture(m_texture);
}

void Display::upload(int left, int top, int right, int bottom) {
    // The texture holds the renderer's own 32-bit pixels, so showing it copies without converting: only
    // what changed is converted, here, each 5-6-5 channel widened by repeating its top bits.
    const SDL_Rect rect{left, top, right - left, bottom - top};
    void* out = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, &rect, &out, &pitch) != 0) return;
    for (int y = top; y < bottom; ++y) {
        const uint16_t* from = m_pixels.data() + static_cast<size_t>(y) * m_width + left;
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y - top) * pitch);
        for (int x = 0; x < right - left; ++x) {
            const uint32_t p = from[x];
            const uint32_t r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
            to[x] = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
        }
    }
    SDL_UnlockTexture(m_texture);
}

void Display::drawPicture() {
    const ScreenPlacement place = placement();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    // Black where the picture does not land (the rows above it, the bands beside it), not under it.
    SDL_Rect rest[4];
    int n = 0;
    if (place.y > 0) rest[n++] = SDL_Rect{0, 0, w, place.y};
    if (place.y + place.height < h) rest[n++] = SDL_Rect{0, place.y + place.height, w, h - place.y - place.height};
    if (place.x > 0) rest[n++] = SDL_Rect{0, place.y, place.x, place.height};
    if (place.x + place.width < w) rest[n++] = SDL_Rect{place.x + place.width, place.y, w - place.x - place.width, place.height};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    if (n > 0) SDL_RenderFillRects(m_renderer, rest, n);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    // A whole scale repeats each pixel; any other blends neighbours, so that no row or column of the
    // picture is drawn wider than its neighbours.
    const bool whole = place.scale == std::floor(place.scale);
    SDL_SetTextureScaleMode(m_texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
}

ScreenPlacement Display::placement() const {
    int w = m_width, h = m_height;
    if (m_renderer == nullptr) return fitScreen(w, h, m_width, m_height);
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (m_window == nullptr) return fitScreen(w, h, m_width, m_height);
    // The columns kept right of the picture are a panel's: the picture fits the rest.
    return fitScreen(std::max(w - m_window->rightInset(), 1), h, m_width, m_height, m_window->topInset());
}

bool Display::readWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (m_renderer == nullptr) return false;
    // Draw the frame again without presenting it: what a present leaves behind is undefined.
    drawPicture();
    if (m_overlay != nullptr) m_overlay->redraw();
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
}

} // namespace platform
