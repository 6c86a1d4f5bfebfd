#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text of an ini file in memory, read and edited with the rules of the
// Windows private-profile functions:
// - "[name]" starts a section (text after the first ']' is ignored);
//   "key=value" lines belong to the section above them; names and values
//   are trimmed of spaces and tabs, and one pair of matching quotes ('"' or
//   '\'') around a value is removed when read;
// - section and key names match ignoring case (NameCase); when a section
//   name appears twice, the first block is the section and later ones are
//   kept as they are; within a section the first line of a key counts;
// - comments (';'), blank lines, lines without '=' and keys before the
//   first section are kept byte for byte, as is every line not edited;
// - lines end in "\r\n" or "\n"; new lines take the style of the file's
//   first line end ("\r\n" for a file that has none).
// Names and values that would break the line structure are refused (see
// the can* checks), so no write can forge another key or section.
class IniDocument {
public:
    /// A document holding the given file text (empty: no sections).
    explicit IniDocument(std::string_view text = {});

    /// The value of a key in a section, trimmed and unquoted; nullopt when either is missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    /// The names of the sections, each once, in file order.
    std::vector<std::string> sectionNames() const;
    /// The names of a section's keys, each once, in file order; empty for a missing section.
    std::vector<std::string> keyNames(std::string_view section) const;
    /// Whether a section of that name exists.
    bool hasSection(std::string_view section) const;

    /// Whether a section name can be written: no ']', CR or LF.
    static bool canWriteSection(std::string_view section);
    /// Whether a key name can be written: no '=', CR or LF, and (trimmed) not starting with '[' or ';'.
    static bool canWriteKey(std::string_view key);
    /// Whether a value can be written: no CR or LF.
    static bool canWriteValue(std::string_view value);

    /// Sets a key's value, adding the key (and the section) when missing; false, nothing changed, when refused.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    /// Removes a key's lines from the section; whether anything was removed.
    bool removeKey(std::string_view section, std::string_view key);
    /// Removes every block of the section, its header and all its lines; whether anything was removed.
    bool removeSection(std::string_view section);

    /// The file text of the document.
    std::string text() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n" or "" (last line without one)
        Kind kind = Kind::Other;
        std::string name; // trimmed section or key name
    };

    static Line classify(std::string text, std::string end, bool inSection);
    std::size_t findSection(std::string_view name) const;
    std::size_t blockEnd(std::size_t header) const;
    std::size_t findKey(std::size_t header, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    std::vector<Line> m_lines;
    std::string m_lineEnd = "\r\n";
};

} // namespace platform
