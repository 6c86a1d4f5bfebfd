/*
 * Keeps a table of owned rows and shows one of them through a cursor structure that lives in the
 * container. Rows enter as clones, from a caller's structure or from the model when a file is
 * loaded, and leave through takeOut, which decides whether a row is destroyed or kept for the
 * cursor. Changes of the shown row go through show, which keeps the cursor's mapping, the shown
 * pointer and the kept row in step. The cursor position is separate from all this: adding,
 * removing or finding rows does not adjust it.
 */
#include "script/CMC_Database.h"

#include "script/CMC_DatabaseFile.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Structure.h"
#include "script/CMElement.h"

#include <cstdint>

namespace {

constexpr int kType = 3003;

CMC_Structure* asStructure(CMC_Object* object) {
    return object != nullptr && object->getType() == CMC_ObjectTypes::STRUCTURE ? dynamic_cast<CMC_Structure*>(object)
                                                                                  : nullptr;
}

// A copy of the structure as a row.
CMC_Structure* copyOf(CMC_Structure* structure) { return static_cast<CMC_Structure*>(structure->clone()); }

// A private copy of a value, so that comparing it with many fields releases nothing of a pool.
std::unique_ptr<CMC_Variable> privateCopy(CMC_Variable* value) {
    if (value == nullptr) return nullptr;
    // The clone comes back as a general object, so one that is not a variable is deleted here and
    // null is returned.
    CXObject* made = value->clone();
    auto* copy = dynamic_cast<CMC_Variable*>(made);
    if (copy == nullptr) delete made;
    return std::unique_ptr<CMC_Variable>(copy);
}

} // namespace

CMC_Database::CMC_Database(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, kType) {
    if (element != nullptr) m_modelName = element->getPropertyValue(CXString("MODEL"));
    initializeBehaviours(container, element);
}

// A row kept for the cursor is still alive while this body runs, because members are destroyed
// after it; the cursor can therefore let go of that row's fields first.
CMC_Database::~CMC_Database() {
    releaseHandles();
    // The cursor must not go on showing fields that die with the rows.
    if (CMC_Structure* cursor = getCursor(); cursor != nullptr && m_shown != nullptr) cursor->releaseFields();
    for (CMC_Structure* row : m_rows) delete row;
}

CMC_Structure* CMC_Database::getCursor() const { return static_cast<CMC_Structure*>(m_cursor.get()); }

CMC_Structure* CMC_Database::getRow(int position) const {
    return position >= 0 && position < getRows() ? m_rows[static_cast<std::size_t>(position)] : nullptr;
}

void CMC_Database::init() {
    CMC_ObjectsContainer* container = getScene();
    // A cursor that still exists is kept, so a repeated init makes a new one only after the old
    // one has gone.
    if (!m_cursor && container != nullptr) {
        auto* cursor = new CMC_Structure(getName() + "_CURSOR");
        cursor->setScene(container);
        m_cursor.reset(cursor);
        m_shown = nullptr;
        container->addObject(cursor);
    }
    CMC_Object::init();
}

// --- Showing ------------------------------------------------------------------------------------

void CMC_Database::show(CMC_Structure* row) {
    // The cursor is mapped to the new row before the kept row is dropped, since until then it may
    // still show the kept row's fields.
    CMC_Structure* cursor = getCursor();
    if (cursor != nullptr) {
        cursor->map(row);
        m_shown = row;
    } else {
        m_shown = nullptr;
    }
    if (m_kept != nullptr && m_kept.get() != m_shown) m_kept.reset();
}

// The pointer leaves the table before the row is kept or deleted, so the table never holds a row
// it no longer owns. The cursor position stays: with position 1 selected, taking out row 0 leaves
// the position at 1, which now names the following row.
void CMC_Database::takeOut(std::size_t index) {
    CMC_Structure* row = m_rows[index];
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    if (row == m_shown && getCursor() != nullptr) {
        // Nothing else can be kept: a kept row is never in the table.
        m_kept.reset(row);
    } else {
        delete row;
    }
}

// --- Rows ---------------------------------------------------------------------------------------

void CMC_Database::add(CMC_Structure* structure) {
    if (structure != nullptr) m_rows.push_back(copyOf(structure));
}

void CMC_Database::insertAt(int position, CMC_Structure* structure) {
    // A position equal to the number of rows is allowed and appends. The cursor goes on showing
    // the same row even when the insertion moves that row to a higher index.
    if (structure == nullptr || position < 0 || position > getRows()) return;
    m_rows.insert(m_rows.begin() + position, copyOf(structure));
}

// A row without a field of that name never matches. The comparison is made by the field, with the
// value as its argument.
bool CMC_Database::matches(CMC_Structure* row, const CXString& fieldName, CMC_Variable* value) {
    CMC_Variable* field = row->getField(fieldName);
    return field != nullptr && field->equals(value);
}

void CMC_Database::remove(const CXString& fieldName, CMC_Variable* value) {
    std::unique_ptr<CMC_Variable> copy = privateCopy(value);
    if (copy == nullptr) return;
    // Field comparisons run no script, so the table cannot change during the walk.
    for (std::size_t i = m_rows.size(); i-- > 0;) {
        if (matches(m_rows[i], fieldName, copy.get())) takeOut(i);
    }
}

void CMC_Database::removeAll() {
    while (!m_rows.empty()) takeOut(m_rows.size() - 1);
}

void CMC_Database::removeAt(int position) {
    if (position >= 0 && position < getRows()) takeOut(static_cast<std::size_t>(position));
}

// --- Cursor -------------------------------------------------------------------------------------

void CMC_Database::select(int position) {
    if (position < 0 || position >= getRows()) return;
    m_cursorPos = position;
    show(m_rows[static_cast<std::size_t>(position)]);
}

void CMC_Database::next() {
    // With 3 rows, position 2 wraps to 0, but position 5 goes on to 6 and shows nothing. In an
    // empty table position 0 becomes 1. At the largest integer the position stays put instead of
    // overflowing.
    m_cursorPos = m_cursorPos == getRows() - 1 ? 0 : m_cursorPos + (m_cursorPos < INT32_MAX ? 1 : 0);
    if (CMC_Structure* row = getRow(m_cursorPos)) show(row);
}

void CMC_Database::prev() {
    // With 3 rows, position 0 wraps to 2. In an empty table position 0 becomes -1, and further
    // calls count down until the smallest integer, where it stays.
    m_cursorPos = m_cursorPos == 0 ? getRows() - 1 : m_cursorPos - (m_cursorPos > INT32_MIN ? 1 : 0);
    if (CMC_Structure* row = getRow(m_cursorPos)) show(row);
}

// The row found is shown, but the cursor position is left alone, so a following next or prev
// counts from the old position and not from the result.
int CMC_Database::find(const CXString& fieldName, CMC_Variable* value, int start) {
    std::unique_ptr<CMC_Variable> copy = privateCopy(value);
    if (copy == nullptr) return -1;
    for (int i = start < 0 ? 0 : start; i < getRows(); ++i) {
        if (matches(m_rows[static_cast<std::size_t>(i)], fieldName, copy.get())) {
            show(m_rows[static_cast<std::size_t>(i)]);
            return i;
        }
    }
    return -1;
}

// --- File ---------------------------------------------------------------------------------------

void CMC_Database::load(const CXString& fileName) {
    CMC_ObjectsContainer* container = getScene();
    // The model is looked up before the file is read, so without one the file is not opened.
    CMC_Structure* model = container != nullptr ? asStructure(container->getObject(m_modelName)) : nullptr;
    std::vector<CXString> lines;
    if (model != nullptr && CMC_DatabaseFile::load(container, fileName, lines)) {
        m_rows.reserve(m_rows.size() + lines.size());
        for (const CXString& line : lines) {
            CMC_Structure* row = copyOf(model);
            row->fromString(line);
            m_rows.push_back(row);
        }
    }
    // This also runs when nothing was loaded: a table that already has rows goes back to row 0.
    if (!m_rows.empty()) {
        m_cursorPos = 0;
        show(m_rows.front());
    }
}

void CMC_Database::save(const CXString& fileName) {
    std::vector<CXString> rows;
    rows.reserve(m_rows.size());
    for (CMC_Structure* row : m_rows) rows.push_back(row->toString());
    CMC_DatabaseFile::save(getScene(), fileName, rows);
}
