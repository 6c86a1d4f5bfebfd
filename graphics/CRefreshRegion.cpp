#include "graphics/CRefreshRegion.h"

#include "core/CXRect.h"

#include <vector>

namespace {

// Which sides of N reach past (or onto) the matching side of E.
enum Side { Left = 1, Up = 2, Right = 4, Down = 8 };

// The orders in which the side combinations are tried; the first one that holds decides the pieces.
constexpr int kOrder[16] = {
    0,                          // N lies inside E
    Left | Up | Right | Down,   // N covers E
    Right | Down,
    Left | Up,
    Left | Down,
    Up | Right,
    Left | Right | Down,
    Up,
    Left,
    Up | Right | Down,
    Down,
    Left | Up | Right,
    Left | Up | Down,
    Right,
    Up | Down,
    Left | Right,
};

// Whether N extends past E on every side of the combination and stays inside on every other side.
bool holds(int combination, const CXRect& n, const CXRect& e) {
    const bool extends[4] = {n.left <= e.left, n.top <= e.top, n.right >= e.right, n.bottom >= e.bottom};
    const bool inside[4] = {n.left >= e.left, n.top >= e.top, n.right <= e.right, n.bottom <= e.bottom};
    for (int side = 0; side < 4; ++side) {
        const bool wanted = (combination & (1 << side)) != 0;
        if (wanted ? !extends[side] : !inside[side]) return false;
    }
    return true;
}

// The pieces of N that E does not cover, for the combination (N covers E and N inside E are handled by the
// caller).
std::vector<CXRect> pieces(int combination, const CXRect& n, const CXRect& e) {
    switch (combination) {
    case Right | Down:
        return {{e.right, n.top, n.right, n.bottom}, {n.left, e.bottom, e.right, n.bottom}};
    case Left | Up:
        return {{n.left, n.top, e.left, n.bottom}, {e.left, n.top, n.right, e.top}};
    case Left | Down:
        return {{n.left, n.top, e.left, n.bottom}, {e.left, e.bottom, n.right, n.bottom}};
    case Up | Right:
        return {{n.left, n.top, n.right, e.top}, {e.right, e.top, n.right, n.bottom}};
    case Left | Right | Down:
        return {{n.left, n.top, e.left, n.bottom}, {e.left, e.bottom, e.right, n.bottom},
                {e.right, n.top, n.right, n.bottom}};
    case Up:
        return {{n.left, n.top, n.right, e.top}};
    case Left:
        return {{n.left, n.top, e.left, n.bottom}};
    case Up | Right | Down:
        return {{n.left, n.top, n.right, e.top}, {e.right, e.top, n.right, e.bottom},
                {n.left, e.bottom, n.right, n.bottom}};
    case Down:
        return {{n.left, e.bottom, n.right, n.bottom}};
    case Left | Up | Right:
        return {{n.left, n.top, e.left, n.bottom}, {e.left, n.top, e.right, e.top},
                {e.right, n.top, n.right, n.bottom}};
    case Left | Up | Down:
        return {{n.left, n.top, n.right, e.top}, {n.left, e.top, e.left, e.bottom},
                {n.left, e.bottom, n.right, n.bottom}};
    case Right:
        return {{e.right, n.top, n.right, n.bottom}};
    case Up | Down:
        return {{n.left, n.top, n.right, e.top}, {n.left, e.bottom, n.right, n.bottom}};
    case Left | Right:
        return {{n.left, n.top, e.left, n.bottom}, {e.right, n.top, n.right, n.bottom}};
    default:
        return {};
    }
}

}  // namespace

CRefreshRegion::CRefreshRegion(bool wholeScreen) : CXArray(101, 0.75F) {
    // Only the whole-screen state has a null entry; an empty list starts empty.
    if (wholeScreen) becomeWholeScreen();
}

CRefreshRegion::~CRefreshRegion() { CRefreshRegion::removeAll(); }

void CRefreshRegion::removeAll() {
    m_wholeScreen = false;
    std::vector<CXRect*> rects;
    for (int i = 0; i < getSize(); ++i) rects.push_back(static_cast<CXRect*>(at(i)));
    CXArray::removeAll();
    for (CXRect* rect : rects) delete rect;
}

bool CRefreshRegion::isWholeScreen() { return m_wholeScreen; }

CXRect* CRefreshRegion::rectAt(int i) {
    if (i < 0 || i >= getSize()) return nullptr;
    return static_cast<CXRect*>(at(i));
}

void CRefreshRegion::becomeWholeScreen() {
    removeAll();
    m_wholeScreen = true;
    CXArray::add(static_cast<void*>(nullptr));
}

void CRefreshRegion::addRect(CXRect* rect) {
    if (m_wholeScreen) return;
    if (rect == nullptr || *rect == CXRect(0, 0, 800, 600)) {
        becomeWholeScreen();
        return;
    }
    // Each piece is compared with the list from its start; pieces are taken in the order they were cut,
    // the pieces of one rectangle before the next piece of its parent (a stack, last piece pushed first).
    std::vector<CXRect> pending{*rect};
    while (!pending.empty()) {
        const CXRect n = pending.back();
        pending.pop_back();
        int hit = -1;
        for (int i = 0; i < getSize(); ++i) {
            const CXRect common = rectAt(i)->Common(n);
            if (common.Width() > 0 && common.Height() > 0) {
                hit = i;
                break;
            }
        }
        if (hit < 0) {
            if (getSize() >= maxRects) {
                becomeWholeScreen();
                return;
            }
            CXArray::add(new CXRect(n));
            continue;
        }
        const CXRect e = *rectAt(hit);
        int combination = -1;
        for (int c : kOrder) {
            if (holds(c, n, e)) {
                combination = c;
                break;
            }
        }
        if (combination == 0 || combination < 0) continue;  // inside E: nothing to add
        if (combination == (Left | Up | Right | Down)) {
            // N covers E: E goes, and N is tried again against the rest.
            CXRect* covered = rectAt(hit);
            removeAt(hit);
            delete covered;
            pending.push_back(n);
            continue;
        }
        const std::vector<CXRect> cut = pieces(combination, n, e);
        for (auto piece = cut.rbegin(); piece != cut.rend(); ++piece) pending.push_back(*piece);
    }
}
