#pragma once
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"

#include <memory>
#include <vector>

class CMC_ObjectsContainer;
class CMC_Structure;
class CMC_Variable;
class CMElement;

// DATABASE (type 3003): a table of rows, each a STRUCTURE the database owns
// (a copy of a named structure, or of the model named by "MODEL" for rows
// read from a file), and a cursor: the STRUCTURE "<name>_CURSOR" that init
// enters in the database's container and that shows the selected row's
// fields themselves, so a change through the cursor changes the row.
//
// The model is looked up by name when a file is loaded (none, or no
// STRUCTURE: nothing is appended). A row taken out of the table (REMOVE,
// REMOVEAT, REMOVEALL) while the cursor shows it lives on outside the table
// until the cursor shows another row or the database goes; every other row
// taken out is destroyed. The database holds the cursor through a handle,
// so the two may be destroyed in either order, and a cursor replaced under
// its name is simply no longer served.
//
// The cursor position is a plain number that only SELECT, NEXT, PREV and
// LOAD move; NEXT and PREV may leave it outside the table. Positions outside
// their ranges make INSERTAT, REMOVEAT and SELECT do nothing; a negative
// FIND start counts from 0.
class CMC_Database : public CMC_Object {
public:
    /// An empty table of a definition: the model name from "MODEL", cursor position 0, events bound.
    CMC_Database(CMC_ObjectsContainer* container, CMElement* element);
    /// Destroys every row; the cursor (its container's) is left showing nothing.
    ~CMC_Database() override;

    /// Makes the cursor structure, enters it in the container (replacing an object of its name), then ONINIT.
    void init() override;

    /// Appends a copy of the structure (null: nothing).
    void add(CMC_Structure* structure);
    /// Inserts a copy of the structure at the position (0 to the number of rows); other positions: nothing.
    void insertAt(int position, CMC_Structure* structure);
    /// Takes every row whose field of that short name equals the value out of the table.
    void remove(const CXString& fieldName, CMC_Variable* value);
    /// Takes every row out of the table.
    void removeAll();
    /// Takes the row at the position out of the table; other positions: nothing.
    void removeAt(int position);
    /// Appends the rows of the text file (copies of the model read with fromString); then shows row 0 when
    /// there is one.
    void load(const CXString& fileName);
    /// Writes every row's text form to the text file in one step.
    void save(const CXString& fileName);
    /// The number of rows.
    int getRows() const { return static_cast<int>(m_rows.size()); }
    /// Selects and shows the row at the position; other positions: nothing.
    void select(int position);
    /// The next position (wrapping from the last row to 0); shows it when it is a row.
    void next();
    /// The previous position (wrapping from 0 to the last row); shows it when it is a row.
    void prev();
    /// The first row at or after the start whose field of that name equals the value, shown; -1 when none.
    int find(const CXString& fieldName, CMC_Variable* value, int start);
    /// The cursor position.
    int getCursorPos() const { return m_cursorPos; }
    /// The row at the position, or null (the table's own structure).
    CMC_Structure* getRow(int position) const;
    /// The cursor structure while it exists, else null.
    CMC_Structure* getCursor() const;

private:
    // Shows the row in the cursor (null: shows nothing); a row kept for the cursor goes unless it is shown.
    void show(CMC_Structure* row);
    // Takes the row at the index out of the table: kept while the cursor shows it, else destroyed.
    void takeOut(std::size_t index);
    // Whether the row's field of that name equals the value.
    static bool matches(CMC_Structure* row, const CXString& fieldName, CMC_Variable* value);

    CXString m_modelName;
    int m_cursorPos = 0;
    CMC_ObjectHandle m_cursor;
    std::vector<CMC_Structure*> m_rows;        // owned
    std::unique_ptr<CMC_Structure> m_kept;     // a row taken out while the cursor shows it
    CMC_Structure* m_shown = nullptr;          // the row the cursor shows (a row of the table, or m_kept)
};
