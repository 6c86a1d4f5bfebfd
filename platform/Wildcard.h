#pragma once
#include <string_view>

namespace platform {

// File-name patterns with the rules of Windows directory searches, matched
// ignoring case (NameCase):
// - "*" matches any run of characters; "*.*" matches every name, with or
//   without an extension;
// - "?" matches one character, but not a '.'; at a '.' or at the end of the
//   name a run of '?' also matches fewer characters ("a?.txt" matches "a.txt");
// - a '.' followed by '*', '?' or the end of the pattern also matches the
//   end of the name ("a.*" matches "a", "*." matches names without a '.');
// - a '*' followed by '.' stops at the name's last '.' ("*.txt" does not
//   match "a.txt.bak").
class Wildcard {
public:
    /// Whether a Windows-1250 name matches a Windows-1250 pattern under the rules above.
    static bool matches(std::string_view pattern, std::string_view name);
    /// Whether a pattern holds '*' or '?'.
    static bool hasWildcards(std::string_view pattern);
};

} // namespace platform
