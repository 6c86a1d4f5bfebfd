/*
 * Turns a parsed element list into plain text, so that two parses can be compared as strings. The
 * dump walks the list once and names children by index without descending into them, and each name
 * and value passes through the escaping function, which keeps line breaks inside a value from
 * looking like new entries.
 */
#include "DefinitionDump.h"

#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMProperties.h"
#include "script/CMProperty.h"

#include <cstdio>

namespace tandrel::test {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned, because a negative char would be widened when formatted and print as FFFFFFE9
    // instead of E9.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            // Four characters such as \xE9 and the terminator need five bytes.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string dumpElements(CMElements* list) {
    if (list == nullptr) return "null\n";
    std::string out;
    for (int i = 0; i < list->getSize(); ++i) {
        CMElement* element = list->getAt(i);
        out += "element " + std::to_string(i) + " " + quoted(element->getName().str()) + "\n";
        CMProperties* properties = element->getProperties();
        for (int p = 0; p < properties->getSize(); ++p) {
            CMProperty* property = properties->getAt(p);
            out += "  property " + quoted(property->getName().str()) + " = " + quoted(property->getValue().str()) + "\n";
        }
        CMElements* children = element->getChildren();
        for (int c = 0; c < children->getSize(); ++c) {
            CMElement* child = children->getAt(c);
            out += "  child " + std::to_string(list->find(child)) + " " + quoted(child->getName().str()) + "\n";
        }
    }
    return out;
}

} // namespace tandrel::test
