#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXSize.h"
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CWindow;

// One cell's occupant in a pattern: a graphics object (not owned) under an
// alias, with an ordering key, an info text and a lock flag. A locked entry
// is neither drawn nor hit.
class CPatternEntry : public CXObject {
public:
    /// An unlocked entry of the object at (column, row).
    CPatternEntry(int column, int row, const CXString& alias, CGraphicsObject* object, int order, const CXString& info);

    /// Whether this entry's order is greater (1), smaller (-1) or equal (0) to the other entry's; 0 for anything else.
    int compare(CXObject* other) override;

    /// The column of the cell.
    int getColumn() const { return m_column; }
    /// The row of the cell.
    int getRow() const { return m_row; }
    /// The alias.
    const CXString& getAlias() const { return m_alias; }
    /// The graphics object shown.
    CGraphicsObject* getObject() const { return m_object; }
    /// The ordering key.
    int getOrder() const { return m_order; }
    /// The info text.
    const CXString& getInfo() const { return m_info; }
    /// Whether the entry is locked.
    bool isLocked() const { return m_locked; }
    /// Locks or unlocks the entry.
    void setLocked(bool locked) { m_locked = locked; }

private:
    friend class CPattern;
    int m_column;
    int m_row;
    CXString m_alias;
    CGraphicsObject* m_object;
    int m_order;
    CXString m_info;
    bool m_locked = false;
};

// A grid of graphics objects: cells of a fixed size in several layers, each
// cell of a layer holding at most one entry. The pattern has no pixels of its
// own: its Redraw draws every unlocked entry whose object is visible, placed
// at its cell, straight into the pattern's destiny, layer 0 first and each
// layer in the order its entries were added. The objects are left where they
// were afterwards (position, destiny and clipping rectangle).
//
// The number of columns (width / cell width), rows (height / cell height) and
// layers is fixed at construction; cells outside them do not exist, and calls
// naming one are ignored (null answers). Sizes below 0 count as 0; a cell size
// below 1 or a layer count outside 1…MAX_LAYERS gives no cells at all. Cells
// are kept sparsely, so a large empty grid costs nothing.
//
// The pattern watches every object an entry holds (as an invalidate observer):
// an object that is destroyed takes its entries out of the grid. A pattern
// drawn into itself, directly or through the objects it draws, draws nothing
// the second time in. Main thread only.
class CPattern : public CGraphicsObject {
public:
    /// The most layers a pattern holds; a larger count gives a pattern without cells.
    static constexpr int MAX_LAYERS = 1024;

    /// A pattern of the size (negative sides count as 0) with the cell size and layer count; every cell empty.
    CPattern(CWindow* window, CXSize size, CXSize cell, int layers);
    /// Stops watching every object held and deletes the entries (the objects are not touched).
    ~CPattern() override;
    CPattern(const CPattern&) = delete;
    CPattern& operator=(const CPattern&) = delete;

    /// Draws the entries into the destiny (see the class comment); nothing while it is being drawn already.
    void Redraw() override;
    /// As Redraw, into the destination (the destiny is used for the duration).
    void redraw(CGraphicsObject* destination) override;

    /// Puts the object into the cell (an entry there is removed first); nothing for a null object or a cell
    /// outside the grid. The object is clipped automatically from now on and watched.
    virtual void add(const CXString& alias, int column, int row, int layer, CGraphicsObject* object, int order,
                     const CXString& info);
    /// Removes every entry holding the object; deletes the object too when asked.
    virtual void remove(CGraphicsObject* object, bool deleteObject);
    /// Removes every entry of exactly that alias (case counts), in every layer.
    virtual void remove(const CXString& alias);
    /// Removes the cell's entry (nothing for an empty cell or one outside the grid).
    virtual void remove(int column, int row, int layer);
    /// Removes every entry of every layer.
    virtual void removeAll();
    /// Layer 0: the entry at (column, row) falls by distance rows and is locked; an entry in the target cell
    /// is removed first (its object is not touched). Nothing when either cell is outside the grid or empty.
    virtual void moveDown(int column, int row, int distance);
    /// Locks or unlocks the entries at (column, row) in every layer.
    virtual void lock(int column, int row, bool locked);
    /// Whether some entry holds the object.
    virtual bool contains(CGraphicsObject* object);
    /// The object hit at the screen point: layer < 0 or the last layer searches every layer from the top
    /// down, another layer only that one; the alpha test needs a value above alphaThreshold. Null for none.
    virtual CGraphicsObject* getGraphicsObject(int x, int y, bool includeHidden, bool boxOnly, int layer,
                                               int alphaThreshold);
    /// Layer 0: swaps the two cells' contents (either may be empty); nothing when either is outside the grid.
    void _switch(int column1, int row1, int column2, int row2);
    /// The alias of the entry hit at the screen point (layers from 0 up, alpha not 0), or null.
    const CXString* getGraphicsObjectAlias(int x, int y, bool includeHidden, bool boxOnly);
    /// The entry hit at the screen point (layers from 0 up, alpha not 0), or null; the third argument is unused.
    CPatternEntry* getEntryAt(int x, int y, int unused, bool includeHidden, bool boxOnly);
    /// The first entry of exactly that alias (layers from 0 up, each in adding order), or null.
    CPatternEntry* getAliasEntry(const CXString& alias);
    /// The cell's entry, or null (empty or outside the grid).
    CPatternEntry* get(int column, int row, int layer);
    /// The cell's entry, or null (empty or outside the grid).
    CPatternEntry* getEntryAtCell(int layer, int column, int row) { return get(column, row, layer); }
    /// The current cell size.
    CXSize getGrid() const { return m_cell; }
    /// A different cell size is stored and the pattern invalidated; the cell counts stay.
    void setGrid(CXSize cell);
    /// The layer count given at construction.
    int getLayers() const { return m_layers; }
    /// The number of columns (0 without cells).
    int getColumns() const { return m_columns; }
    /// The number of rows (0 without cells).
    int getRows() const { return m_rows; }
    /// The entries of a layer in adding order (empty outside the grid).
    std::vector<CPatternEntry*> entriesOf(int layer) const;
    /// Moves the pattern by (dx, dy) with invalidation (Move).
    void move(int dx, int dy) { Move(dx, dy); }

    /// An object held by entries says it changed: nothing (the pattern is repainted with its area).
    void onInvalidate(CGraphicsObject* source, CXRect* rectangle) override;
    /// An object held by entries is going: its entries leave the grid.
    void onDestroy(CGraphicsObject* source) override;

private:
    using Cells = std::unordered_map<uint64_t, CPatternEntry*>;
    // One layer: its occupied cells and its entries in adding order (owned).
    struct Layer {
        Cells cells;
        std::vector<std::unique_ptr<CPatternEntry>> entries;
    };

    // Whether the cell exists in the grid.
    bool inGrid(int column, int row, int layer) const;
    // The key of a cell in a layer's map.
    static uint64_t key(int column, int row);
    // Takes the entry out of its layer (list and cell) and deletes it; stops watching its object unless
    // another entry holds it.
    void removeEntry(int layer, CPatternEntry* entry);
    // Whether any entry holds the object.
    bool holds(CGraphicsObject* object) const;
    // Draws one entry's object into the destiny at its cell.
    void drawEntry(CPatternEntry* entry, CGraphicsObject* destiny);
    // Whether the entry's object, placed at its cell, is hit at the pattern-relative point.
    bool hits(CPatternEntry* entry, CXPoint point, bool includeHidden, bool boxOnly, int threshold);

    CXSize m_cell;
    int m_layers;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<Layer> m_grid;   // one per layer; empty when the pattern has no cells
    bool m_drawing = false;      // a Redraw is under way
};
