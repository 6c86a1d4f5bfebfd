#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"
#include "graphics/CInvalidateObserver.h"
#include "script/CMC_Object.h"

#include <array>
#include <cstdint>
#include <memory>

class CGraphicsObject;
class CMC_ObjectsContainer;
class CMElement;
class CWindow;

// GRBUFFER (type 2026): stamps pieces of one graphics object, the SOURCE,
// into the pixels of another, the DESTINY ("BACKGROUND": the screen's
// background picture), and takes them back. Each piece is an entry of a
// table of 1000 slots: CREATE records where the piece goes and which
// rectangle of the source it shows and saves the destination pixels it will
// cover; DRAW paints it, UNDO puts the saved pixels back, FLUSH frees the
// slot (undoing first when asked).
//
// The source and the destination are resolved by name once, when the scene
// initialises the object, and are watched (invalidate observers): the
// destruction of either empties that side, and the methods then do nothing
// (CREATE gives -1). Pixels are written only into a destination that holds
// expanded 15- or 16-bit pixels (an animation: its current frame), and every
// DRAW and UNDO checks the entry against the destination's size at that
// moment, so a destination reloaded smaller is never written past its end.
// Sizes and sums are computed in 64 bits.
//
// The type has no binary form of its own (a scene holding one is not
// stored) and no copy: CLONE makes nothing.
class CMC_GrBuffer : public CMC_Object, public CInvalidateObserver {
public:
    /// The type number.
    static constexpr int TYPE = 2026;
    /// The number of entry slots.
    static constexpr int SLOTS = 1000;

    /// From a definition element: the SOURCE and DESTINY names, an empty table, then the events.
    CMC_GrBuffer(CMC_ObjectsContainer* container, CMElement* element);
    /// Frees every entry without undoing it (the destination keeps what is drawn on it) and stops watching.
    ~CMC_GrBuffer() override;

    using CMC_Object::flush;

    /// Resolves the source and the destination (once), then the common initialisation ("ONINIT").
    void init() override;
    /// Stops watching, lets go of the source and the destination, frees the entries without undoing them,
    /// then the common done ("ONDONE").
    bool done(bool flag) override;

    /// A new entry showing the rectangle r of the source (an empty r: the whole source) with its top-left
    /// corner at (x, y) of the destination, and the destination's pixels there saved; the slot number, or
    /// -1 (no source or destination, a reversed r, a piece that does not end strictly inside the
    /// destination, or no free slot).
    int create(CXPoint at, CXRect r);
    /// Paints the entry's piece of the source into the destination; marks it dirty on the screen when asked.
    void draw(int entry, bool invalidate);
    /// Puts the entry's saved pixels back; marks them dirty on the screen when asked.
    void undo(int entry, bool invalidate);
    /// Frees the entry (undone first when asked); -1 frees every entry from the highest slot down and, when
    /// asked, marks the whole screen dirty.
    void flush(int entry, bool undo, bool invalidate);
    /// The highest slot whose piece covers the point of the destination, or -1.
    int findAt(CXPoint point) const;

    /// Takes the source and the destination (null: none) in place of those it had, and watches them; the
    /// entries stay.
    void setGraphics(CGraphicsObject* source, CGraphicsObject* destination);
    /// The source, or null.
    CGraphicsObject* getSource() const { return m_source; }
    /// The destination, or null.
    CGraphicsObject* getDestination() const { return m_destination; }
    /// The number of entries in use.
    int getEntryCount() const;

    /// Nothing: the watched objects' dirty rectangles are the screen's business.
    void onInvalidate(CGraphicsObject* source, CXRect* rectangle) override;
    /// A watched object is going: the side it was is emptied.
    void onDestroy(CGraphicsObject* source) override;

private:
    // One stamped piece: its top-left corner in the destination, the rectangle of the source it shows, and
    // the destination's pixels it covered at creation (width × height, row by row).
    struct Entry {
        int x = 0;
        int y = 0;
        CXRect rect;
        int64_t width = 0;
        int64_t height = 0;
        std::unique_ptr<uint16_t[]> backup;
    };

    // The pixels written and read: the destination's drawn object (an animation's current frame) when it
    // holds expanded two-byte pixels, else null.
    CGraphicsObject* pixels() const;
    // Whether the entry lies inside the pixels as they are now.
    static bool fits(const Entry& entry, CGraphicsObject* pixels);
    // The entry of a slot number, or null (not a slot number, or a free slot).
    Entry* entryAt(int slot) const;
    // Marks the entry's rectangle dirty on the screen, at the destination's position.
    void invalidate(const Entry& entry);
    // Stops watching the source and the destination and empties both sides.
    void letGo();

    CWindow* m_window = nullptr;
    CXString m_sourceName;
    CXString m_destinationName;
    CGraphicsObject* m_source = nullptr;       // watched: emptied by its destruction
    CGraphicsObject* m_destination = nullptr;  // watched: emptied by its destruction
    std::array<std::unique_ptr<Entry>, SLOTS> m_entries;
};
