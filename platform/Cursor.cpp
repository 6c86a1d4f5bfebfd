#include "platform/Cursor.h"

#include <SDL.h>

namespace platform {

Cursor::Cursor(int width, int height, const uint32_t* argb, int hotX, int hotY) {
    if (argb == nullptr || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) return;
    // Only a display that exists makes cursors; the cursor holds it (SDL counts its users) so that it is
    // freed before the display goes.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // SDL reads the pixels only while it makes the cursor; the surface borrows them for that time.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr) {
        m_cursor = SDL_CreateColorCursor(surface, hotX, hotY);
        SDL_FreeSurface(surface);
    }
    if (m_cursor == nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Cursor::~Cursor() {
    if (m_cursor == nullptr) return;
    if (SDL_GetCursor() == m_cursor) SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(m_cursor);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Cursor::show() const {
    if (m_cursor != nullptr) SDL_SetCursor(m_cursor);
}

void Cursor::setVisible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Cursor::isVisible() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace platform
