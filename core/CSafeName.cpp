#include "core/CSafeName.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The last part of the name, or none (false) when a part before it is "..".
bool lastPartBelow(std::string_view name, std::string_view& last) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return false;
        if (end == name.size()) {
            last = part;
            return true;
        }
        start = end + 1;
    }
}

// The last part of a name that stays below its folder, or none (false) when it does not.
bool lastPartIfBelow(std::string_view name, std::string_view& last) {
    if (!name.empty() && isSeparator(name.front())) return false;
    if (name.find(':') != std::string_view::npos) return false;
    return lastPartBelow(name, last);
}

} // namespace

bool CSafeName::staysBelow(std::string_view name) {
    std::string_view last;
    return lastPartIfBelow(name, last);
}

bool CSafeName::isFileBelow(std::string_view name) {
    std::string_view last;
    return lastPartIfBelow(name, last) && !last.empty() && last != ".";
}

bool CSafeName::isSingleName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (isSeparator(c) || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}
