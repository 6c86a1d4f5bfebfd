/*
 * Turns three pictures written as rows of letters into ARGB pixels, and those into platform
 * cursors. picture() picks the rows for a kind, draw() colours them letter by letter and notes the
 * hot spot on the way, and make() hands the result to platform::Cursor. The constructor does this
 * once per kind, so get() only looks up a finished cursor.
 */
#include "launcher/CLauncherCursors.h"

#include "platform/Cursor.h"

#include <cstring>

namespace {

// The pictures as rows of letters: '.' clear, 'X' the dark outline, 'o' the light fill, 'a' the amber of
// the hourglass's sand, 'w' the wood of its frame. '@' marks the hot spot (drawn as the outline).
const char* const kArrow[] = {
    "@...........",
    "XX..........",
    "XoX.........",
    "XooX........",
    "XoooX.......",
    "XooooX......",
    "XoooooX.....",
    "XooooooX....",
    "XoooooooX...",
    "XooooooooX..",
    "XoooooooooX.",
    "XooooooXXXXX",
    "XoooXooX....",
    "XooXXooX....",
    "XoX..XooX...",
    "XX...XooX...",
    "X.....XooX..",
    "......XooX..",
    ".......XX...",
};

const char* const kHand[] = {
    ".....X@X..........",
    "....XoooX.........",
    "....XoooX.........",
    "....XoooX.........",
    "....XoooX.........",
    "....XoooXXX.......",
    "....XoooXooXXX....",
    "....XoooXooXooXX..",
    ".XX.XoooXooXooXoX.",
    "XooXXoooooooooXooX",
    "XoooXoooooooooooX.",
    ".XooXooooooooooooX",
    "..XoXooooooooooooX",
    "..XoooooooooooooX.",
    "...XoooooooooooX..",
    "...XoooooooooooX..",
    "....XoooooooooX...",
    "....XoooooooooX...",
    ".....XoooooooX....",
    ".....XXXXXXXXX....",
};

// The hot spot sits in the neck, at column 6 of row 8, near the middle of the 13 by 18 picture.
const char* const kHourglass[] = {
    "XXXXXXXXXXXXX",
    "XwwwwwwwwwwwX",
    "XXXXXXXXXXXXX",
    ".XoooooooooX.",
    ".XoaaaaaaaoX.",
    "..XoaaaaaoX..",
    "...XoaaaoX...",
    "....XoaoX....",
    ".....X@X.....",
    ".....XaX.....",
    "....XoaoX....",
    "...XoooooX...",
    "..XooooaooX..",
    ".XoooaaaoooX.",
    ".XoaaaaaaaoX.",
    "XXXXXXXXXXXXX",
    "XwwwwwwwwwwwX",
    "XXXXXXXXXXXXX",
};

constexpr uint32_t kOutline = 0xFF1E1A16;
constexpr uint32_t kFill = 0xFFF6F0E0;
constexpr uint32_t kSand = 0xFFE0A030;
constexpr uint32_t kWood = 0xFF8A5A2B;

// N is deduced from the array, so adding or removing a row changes the height by itself: the arrow
// gives 19 rows of 12 pixels.
template <size_t N>
CLauncherCursors::Picture draw(const char* const (&rows)[N]) {
    CLauncherCursors::Picture picture;
    picture.height = static_cast<int>(N);
    // The first row sets the width for the whole picture: a longer row is cut there, a shorter one
    // stays clear to its right.
    picture.width = static_cast<int>(std::strlen(rows[0]));
    // Zero has alpha 0, so clear pixels need no write later.
    picture.argb.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width && rows[y][x] != '\0'; ++x) {
            // Pixels lie row after row: in the 12-wide arrow, x 2 and y 3 give index 38.
            uint32_t& pixel = picture.argb[static_cast<size_t>(y) * picture.width + x];
            switch (rows[y][x]) {
            case '@':
                picture.hotX = x;
                picture.hotY = y;
                pixel = kOutline;
                break;
            case 'X': pixel = kOutline; break;
            case 'o': pixel = kFill; break;
            case 'a': pixel = kSand; break;
            case 'w': pixel = kWood; break;
            default: break;
            }
        }
    }
    return picture;
}

std::unique_ptr<platform::Cursor> make(CLauncherCursors::Kind kind) {
    const CLauncherCursors::Picture p = CLauncherCursors::picture(kind);
    return std::make_unique<platform::Cursor>(p.width, p.height, p.argb.data(), p.hotX, p.hotY);
}

} // namespace

CLauncherCursors::CLauncherCursors()
    : m_main(make(Kind::MAIN)), m_active(make(Kind::ACTIVE)), m_wait(make(Kind::WAIT)) {}

// Defined here because unique_ptr needs the complete platform::Cursor to delete it, and the header
// only declares that class.
CLauncherCursors::~CLauncherCursors() = default;

platform::Cursor* CLauncherCursors::get(Kind kind) const {
    switch (kind) {
    case Kind::ACTIVE: return m_active.get();
    case Kind::WAIT: return m_wait.get();
    default: return m_main.get();
    }
}

CLauncherCursors::Picture CLauncherCursors::picture(Kind kind) {
    switch (kind) {
    case Kind::ACTIVE: return draw(kHand);
    case Kind::WAIT: return draw(kHourglass);
    default: return draw(kArrow);
    }
}
