/*
 * Delays the picture by queueing pixel copies and replaying them into m_view. update appends to
 * the back of m_copies, while redraw asks walk how far the delay has passed, then shows and drops
 * from the front. flush and show are shared by the timed path and the memory cap, so m_first, the
 * shown marks and m_keptBytes stay right in both.
 */
#include "graphics/CSecondaryDisplay.h"

#include "graphics/CDirectDrawSurface.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

CSecondaryDisplay::CSecondaryDisplay(platform::Window* secondWindow, CXSize size, int delay)
    : m_delay(static_cast<uint32_t>(std::max(delay, 0))) {
    m_view.open(secondWindow, size.width, size.height);
}

CSecondaryDisplay::~CSecondaryDisplay() {
    m_copies.clear();
    m_view.close();
}

void CSecondaryDisplay::update(CDirectDrawSurface* source, const CXRect& rect) {
    if (source == nullptr || source->GetBpp() != 16) return;
    const auto* pixels = reinterpret_cast<const uint16_t*>(source->GetDataPtr());
    const int pitch = source->GetPitch();
    if (pixels == nullptr || pitch <= 0) return;
    const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int right = std::min(rect.right, source->Width()), bottom = std::min(rect.bottom, source->Height());
    if (left >= right || top >= bottom) return;
    const size_t width = size_t(right - left), height = size_t(bottom - top);
    // A rectangle larger than the cap on its own empties the queue and is still kept, as the loop
    // below stops once no copies are left.
    const size_t bytes = width * height * sizeof(uint16_t);
    // Past the cap the oldest copies are shown now rather than lost: the picture stays whole, only early.
    while (!m_copies.empty() && m_keptBytes + bytes > MAX_KEPT_BYTES) flush(1, true);
    Copy copy;
    copy.tick = platform::Clock::ticks();
    copy.rect = CXRect(left, top, right, bottom);
    copy.pixels.resize(width * height);
    // The pitch counts 16-bit pixels here, not bytes; the copy's rows are packed at width.
    for (size_t y = 0; y < height; ++y)
        std::memcpy(copy.pixels.data() + y * width, pixels + (size_t(top) + y) * size_t(pitch) + size_t(left),
                    width * sizeof(uint16_t));
    m_copies.push_back(std::move(copy));
    m_keptBytes += bytes;
}

int CSecondaryDisplay::walk(uint32_t now) const {
    const int n = static_cast<int>(m_copies.size());
    // With five copies, all due, i stops at 3, leaving the two newest waiting; with one or two
    // copies it stays 0.
    int i = 0;
    while (i + 1 < n - 1 && isDue(m_copies[size_t(i)], now)) ++i;
    return i;
}

void CSecondaryDisplay::redraw() {
    const int passed = walk(platform::Clock::ticks());
    if (passed >= 1) {
        // The newest due copy is shown after every older one; it stays as the oldest kept.
        flush(passed - 1, true);
        // This copy is passed again next frame, and its shown mark keeps it from being drawn
        // twice.
        show(m_copies.front());
    } else if (m_first && !m_copies.empty()) {
        show(m_copies.front());
    }
    m_view.present();
}

void CSecondaryDisplay::restore() { m_view.presentIfLost(); }

uint32_t CSecondaryDisplay::msUntilDue() const {
    if (m_first && !m_copies.empty()) return 0;
    const uint32_t now = platform::Clock::ticks();
    const int n = static_cast<int>(m_copies.size());
    const int passed = walk(now);
    for (int i = 0; i < passed; ++i)
        if (!m_copies[size_t(i)].shown) return 0;
    // The walk passes the next copy not shown yet (never one of the two newest) once it and every copy
    // before it are past the delay.
    uint32_t wait = 0;
    for (int i = passed; i + 1 < n - 1; ++i) {
        const Copy& copy = m_copies[size_t(i)];
        const uint32_t age = now - copy.tick;
        // isDue needs an age strictly above the delay, hence the + 1: delay 100 and age 40 give
        // 61. The maximum is taken because one copy not yet due holds back those behind it.
        wait = std::max(wait, age > m_delay ? 0 : m_delay - age + 1);
        if (!copy.shown) return wait;
    }
    return NOTHING_DUE;
}

void CSecondaryDisplay::show(Copy& copy) {
    m_first = false;
    if (copy.shown) return;
    copy.shown = true;
    m_view.copyIn(copy.rect.left, copy.rect.top, copy.rect.right, copy.rect.bottom, copy.pixels.data(),
                  copy.rect.Width());
}

void CSecondaryDisplay::flush(int count, bool showThem) {
    if (count < 0) count = static_cast<int>(m_copies.size());
    for (; count > 0 && !m_copies.empty(); --count) {
        if (showThem) show(m_copies.front());
        // Must come before pop_front, while the copy's size can still be read.
        m_keptBytes -= m_copies.front().pixels.size() * sizeof(uint16_t);
        m_copies.pop_front();
    }
}
