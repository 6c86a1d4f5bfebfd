#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Cursor;
}

// The launcher's three mouse cursors, drawn here pixel by pixel: the main
// arrow, the active pointer (a hand, over what can be clicked) and the wait
// cursor (an hourglass). Each is a small 32-bit ARGB picture with its hot
// spot; the cursors are made from them while the game's window exists and
// freed with this object (which must go before the window's display).
// Main thread only.
class CLauncherCursors {
public:
    /// One of the three cursors.
    enum class Kind { MAIN, ACTIVE, WAIT };
    /// A cursor's picture: rows of 0xAARRGGBB pixels, fully opaque or fully clear, and the hot spot.
    struct Picture {
        int width = 0;
        int height = 0;
        int hotX = 0;
        int hotY = 0;
        std::vector<uint32_t> argb;
    };

    /// Makes the three cursors (any the system refuses stays invalid, and the window shows the system's
    /// arrow in its place).
    CLauncherCursors();
    /// Frees the cursors.
    ~CLauncherCursors();
    CLauncherCursors(const CLauncherCursors&) = delete;
    CLauncherCursors& operator=(const CLauncherCursors&) = delete;

    /// The cursor of that kind (owned here; never null, possibly not valid).
    platform::Cursor* get(Kind kind) const;
    /// The picture of that kind.
    static Picture picture(Kind kind);

private:
    std::unique_ptr<platform::Cursor> m_main;
    std::unique_ptr<platform::Cursor> m_active;
    std::unique_ptr<platform::Cursor> m_wait;
};
