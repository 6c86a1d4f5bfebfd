/*
 * Each helper zeroes an SDL_Event, fills in the fields for one input or window action and queues
 * it with SDL_PushEvent. SDL copies the event, so the local can go out of scope at once. Fields a
 * helper leaves alone read as 0.
 */
#pragma once
// Events pushed into SDL's queue as the system would deliver them, for tests
// of the event pump and the window (the test program links SDL2 itself).
#include <SDL.h>

#include <cstdint>

namespace tandrel::test {

// The relative motion is passed on as given, not worked out from earlier positions.
inline void pushMotion(uint32_t window, int x, int y, int xrel, int yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    SDL_PushEvent(&e);
}

inline void pushButton(uint32_t window, uint8_t button, bool down, int x, int y, uint8_t clicks = 1) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Flipping changes only the direction field; y keeps the sign the caller gave.
inline void pushWheel(uint32_t window, int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

// Only the scancode identifies the key: keysym.sym stays 0, which is SDLK_UNKNOWN.
inline void pushKey(uint32_t window, SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// data1 and data2 stay 0, so a size or move event carries no real values.
inline void pushWindowEvent(uint32_t window, SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = static_cast<uint8_t>(event);
    SDL_PushEvent(&e);
}

inline void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

} // namespace tandrel::test
