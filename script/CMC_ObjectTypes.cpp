/*
 * Holds the script object types as one constant table and answers lookups on it by number, by
 * keyword or by position. Each lookup walks the rows from the top and hands back a pointer into
 * the table, so the caller owns nothing and the pointer stays valid for the whole run. No lookup
 * changes any state, so they can be called in any order. The objects container finds a row by its
 * definition keyword, then compares row addresses through count() and at() to get the position
 * under which it keeps that type's creator. Entries must therefore be passed on as pointers to
 * these rows, since a copied Entry would have no position.
 */
#include "script/CMC_ObjectTypes.h"

#include <cstring>
#include <iterator>

namespace {

using Entry = CMC_ObjectTypes::Entry;

// Columns: id, type keyword, type text, definition keyword, pass, scene-owned
// in the passes, scene-owned alone, merge name, merge needs the same name.
constexpr Entry kTypes[] = {
    {0, nullptr, nullptr, nullptr, 0, false, false, nullptr, false},
    {1, "INTEGER", "INTEGER", "INTEGER", 2, false, false, nullptr, false},
    {2, "STRING", "STRING", "STRING", 2, false, false, nullptr, false},
    {3, "BOOL", "BOOL", "BOOL", 2, false, false, nullptr, false},
    {4, "DOUBLE", "DOUBLE", "DOUBLE", 2, false, false, nullptr, false},
    {5, "VARIABLE", nullptr, nullptr, 0, false, false, nullptr, false},
    {10, "CONDITION", "CONDITION", "CONDITION", 3, false, false, nullptr, false},
    {11, "COMPLEXCONDITION", "COMPLEX CONDITION", "COMPLEXCONDITION", 3, false, false, nullptr, false},
    {12, "EXPRESSION", "EXPRESSION", "EXPRESSION", 3, false, false, nullptr, false},
    {13, "BEHAVIOUR", "BEHAVIOUR", "BEHAVIOUR", 1, false, false, nullptr, false},
    {100, "MOUSE", "MOUSE", "MOUSE", 6, false, false, "MOUSE", true},
    {101, "KEYBOARD", "KEYBOARD", "KEYBOARD", 6, false, false, "KEYBOARD", false},
    {102, "RANDOM", "RANDOM", nullptr, 0, false, false, nullptr, false},
    {103, "CANVASOBSERVER", "CANVAS OBSERVER", "CANVAS_OBSERVER", 6, false, false, "CANVASOBSERVER", false},
    {1000, "APPLICATION", "APPLICATION", nullptr, 0, false, false, nullptr, false},
    {1001, "EPISODE", "EPISODE", nullptr, 0, false, false, nullptr, false},
    {1002, "SCENE", "SCENE", nullptr, 0, false, false, nullptr, false},
    {2000, "ANIMO", "ANIMO", "ANIMO", 5, false, false, nullptr, false},
    {2001, "BUTTON", "BUTTON", "BUTTON", 6, false, false, nullptr, false},
    {2002, "FONT", "FONT", "FONT", 5, false, false, nullptr, false},
    {2004, "SEQUENCE", "SEQUENCE", "SEQUENCE", 6, false, false, nullptr, false},
    {2005, "SOUND", "SOUND", "SOUND", 5, false, false, nullptr, false},
    {2006, "TEXT", "TEXT", "TEXT", 6, false, false, nullptr, false},
    {2007, "TIMER", "TIMER", "TIMER", 6, false, false, nullptr, false},
    {2008, "IMAGE", "IMAGE", "IMAGE", 5, false, false, nullptr, false},
    {2009, "EDITBOX", nullptr, "EDITBOX", 6, false, false, nullptr, false},
    {2010, "NETPEER", "NETPEER", nullptr, 0, false, false, nullptr, false},
    {2011, "NETSERVER", nullptr, nullptr, 0, false, false, nullptr, false},
    {2012, "NETCLIENT", nullptr, nullptr, 0, false, false, nullptr, false},
    {2013, "DIALOG", "DIALOG", "DIALOG", 6, false, false, nullptr, false},
    {2014, "FILTER", "FILTER", "FILTER", 6, false, false, nullptr, false},
    {2015, "STATICFILTER", nullptr, "STATICFILTER", 6, false, false, nullptr, false},
    {2016, "VECTOR", nullptr, "VECTOR", 5, false, false, nullptr, false},
    {2017, "PATH", nullptr, "PATH", 6, false, false, nullptr, false},
    {2018, "FIFO", nullptr, "FIFO", 6, false, false, nullptr, false},
    {2019, "LIFO", nullptr, "LIFO", 6, false, false, nullptr, false},
    {2020, "CANVAS", nullptr, "CANVAS", 6, false, false, nullptr, false},
    {2021, "PATTERN", nullptr, "PATTERN", 6, false, false, nullptr, false},
    {2022, "SCROLL", nullptr, "SCROLL", 6, false, false, nullptr, false},
    {2023, nullptr, nullptr, "JOYSTICK", 6, false, false, nullptr, false},
    {2024, nullptr, nullptr, "MOVIE", 6, false, true, nullptr, false},
    {2026, nullptr, nullptr, "GRBUFFER", 5, false, true, nullptr, false},
    {2027, nullptr, nullptr, "INTERNET", 6, false, true, nullptr, false},
    {3000, "GROUP", nullptr, "GROUP", 6, false, false, nullptr, false},
    {3001, "ARRAY", "ARRAY", "ARRAY", 3, false, false, nullptr, false},
    {3002, "STRUCTURE", nullptr, "STRUCT", 3, false, false, nullptr, false},
    {3003, "DATABASE", nullptr, "DATABASE", 3, false, false, nullptr, false},
    {3004, "CLASS", nullptr, "CLASS", 4, true, true, nullptr, false},
    {3005, "VIRTUAL_GRAPHICSOBJECT", nullptr, "VIRTUALGRAPHICSOBJECT", 5, false, true, nullptr, false},
    {3006, "MULTIARRAY", nullptr, "MULTIARRAY", 3, false, false, nullptr, false},
    {10002, "KOLOROWANKA", nullptr, nullptr, 0, false, false, nullptr, false},
    {10003, "MATRIX", nullptr, nullptr, 0, false, false, nullptr, false},
    {10060, "SWF", nullptr, nullptr, 0, false, false, nullptr, false},
    {11000, nullptr, nullptr, nullptr, 0, false, false, nullptr, false},
    {12000, nullptr, nullptr, nullptr, 0, false, false, nullptr, false},
};

// Taken from the array itself, so an added row is counted without further edits. The cast to int
// lets at() compare it with a signed index.
constexpr int kCount = static_cast<int>(std::size(kTypes));

// The second definition keyword of the screen observer, beside "CANVAS_OBSERVER".
constexpr const char* kCanvasObserverAlias = "CANVASOBSERVER";

// Whether the keyword column holds exactly the text (a null column matches nothing).
bool matches(const char* column, const CXString& text) {
    // The lengths are compared first, so memcmp never reads past the end of the column: "BOOL"
    // against "BOOLEAN" stops at 4 versus 7. An empty text matches no row, because no keyword in
    // the table is empty.
    return column != nullptr && std::strlen(column) == static_cast<std::size_t>(text.GetLength()) &&
           std::memcmp(column, text.c_str(), static_cast<std::size_t>(text.GetLength())) == 0;
}

} // namespace

// Number 0 is a real row (FUNCTIONS) and gives an entry, so callers must test the pointer and not
// the number. A number in a gap, such as 2003, gives null.
const CMC_ObjectTypes::Entry* CMC_ObjectTypes::byId(int id) {
    for (const Entry& entry : kTypes) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// Definition spellings are not accepted here: "STRUCTURE" finds 3002 but "STRUCT" gives null. Rows
// with a null type keyword, such as 2023, can be reached only by number, position or definition
// keyword.
const CMC_ObjectTypes::Entry* CMC_ObjectTypes::byTypeKeyword(const CXString& keyword) {
    for (const Entry& entry : kTypes) {
        if (matches(entry.typeKeyword, keyword)) return &entry;
    }
    return nullptr;
}

// A row found here has a creation pass from 1 to 6, because the rows of pass 0 have no definition
// keyword: "RANDOM" gives null although it is a type keyword. "CANVASOBSERVER" matches no row in
// this column, so it falls through to the alias test and gets row 103, the same pointer that
// "CANVAS_OBSERVER" gives.
const CMC_ObjectTypes::Entry* CMC_ObjectTypes::byDefinitionKeyword(const CXString& keyword) {
    for (const Entry& entry : kTypes) {
        if (matches(entry.definitionKeyword, keyword)) return &entry;
    }
    // Definition files write the screen observer either way; both make the same type.
    if (matches(kCanvasObserverAlias, keyword)) return byId(CANVASOBSERVER);
    return nullptr;
}

int CMC_ObjectTypes::count() { return kCount; }

// A position is not a type number: at(5) is the row of number 10, as the numbers have gaps.
const CMC_ObjectTypes::Entry* CMC_ObjectTypes::at(int index) {
    // Both bounds are tested before the array is touched, so -1 and count() itself give null.
    return index >= 0 && index < kCount ? &kTypes[index] : nullptr;
}
