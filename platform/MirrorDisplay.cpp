/*
 * Keeps a picture in memory beside a flat list of changed rectangles, four ints for each. copyIn
 * writes pixels and queues their rectangle; present uploads the queued rectangles to the texture,
 * draws it scaled and empties the list. The event watch only raises an atomic flag, which present
 * or presentIfLost turns into one rectangle covering the whole picture. open begins with close, so
 * a display can be opened again at another size.
 */
#include "platform/MirrorDisplay.h"

#include "platform/Display.h"
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

MirrorDisplay::~MirrorDisplay() { close(); }

bool MirrorDisplay::open(Window* window, int width, int height) {
    close();
    m_error.clear();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        m_error = "bad screen size";
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * height, 0);
    if (window == nullptr || window->handle() == nullptr) return true;
    // No vertical-blank wait: the game window's presents pace the loop, a second wait would halve it.
    m_renderer = SDL_CreateRenderer(window->handle(), -1, 0);
    if (m_renderer != nullptr)
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    // One test covers both failures, since without a renderer the texture is still null from
    // close.
    if (m_texture == nullptr) {
        // Taken before close, whose SDL calls could replace the error text; close itself leaves
        // m_error alone.
        m_error = SDL_GetError();
        close();
        return false;
    }
    contentLost();  // the texture starts undefined
    // Set before the watch is added: watch compares events with it, and close removes the watch
    // only when it is not 0.
    m_windowId = SDL_GetWindowID(window->handle());
    SDL_AddEventWatch(&MirrorDisplay::watch, this);
    return true;
}

void MirrorDisplay::close() {
    if (m_windowId != 0) SDL_DelEventWatch(&MirrorDisplay::watch, this);
    m_windowId = 0;
    m_exposed = false;
    // The texture goes before its renderer, because destroying a renderer frees its textures too
    // and would leave this pointer stale.
    if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_pixels.clear();
    m_queued.clear();
    m_width = m_height = 0;
    m_presents = 0;
}

void MirrorDisplay::copyIn(int left, int top, int right, int bottom, const uint16_t* from, int fromPitch) {
    if (from == nullptr || fromPitch <= 0) return;
    // Clips to the picture while keeping source and target aligned. With left -2, top -1 and right
    // 3, the first row copied is 0, read from one source row down and 2 pixels in, and 3 pixels (6
    // bytes) are taken.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(right, m_width), y1 = std::min(bottom, m_height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        const uint16_t* row = from + static_cast<size_t>(y - top) * fromPitch + (x0 - left);
        std::memcpy(m_pixels.data() + static_cast<size_t>(y) * m_width + x0, row, size_t(x1 - x0) * 2);
    }
    m_queued.insert(m_queued.end(), {x0, y0, x1, y1});
}

void MirrorDisplay::contentLost() {
    // The whole picture covers whatever was queued, so the smaller rectangles are dropped and not
    // uploaded twice.
    m_queued.clear();
    if (m_width > 0 && m_height > 0) m_queued.insert(m_queued.end(), {0, 0, m_width, m_height});
}

// SDL may call this on whichever thread adds the event, so it changes nothing but the atomic flag
// and leaves the queue to present. SDL ignores the result of a watch.
int MirrorDisplay::watch(void* self, SDL_Event* event) {
    auto* mirror = static_cast<MirrorDisplay*>(self);
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != mirror->m_windowId) return 0;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED: mirror->m_exposed = true; break;
    default: break;
    }
    return 0;
}

bool MirrorDisplay::present() {
    // Reads and clears the flag in one step, so an expose that arrives afterwards is kept for the
    // next present.
    if (m_exposed.exchange(false)) contentLost();
    if (m_queued.empty()) return false;
    ++m_presents;
    if (m_texture != nullptr) {
        for (size_t i = 0; i + 3 < m_queued.size(); i += 4) {
            const int left = m_queued[i], top = m_queued[i + 1];
            const SDL_Rect rect{left, top, m_queued[i + 2] - left, m_queued[i + 3] - top};
            // The upload reads straight from the full picture, so the pitch is the picture's row
            // and not the rectangle's. In a picture 640 wide, a rectangle at (10, 2) starts at
            // pixel 2 * 640 + 10 = 1290, with rows 1280 bytes apart.
            const uint16_t* first = m_pixels.data() + static_cast<size_t>(rect.y) * m_width + rect.x;
            SDL_UpdateTexture(m_texture, &rect, first, m_width * 2);
        }
        drawPicture();
        SDL_RenderPresent(m_renderer);
    }
    m_queued.clear();
    return true;
}

bool MirrorDisplay::presentIfLost() {
    if (!m_exposed.exchange(false)) return false;
    // The exchange above has already taken the flag, so present would not see it; the whole
    // picture must be queued here.
    contentLost();
    return present();
}

void MirrorDisplay::drawPicture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    // Worked out at each draw from the current output size, so a resized window gets a fresh
    // placement.
    const ScreenPlacement place = fitScreen(w, h, m_width, m_height);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
}

bool MirrorDisplay::readWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (m_renderer == nullptr) return false;
    // Draw the picture again without presenting it: what a present leaves behind is undefined.
    drawPicture();
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    // SDL's RGB888 takes 4 bytes a pixel with the top one unused, hence the pitch of width * 4.
    return SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
}

} // namespace platform
