/*
 * Builds a record of typed fields from a definition and passes most value operations on to those
 * fields one at a time. Declaring turns each item of the FIELDS text into a field object; setting,
 * clearing, comparing, saving and loading then walk the same vector in order, so position is what
 * pairs two structures or a structure and its stored data. One flag decides whether the vector's
 * fields are owned or only shown from another structure, and adding and destroying fields both
 * depend on it. Operations with no meaning for a record do nothing or give a fixed result.
 */
#include "script/CMC_Structure.h"

#include "core/CConfig.h"
#include "core/CStringTokenizer.h"
#include "core/CXArchive.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_String.h"
#include "script/CMElement.h"

#include <algorithm>

namespace {

constexpr int kType = CMC_ObjectTypes::STRUCTURE;

// A new field of the type name (compared ignoring case), or null for another name.
CMC_Variable* newField(const CXString& name, const CXString& typeName) {
    if (typeName.equalsIgnoreCase(CXString("BOOL"))) return new CMC_Bool(name);
    if (typeName.equalsIgnoreCase(CXString("DOUBLE"))) return new CMC_Double(name);
    if (typeName.equalsIgnoreCase(CXString("INTEGER"))) return new CMC_Integer(name);
    if (typeName.equalsIgnoreCase(CXString("STRING"))) return new CMC_String(name);
    // Null makes declare add no field, so a misspelled type shifts the positions of the fields
    // declared after it.
    return nullptr;
}

// The other value as a structure, or null.
CMC_Structure* structureOf(CMC_Object* other) {
    return other != nullptr && other->getType() == kType ? dynamic_cast<CMC_Structure*>(other) : nullptr;
}

} // namespace

// The base constructor runs first because declareFields builds the field names from getName().
CMC_Structure::CMC_Structure(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Variable(container, element, kType) {
    if (element != nullptr) declareFields(element->getPropertyValue(CXString("FIELDS")));
}

CMC_Structure::CMC_Structure(const CXString& name) : CMC_Variable(name, kType) {}

CMC_Structure::~CMC_Structure() {
    releaseHandles();
    releaseFields();
}

void CMC_Structure::declareFields(const CXString& fields) {
    // Items are not trimmed: blanks belong to the names. An item must read name<type> exactly.
    CStringTokenizer items(fields, CXString(","));
    while (items.hasMoreTokens()) {
        CXString item = items.nextToken();
        // With structure S, the item "X<INTEGER>" has '<' at 1 and '>' at 9, its last character
        // (length 10), so it declares S_X of type INTEGER. Text after the '>', as in "X<INTEGER>
        // ", makes the item be skipped.
        int open = item.Find('<');
        int close = open >= 0 ? item.Find('>', open + 1) : -1;
        if (open < 0 || close < 0 || close != item.GetLength() - 1) continue;
        if (item.Find('>') < open) continue;  // a '>' in the name
        declare(getName() + "_" + item.Left(open), item.Mid(open + 1, close));
    }
}

// --- Fields -------------------------------------------------------------------------------------

void CMC_Structure::declare(const CXString& fullName, const CXString& typeName) {
    // A field appended to a shown list would have no owner, since releaseFields deletes nothing
    // while the flag is set.
    if (m_sharesFields) return;  // fields shown from another structure take no additions
    if (CMC_Variable* field = newField(fullName, typeName)) m_fields.push_back(field);
}

// Resetting the flag along with the list lets declare work again after a mapping ends. Pointers
// obtained earlier from getField are invalid once owned fields are deleted.
void CMC_Structure::releaseFields() {
    if (!m_sharesFields) {
        for (CMC_Variable* field : m_fields) delete field;
    }
    m_fields.clear();
    m_sharesFields = false;
}

// Own fields go first, so mapping null or the structure itself leaves it empty and able to take
// new fields. Only the pointers are copied: a change to a shown field's value is seen through both
// structures, but a field the other declares later does not appear here.
void CMC_Structure::map(CMC_Structure* other) {
    releaseFields();
    if (other == nullptr || other == this) return;
    m_fields = other->m_fields;
    m_sharesFields = true;
}

CMC_Variable* CMC_Structure::getField(int position) {
    if (position < 0 || position >= getFieldCount()) return nullptr;
    return m_fields[static_cast<std::size_t>(position)];
}

CXString CMC_Structure::shortName(const CXString& fullName) {
    int last = fullName.FindLast('_');
    return last >= 0 ? fullName.Right(last + 1) : fullName;
}

// The match is case-sensitive. When two fields share a short name, such as S_A_X and S_B_X, the
// one declared first is found.
CMC_Variable* CMC_Structure::getField(const CXString& name) {
    for (CMC_Variable* field : m_fields) {
        if (shortName(field->getName()).equals(name)) return field;
    }
    return nullptr;
}

void CMC_Structure::setField(int position, CMC_Variable* value) {
    if (CMC_Variable* field = getField(position)) field->set(value);
}

void CMC_Structure::setField(const CXString& name, CMC_Variable* value) {
    if (CMC_Variable* field = getField(name)) field->set(value);
}

// For "S|X" the bar is at 1, so Left(1) gives S and Right(2) gives X. The result is the live
// field, not a copy, and setting it changes the structure.
CMC_Variable* CMC_Structure::resolveField(CMC_ObjectsContainer* container, const CXString& text) {
    int bar = text.Find('|');
    if (container == nullptr || bar < 0) return nullptr;
    CMC_Structure* structure = structureOf(container->getObject(text.Left(bar)));
    return structure != nullptr ? structure->getField(text.Right(bar + 1)) : nullptr;
}

// --- Object -------------------------------------------------------------------------------------

CXObject* CMC_Structure::clone() {
    // The copy starts unshared and declares its own fields, so cloning a structure that shows
    // another's fields gives independent values.
    auto* copy = new CMC_Structure(getName());
    for (CMC_Variable* field : m_fields) {
        copy->declare(field->getName(), CMC_Object::typeToString(field->getType()));
        // back() is the field just declared, which relies on typeToString giving one of the four
        // names newField knows. A new field type must be added on both sides.
        copy->m_fields.back()->set(field);
    }
    return copy;
}

CXString CMC_Structure::toString() {
    CXString text;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0) text += "|";
        text += m_fields[i]->toString();
    }
    return text;
}

void CMC_Structure::init() {
    // A stored entry is read back field by field; an absent one is written from the fields.
    CConfig* ini = getGameIni();
    // This happens before CMC_Object::init, so an ONINIT behaviour already sees the stored values.
    if (isToIni() && ini != nullptr) {
        CXString stored = ini->GetString(iniSection(), getName());
        if (stored.IsString()) {
            fromString(stored);
        } else {
            ini->PutString(iniSection(), getName(), toString());
        }
    }
    CMC_Object::init();
}

// --- Value operations ---------------------------------------------------------------------------

void CMC_Structure::set(CMC_Variable* source) {
    CMC_Structure* other = structureOf(source);
    if (other == nullptr) return;
    // With 3 fields here and 2 in the source, fields 0 and 1 are set and field 2 keeps its value.
    // Names play no part in the pairing.
    const int count = std::min(getFieldCount(), other->getFieldCount());
    for (int i = 0; i < count; ++i) m_fields[static_cast<std::size_t>(i)]->set(other->getField(i));
}

void CMC_Structure::clear() {
    for (CMC_Variable* field : m_fields) field->clear();
}

void CMC_Structure::swap(CMC_Variable*, CMC_Variable*) {}

void CMC_Structure::inc() {}

void CMC_Structure::dec() {}

bool CMC_Structure::equals(CMC_Variable* other) {
    CMC_Structure* structure = structureOf(other);
    // Extra fields in the other structure are not looked at: 2 fields here can equal the first 2
    // of 3 there, while the reverse call gives false. The count check also keeps getField(i) from
    // giving null in the loop.
    if (structure == nullptr || structure->getFieldCount() < getFieldCount()) return false;
    for (int i = 0; i < getFieldCount(); ++i) {
        if (!m_fields[static_cast<std::size_t>(i)]->equals(structure->getField(i))) return false;
    }
    return true;
}

int CMC_Structure::compare(CMC_Variable*) { return 0; }

CMC_Variable* CMC_Structure::convert(int) { return nullptr; }

CMC_Variable* CMC_Structure::calculate(CMC_Variable* other, int) {
    // The operand is released even though it is not used, because the caller hands it over with
    // the call. The result is this very object, not a new one.
    CMC_Object::flush(other, false);
    return this;
}

void CMC_Structure::onNetChange(CMC_Variable*) {}

void CMC_Structure::setDefault(CMC_Variable* source) {
    // The whole source goes to each field; it is not split up by position, even when it is a
    // structure.
    for (CMC_Variable* field : m_fields) field->setDefault(source);
}

void CMC_Structure::resetINI() {
    for (CMC_Variable* field : m_fields) field->resetINI();
}

int CMC_Structure::getBufferLen() { return 0; }

int CMC_Structure::netstore(uint8_t*, int) { return 0; }

bool CMC_Structure::netrestore(const uint8_t*, int) { return false; }

void CMC_Structure::store(CXArchive* archive) {
    if (archive == nullptr) return;
    // No field count or names are written, so reading back depends on the same fields in the same
    // order.
    for (CMC_Variable* field : m_fields) field->store(archive);
}

void CMC_Structure::restore(CXArchive* archive) {
    if (archive == nullptr) return;
    for (CMC_Variable* field : m_fields) {
        // Each field's store writes its type id first, but its restore expects only the value, so
        // the id is consumed here. On a mismatch or a failed read, the fields already read keep
        // their new values and the rest stay as they were.
        int type = 0;
        *archive >> &type;
        if (archive->failed() || type != field->getType()) return;
        field->restore(archive);
        if (archive->failed()) return;
    }
}

void CMC_Structure::fromString(const CXString& text) {
    CStringTokenizer pieces(text, CXString("|\n"));
    for (CMC_Variable* field : m_fields) {
        // When the pieces run out, the remaining fields keep their values: "5|abc" on three fields
        // changes only the first two. Pieces beyond the last field are ignored.
        if (!pieces.hasMoreTokens()) return;
        field->fromString(pieces.nextToken());
    }
}

void CMC_Structure::serializeValue(CXArchive*) {}
