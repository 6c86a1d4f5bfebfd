#pragma once
#include <cstdint>

struct SDL_Cursor;

namespace platform {

// A mouse cursor made from one of the engine's images: 32-bit ARGB pixels
// (alpha in the top byte), row by row, and the hot spot, the pixel that
// points. The system may refuse a cursor (a headless display has none);
// such a cursor is not valid and showing it changes nothing. Main thread only.
class Cursor {
public:
    /// A cursor from width x height pixels with the hot spot inside the image; made only while a window
    /// exists (the display is kept until the cursor is freed).
    Cursor(int width, int height, const uint32_t* argb, int hotX, int hotY);
    /// Frees the cursor (the system's default comes back if it was shown).
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    /// Whether the system made the cursor.
    bool isValid() const { return m_cursor != nullptr; }
    /// Makes this the mouse's cursor (nothing when it is not valid).
    void show() const;

    /// Makes the mouse's cursor visible or hides it (nothing without a display).
    static void setVisible(bool visible);
    /// Whether the mouse's cursor is visible (false without a display).
    static bool isVisible();

private:
    SDL_Cursor* m_cursor = nullptr;
};

} // namespace platform
