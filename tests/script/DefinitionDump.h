#pragma once
#include <string>

class CMElements;

namespace tandrel::test {

// A text form of an element list for comparing parses: one block per
// element in list order, its properties in order and its children by their
// index in the list (so shared children and cycles print finitely):
//   element 0 "A"
//     property "KEY" = "VALUE"
//     child 1 "B"
// Quotes, backslashes and bytes outside printable ASCII are escaped
// (\" \\ \n \r \t \xNN). A null list prints as "null\n".
std::string dumpElements(CMElements* list);

// A byte string with the escapes of dumpElements, in quotes.
std::string quoted(const std::string& text);

} // namespace tandrel::test
