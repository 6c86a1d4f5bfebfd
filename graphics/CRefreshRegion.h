#pragma once
#include "core/CXArray.h"

class CXRect;

// The dirty rectangles of the current frame, kept so that no two overlap.
// Once the whole screen is dirty the list holds one null entry and ignores
// further rectangles until it is emptied. The list is bounded: a rectangle
// that would take it past maxRects turns it into the whole-screen state.
class CRefreshRegion : public CXArray {
public:
    /// At most this many rectangles are kept before the list gives up and marks the whole screen dirty.
    static constexpr int maxRects = 256;

    /// An empty list, or (wholeScreen) the whole-screen state with its one null entry.
    explicit CRefreshRegion(bool wholeScreen);
    /// Deletes every rectangle.
    ~CRefreshRegion() override;
    CRefreshRegion(const CRefreshRegion&) = delete;
    CRefreshRegion& operator=(const CRefreshRegion&) = delete;

    /// Leaves the whole-screen state, deletes every rectangle and empties the list.
    void removeAll() override;
    /// Adds the part of the rectangle not yet covered (as copies; the argument stays the caller's); null or
    /// exactly (0, 0, 800, 600) switches to the whole-screen state.
    virtual void addRect(CXRect* rect);
    /// Whether the whole screen is dirty.
    virtual bool isWholeScreen();

    /// Entry i: a rectangle, or null for the whole-screen entry or outside the list.
    CXRect* rectAt(int i);

private:
    // Empties the list and stores the whole-screen entry.
    void becomeWholeScreen();

    bool m_wholeScreen = false;
};
