/*
 * Places graphics objects in the cells of a layered grid, draws them there and finds the one under
 * a point. A layer keeps its entries twice: a list that owns them and gives the drawing order, and
 * a map from cell to entry for lookup, so a change must keep both in step. The objects themselves
 * are borrowed: the pattern observes them and drops their entries when they are destroyed. Since
 * one object may stand in several cells, drawing and hit tests move it to the cell for a moment
 * and then put it back.
 */
#include "graphics/CPattern.h"

#include "core/CDepthBudget.h"
#include "core/WrapInt.h"

#include <algorithm>

using tandrel::wrapAdd;
using tandrel::wrapMul;
using tandrel::wrapSub;

namespace {

// An object's place moved to (x, y) through its own positioning (its anchor applies), and put back as it was
// by the destructor. setPosition need not give back what getPosition read (an anchor, an animation's frame
// offset), but it moves by what it is given: the difference it showed puts the object back exactly.
class Placed {
public:
    // The old position is read in the initialiser list, before the body moves the object.
    Placed(CGraphicsObject* object, CXPoint at) : m_object(object), m_before(object->getPosition()), m_at(at) {
        object->setPosition(at.x, at.y);
    }
    ~Placed() {
        // Suppose the object stood at x 10, was sent to 100 and then reads 95: the shift is −5, so
        // it is sent to 10 + 5 = 15 and reads 10 again.
        const CXPoint shift = m_object->getPosition() - m_at;
        const CXPoint back = m_before - shift;
        m_object->setPosition(back.x, back.y);
    }
    // A copy would run the destructor twice and move the object back a second time.
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;

private:
    CGraphicsObject* m_object;
    CXPoint m_before;
    CXPoint m_at;
};

// False for zero and for negative sides, so it serves both for an empty intersection and for a
// clipping rectangle that is not set.
bool hasArea(const CXRect& r) { return r.Width() > 0 && r.Height() > 0; }

} // namespace

// ---------------------------------------------------------------- entries

CPatternEntry::CPatternEntry(int column, int row, const CXString& alias, CGraphicsObject* object, int order,
                             const CXString& info)
    : m_column(column), m_row(row), m_alias(alias), m_object(object), m_order(order), m_info(info) {}

// Orders by m_order alone, so 3 against 5 gives −1. An object of another type compares as equal.
int CPatternEntry::compare(CXObject* other) {
    auto* entry = dynamic_cast<CPatternEntry*>(other);
    if (entry == nullptr) return 0;
    return m_order > entry->m_order ? 1 : m_order < entry->m_order ? -1 : 0;
}

// ---------------------------------------------------------------- the grid

CPattern::CPattern(CWindow* window, CXSize size, CXSize cell, int layers) : CGraphicsObject(window), m_cell(cell), m_layers(layers) {
    setSize(CXSize(std::max(size.width, 0), std::max(size.height, 0)));
    const int bpp = screenBpp();
    SetBpp(bpp == 15 || bpp == 16 ? bpp : 16);
    // With a bad cell size or layer count m_grid stays empty; inGrid then refuses every cell, and
    // the loops over layers do nothing.
    if (cell.width > 0 && cell.height > 0 && layers >= 1 && layers <= MAX_LAYERS) {
        // Whole cells only: a width of 100 with cells of 32 gives 3 columns, and the last 4 pixels
        // belong to none.
        m_columns = m_width / cell.width;
        m_rows = m_height / cell.height;
        m_grid.resize(static_cast<size_t>(layers));
    }
}

// The objects outlive the pattern, so it must leave their observer lists or they would later call
// a dead observer.
CPattern::~CPattern() {
    for (Layer& layer : m_grid) {
        for (auto& entry : layer.entries) entry->m_object->removeInvalidateObserver(this);
        layer.cells.clear();
        layer.entries.clear();
    }
}

uint64_t CPattern::key(int column, int row) {
    // The row goes through uint32_t so that a negative one cannot spread its sign bits into the
    // column half. Column 2, row 5 gives 0x0000000200000005.
    return (uint64_t{static_cast<uint32_t>(column)} << 32) | static_cast<uint32_t>(row);
}

bool CPattern::inGrid(int column, int row, int layer) const {
    // The layer is tested for being negative first, because the cast to size_t would turn −1 into
    // a huge number.
    return layer >= 0 && static_cast<size_t>(layer) < m_grid.size() && column >= 0 && column < m_columns && row >= 0 &&
           row < m_rows;
}

CPatternEntry* CPattern::get(int column, int row, int layer) {
    if (!inGrid(column, row, layer)) return nullptr;
    const Cells& cells = m_grid[static_cast<size_t>(layer)].cells;
    auto found = cells.find(key(column, row));
    return found != cells.end() ? found->second : nullptr;
}

// The list is a copy, but its pointers are the layer's own entries and dangle once those are
// removed. A layer outside the grid gives an empty list.
std::vector<CPatternEntry*> CPattern::entriesOf(int layer) const {
    std::vector<CPatternEntry*> entries;
    if (layer < 0 || static_cast<size_t>(layer) >= m_grid.size()) return entries;
    for (const auto& entry : m_grid[static_cast<size_t>(layer)].entries) entries.push_back(entry.get());
    return entries;
}

bool CPattern::holds(CGraphicsObject* object) const {
    for (const Layer& layer : m_grid)
        for (const auto& entry : layer.entries)
            if (entry->m_object == object) return true;
    return false;
}

bool CPattern::contains(CGraphicsObject* object) { return object != nullptr && holds(object); }

// Takes one entry out of both the map and the list, which destroys it. Callers must not use the
// entry afterwards.
void CPattern::removeEntry(int layer, CPatternEntry* entry) {
    Layer& l = m_grid[static_cast<size_t>(layer)];
    auto cell = l.cells.find(key(entry->m_column, entry->m_row));
    // The cell is cleared only if it still points to this entry, so that another occupant keeps
    // its place.
    if (cell != l.cells.end() && cell->second == entry) l.cells.erase(cell);
    // Copied out because the entry is gone after the erase below, while the object is still
    // needed.
    CGraphicsObject* object = entry->m_object;
    auto listed = std::find_if(l.entries.begin(), l.entries.end(), [entry](const auto& e) { return e.get() == entry; });
    if (listed != l.entries.end()) l.entries.erase(listed);
    // The same object may stand in another cell or layer; observing ends with its last entry.
    if (!holds(object)) object->removeInvalidateObserver(this);
}

void CPattern::add(const CXString& alias, int column, int row, int layer, CGraphicsObject* object, int order,
                   const CXString& info) {
    if (object == nullptr || !inGrid(column, row, layer)) return;
    // A cell holds one entry per layer, so the former occupant gives way to the new one.
    if (CPatternEntry* old = get(column, row, layer)) removeEntry(layer, old);
    Layer& l = m_grid[static_cast<size_t>(layer)];
    auto entry = std::make_unique<CPatternEntry>(column, row, alias, object, order, info);
    // The raw pointer stays good when the list grows, since the entry lives on the heap and only
    // its unique_ptr moves.
    l.cells[key(column, row)] = entry.get();
    l.entries.push_back(std::move(entry));
    object->SetAutoClip(true);
    object->addInvalidateObserver(this);
}

void CPattern::remove(int column, int row, int layer) {
    if (CPatternEntry* entry = get(column, row, layer)) removeEntry(layer, entry);
}

void CPattern::remove(const CXString& alias) {
    for (size_t layer = 0; layer < m_grid.size(); ++layer) {
        auto& entries = m_grid[layer].entries;
        // The index stays put after a removal, because the next entry has slid into the freed
        // place.
        for (size_t i = 0; i < entries.size();) {
            if (entries[i]->m_alias.equals(alias))
                removeEntry(static_cast<int>(layer), entries[i].get());
            else
                ++i;
        }
    }
}

void CPattern::remove(CGraphicsObject* object, bool deleteObject) {
    if (object == nullptr) return;
    for (size_t layer = 0; layer < m_grid.size(); ++layer) {
        auto& entries = m_grid[layer].entries;
        for (size_t i = 0; i < entries.size();) {
            if (entries[i]->m_object == object)
                removeEntry(static_cast<int>(layer), entries[i].get());
            else
                ++i;
        }
    }
    // Done before the delete, so that the dying object does not call back into this pattern.
    object->removeInvalidateObserver(this);
    // A pattern may be handed itself; it must not delete itself from inside its own method.
    if (deleteObject && object != this) delete object;
}

void CPattern::removeAll() {
    for (size_t layer = 0; layer < m_grid.size(); ++layer) {
        auto& entries = m_grid[layer].entries;
        while (!entries.empty()) removeEntry(static_cast<int>(layer), entries.back().get());
    }
}

// Moves an entry of layer 0 by distance rows and locks it, so it is neither drawn nor hit until
// lock releases it. Its place in the drawing order stays the same.
void CPattern::moveDown(int column, int row, int distance) {
    const int target = static_cast<int>(static_cast<int64_t>(row) + distance);
    // The sum is made in 64 bits and compared with its int form: row 2147483647 plus 1 does not
    // fit, and the move is refused.
    if (static_cast<int64_t>(row) + distance != target || !inGrid(column, target, 0)) return;
    CPatternEntry* entry = get(column, row, 0);
    // Without the test for the same row, a distance of 0 would find the entry itself as the one
    // below and destroy it.
    if (entry == nullptr || target == row) return;
    // What stood below goes from the grid; its object belongs to its own script object and stays.
    if (CPatternEntry* below = get(column, target, 0)) removeEntry(0, below);
    Cells& cells = m_grid[0].cells;
    cells.erase(key(column, row));
    cells[key(column, target)] = entry;
    entry->m_row = target;
    entry->m_locked = true;
}

// Locks or unlocks the cell's entries through all layers; Redraw and hits pass over locked ones.
void CPattern::lock(int column, int row, bool locked) {
    for (size_t layer = 0; layer < m_grid.size(); ++layer)
        if (CPatternEntry* entry = get(column, row, static_cast<int>(layer))) entry->m_locked = locked;
}

void CPattern::_switch(int column1, int row1, int column2, int row2) {
    if (!inGrid(column1, row1, 0) || !inGrid(column2, row2, 0)) return;
    Cells& cells = m_grid[0].cells;
    CPatternEntry* first = get(column1, row1, 0);
    CPatternEntry* second = get(column2, row2, 0);
    // Both cells are emptied before either is filled, so an empty cell simply trades places with a
    // full one. Giving the same cell twice ends where it began.
    cells.erase(key(column1, row1));
    cells.erase(key(column2, row2));
    if (first != nullptr) {
        first->m_column = column2;
        first->m_row = row2;
        cells[key(column2, row2)] = first;
    }
    if (second != nullptr) {
        second->m_column = column1;
        second->m_row = row1;
        cells[key(column1, row1)] = second;
    }
}

void CPattern::setGrid(CXSize cell) {
    // Entries store columns and rows, not pixels, so a new cell size moves them at the next
    // drawing without touching them.
    if (cell.width == m_cell.width && cell.height == m_cell.height) return;
    m_cell = cell;
    Invalidate();
}

void CPattern::onInvalidate(CGraphicsObject*, CXRect*) {}

void CPattern::onDestroy(CGraphicsObject* source) {
    // Every entry of the object goes; the object takes this observer out of its list itself.
    for (size_t layer = 0; layer < m_grid.size(); ++layer) {
        // removeEntry is not used here, as it would change the object's observer list while the
        // object itself is seeing to it.
        Layer& l = m_grid[layer];
        for (size_t i = 0; i < l.entries.size();) {
            CPatternEntry* entry = l.entries[i].get();
            if (entry->m_object != source) {
                ++i;
                continue;
            }
            auto cell = l.cells.find(key(entry->m_column, entry->m_row));
            if (cell != l.cells.end() && cell->second == entry) l.cells.erase(cell);
            l.entries.erase(l.entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    CGraphicsObject::onDestroy(source);
}

// ---------------------------------------------------------------- drawing

void CPattern::Redraw() {
    CGraphicsObject* destiny = GetDestiny();
    if (destiny == nullptr || m_drawing) return;
    // Patterns may draw one another: a chain of them ends at the depth budget, a ring at the pattern met again.
    CDepthBudget::Level level("pattern drawing");
    // Returns before m_drawing is set; a flag left on here would block later drawings.
    if (!level) return;
    m_drawing = true;
    for (size_t layer = 0; layer < m_grid.size(); ++layer) {
        // Drawing runs no script, but the walk is by index all the same: it never reads past the list.
        for (size_t i = 0; i < m_grid[layer].entries.size(); ++i) {
            CPatternEntry* entry = m_grid[layer].entries[i].get();
            if (!entry->m_locked && entry->m_object->IsVisible()) drawEntry(entry, destiny);
        }
    }
    m_drawing = false;
}

void CPattern::redraw(CGraphicsObject* destination) {
    // The test for a running drawing comes before the swap, so a nested call cannot change the
    // target under the outer one.
    if (destination == nullptr || m_drawing) return;
    CGraphicsObject* destiny = GetDestiny();
    SetDestiny(destination);
    Redraw();
    SetDestiny(destiny);
}

void CPattern::drawEntry(CPatternEntry* entry, CGraphicsObject* destiny) {
    CGraphicsObject* object = entry->m_object;
    const CXPoint origin = GetPosition();
    const CXRect clip = object->GetClippingRect();
    CGraphicsObject* ownDestiny = object->GetDestiny();
    const CXRect patternClip = m_clip;
    {
        object->SetDestiny(destiny);
        Placed placed(object, CXPoint(wrapAdd(origin.x, wrapMul(entry->m_column, m_cell.width)),
                                      wrapAdd(origin.y, wrapMul(entry->m_row, m_cell.height))));
        const CXRect rect = object->getGfxType() == 2 ? object->GetBoundingBox() : object->getRect();
        if (hasArea(rect.Common(CXRect(0, 0, destiny->Width(), destiny->Height())))) {
            // A pattern clip without area means no clipping by the pattern: the object draws with
            // its own clipping rectangle.
            if (!hasArea(patternClip)) {
                object->Redraw();
            } else {
                // The part of the pattern being drawn, in the object's own coordinates.
                const CXRect shown = (rect - origin).Common(patternClip);
                if (hasArea(shown)) {
                    // With the origin at x 100, a 32 pixel object at 164 and a pattern clip of 0
                    // to 80, the overlap is 64 to 80 in the pattern and 0 to 16 in the object.
                    object->SetClippingRect(shown + origin - object->GetPosition());
                    object->Redraw();
                }
            }
        }
    }
    // By now the inner block has ended and the object is back in its place; its own target and
    // clip follow.
    object->SetDestiny(ownDestiny);
    object->SetClippingRect(clip);
}

// ---------------------------------------------------------------- hit tests

bool CPattern::hits(CPatternEntry* entry, CXPoint point, bool includeHidden, bool boxOnly, int threshold) {
    CGraphicsObject* object = entry->m_object;
    if (entry->m_locked || (!includeHidden && !object->IsVisible())) return false;
    // The point is relative to the pattern, so the pattern's origin is left out here, unlike in
    // drawEntry. The object returns to its place on every exit below.
    Placed placed(object, CXPoint(wrapMul(entry->m_column, m_cell.width), wrapMul(entry->m_row, m_cell.height)));
    if (!object->GetAbsoluteBoundingBox().IsInRect(point)) return false;
    if (boxOnly) return true;
    // A picture without an alpha plane is solid over its whole box.
    CGraphicsObject* drawn = object->getDrawn();
    CGraphicsObject* planes = (drawn != nullptr ? drawn : object)->pixelSource();
    if (planes->GetChannelAlpha() == nullptr) return true;
    // The comparison is strict: with threshold 0 an alpha of 1 is a hit, while a fully transparent
    // pixel lets the point through.
    return object->GetPixel(CHANNEL_ALPHA, object->ClientCoords(point)) > threshold;
}

CGraphicsObject* CPattern::getGraphicsObject(int x, int y, bool includeHidden, bool boxOnly, int layer,
                                             int alphaThreshold) {
    const CXPoint point = CXPoint(x, y) - GetPosition();
    const int last = static_cast<int>(m_grid.size()) - 1;
    int top = layer, bottom = layer;
    // A negative layer, and also the index of the top layer, searches the whole grid from the top
    // down; another index searches that layer alone.
    if (layer < 0 || layer == m_layers - 1) {
        top = last;
        bottom = 0;
    } else if (layer > last) {
        return nullptr;
    }
    for (int l = top; l >= bottom; --l) {
        auto& entries = m_grid[static_cast<size_t>(l)].entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (hits(entries[i].get(), point, includeHidden, boxOnly, alphaThreshold)) return entries[i]->m_object;
    }
    return nullptr;
}

CPatternEntry* CPattern::getEntryAt(int x, int y, int, bool includeHidden, bool boxOnly) {
    const CXPoint point = CXPoint(x, y) - GetPosition();
    // Goes from layer 0 upwards, the reverse of getGraphicsObject, so where layers overlap the two
    // can give different objects.
    for (Layer& layer : m_grid)
        for (size_t i = 0; i < layer.entries.size(); ++i)
            if (hits(layer.entries[i].get(), point, includeHidden, boxOnly, 0)) return layer.entries[i].get();
    return nullptr;
}

const CXString* CPattern::getGraphicsObjectAlias(int x, int y, bool includeHidden, bool boxOnly) {
    CPatternEntry* entry = getEntryAt(x, y, 0, includeHidden, boxOnly);
    // The pointer leads into the entry and is good only as long as that entry stays in the grid.
    return entry != nullptr ? &entry->m_alias : nullptr;
}

// Aliases may repeat: this gives the first match from layer 0 up, whereas remove by alias takes
// out every match.
CPatternEntry* CPattern::getAliasEntry(const CXString& alias) {
    for (Layer& layer : m_grid)
        for (auto& entry : layer.entries)
            if (entry->m_alias.equals(alias)) return entry.get();
    return nullptr;
}
