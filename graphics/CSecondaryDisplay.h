#pragma once
#include "core/CXRect.h"
#include "core/CXSize.h"
#include "platform/MirrorDisplay.h"
#include "shell/CScreenIfc.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class CDirectDrawSurface;

namespace platform {
class Window;
}

// The game's picture shown a second time, later, in a second window. Every
// rectangle the window-mode display copies to the game window is copied here
// too (update), into memory of its own stamped with the tick; once per frame
// (redraw) the copies older than the delay are shown in the second window,
// oldest first. A copy is due when (uint32_t)(now - tick) > delay, so the
// wrap of the 32-bit tick changes nothing. The walk over the copies never
// shows the two newest: they wait for newer copies to arrive. The very first
// copy is shown at once, so the second window is not left empty while the
// first delay runs. The last copy shown stays kept (it is the walk's
// starting point) but is not shown twice, and the second window is presented
// only when something new was shown in it. The copies kept are capped at
// MAX_KEPT_BYTES: past it the oldest are shown early and dropped. While the
// game stands still (restore) no copy is shown, but the second window shows
// its picture again when the system says it was uncovered. Main thread only.
class CSecondaryDisplay : public CSecondaryDisplayIfc {
public:
    /// The most memory the kept copies may take; a copy that would pass it pushes the oldest out (shown).
    static constexpr size_t MAX_KEPT_BYTES = size_t(64) << 20;

    /// A second display of the game's screen size in the system window (not owned; null: the picture is kept
    /// in memory only), its copies waiting delay milliseconds (below 0: none).
    CSecondaryDisplay(platform::Window* secondWindow, CXSize size, int delay);
    /// Deletes the copies without showing them, then closes the second window's display.
    ~CSecondaryDisplay() override;
    CSecondaryDisplay(const CSecondaryDisplay&) = delete;
    CSecondaryDisplay& operator=(const CSecondaryDisplay&) = delete;

    /// Whether the second window's display was made (else nothing is ever shown).
    bool isOpen() const { return m_view.width() > 0; }
    /// Keeps a copy of the source's rectangle (cut to the source; nothing when that leaves nothing), stamped
    /// with the current tick; the oldest copies are shown and dropped first while the copies kept would pass
    /// MAX_KEPT_BYTES.
    void update(CDirectDrawSurface* source, const CXRect& rect);

    // CSecondaryDisplayIfc
    void redraw() override;
    void restore() override;
    uint32_t msUntilDue() const override;

    /// How many copies are kept.
    int getCopyCount() const { return static_cast<int>(m_copies.size()); }
    /// The bytes the kept copies take.
    size_t getKeptBytes() const { return m_keptBytes; }
    /// The second window's display: its picture and how often it was presented.
    const platform::MirrorDisplay& getView() const { return m_view; }
    /// The same, to read back what the window shows.
    platform::MirrorDisplay& getView() { return m_view; }

private:
    // One copied rectangle.
    struct Copy {
        uint32_t tick = 0;              // when it was copied
        CXRect rect;                    // where it belongs in the picture
        std::vector<uint16_t> pixels;   // rect's rows, packed
        bool shown = false;
    };
    // Whether the copy is older than the delay at now.
    bool isDue(const Copy& copy, uint32_t now) const { return uint32_t(now - copy.tick) > m_delay; }
    // The number of copies the walk passes at now: it stops at the first copy that is not due, and before the
    // two newest.
    int walk(uint32_t now) const;
    // Shows the copy in the second window unless it was shown already.
    void show(Copy& copy);
    // Removes the count oldest copies, showing each first when show is true.
    void flush(int count, bool show);

    platform::MirrorDisplay m_view;
    std::deque<Copy> m_copies;  // oldest first
    size_t m_keptBytes = 0;
    uint32_t m_delay = 0;
    bool m_first = true;        // no copy was shown yet
};
