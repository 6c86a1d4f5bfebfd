/*
 * Keeps an ini file as a list of lines, each tagged as section, key or other, so an edit touches
 * single lines and the others keep their bytes. The constructor cuts the text at line feeds and
 * classify tags each piece. findSection, blockEnd and findKey turn names into line indexes, on
 * which the getters and the editing methods work, and text() joins the lines again. An index holds
 * only until a line before it is inserted or erased.
 */
#include "platform/IniDocument.h"

#include "platform/NameCase.h"

#include <unordered_set>

namespace platform {

namespace {

// Marks "no such line"; as the largest size_t it can never be a real index into m_lines.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The result is a view into the argument, so it is valid only as long as that text is. CR is not
// trimmed.
std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool contains(std::string_view text, std::string_view anyOf) { return text.find_first_of(anyOf) != std::string_view::npos; }

} // namespace

IniDocument::IniDocument(std::string_view text) {
    bool styleFound = false;
    bool inSection = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
        const bool ended = newline != std::string_view::npos;
        std::size_t bodyEnd = ended ? newline : text.size();
        // The bodyEnd > pos test keeps an empty line from looking at the character before it,
        // which belongs to the previous line or lies before the text. A CR with no LF after it
        // stays in the line.
        const bool crlf = ended && bodyEnd > pos && text[bodyEnd - 1] == '\r';
        if (crlf) --bodyEnd;
        std::string line(text.substr(pos, bodyEnd - pos));
        std::string end(!ended ? "" : crlf ? "\r\n" : "\n");
        pos = ended ? newline + 1 : text.size();
        // Only the first ended line decides the style for inserted lines; in a file of mixed ends
        // the others keep their own.
        if (ended && !styleFound) {
            m_lineEnd = end;
            styleFound = true;
        }
        m_lines.push_back(classify(std::move(line), std::move(end), inSection));
        // Once set this stays set, because after the first header each line lies in some section.
        if (m_lines.back().kind == Kind::Section) inSection = true;
    }
}

IniDocument::Line IniDocument::classify(std::string text, std::string end, bool inSection) {
    // The text is moved into the line before it is examined, so that body views the string that is
    // kept.
    Line line{std::move(text), std::move(end), Kind::Other, {}};
    const std::string_view body = trim(line.text);
    if (body.empty() || body.front() == ';') return line;
    if (body.front() == '[') {
        const std::string_view inside = body.substr(1);
        line.kind = Kind::Section;
        // Without a closing bracket find gives npos and the whole rest becomes the name: "[abc" is
        // section "abc", and "[ a ] x" is section "a".
        line.name = std::string(trim(inside.substr(0, inside.find(']'))));
        return line;
    }
    const std::size_t equals = body.find('=');
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    if (inSection && equals != std::string_view::npos) {
        line.kind = Kind::Key;
        line.name = std::string(trim(body.substr(0, equals)));
    }
    return line;
}

std::size_t IniDocument::findSection(std::string_view name) const {
    const std::string_view wanted = trim(name);
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && NameCase::equal(m_lines[i].name, wanted)) return i;
    return npos;
}

// Gives the index one past the section's last line, which is m_lines.size() for the last section.
// The header argument must be the index of a header line.
std::size_t IniDocument::blockEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section) ++i;
    return i;
}

std::size_t IniDocument::findKey(std::size_t header, std::string_view key) const {
    const std::string_view wanted = trim(key);
    const std::size_t end = blockEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key && NameCase::equal(m_lines[i].name, wanted)) return i;
    return npos;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const std::size_t header = findSection(section);
    if (header == npos) return std::nullopt;
    const std::size_t at = findKey(header, key);
    if (at == npos) return std::nullopt;
    const std::string& text = m_lines[at].text;
    // A line tagged Key contains an '=', so this find cannot fail.
    std::string_view value = trim(std::string_view(text).substr(text.find('=') + 1));
    // The size test stops a lone quote from matching itself as both ends. A value of two quotes
    // becomes an empty string, which still differs from nullopt.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    // The folded name only detects repeats; the list gets the spelling of the first header, so
    // [Video] and [VIDEO] give just "Video".
    for (const Line& line : m_lines)
        if (line.kind == Kind::Section && seen.insert(NameCase::fold(line.name)).second) names.push_back(line.name);
    return names;
}

std::vector<std::string> IniDocument::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t header = findSection(section);
    if (header == npos) return names;
    std::unordered_set<std::string> seen;
    const std::size_t end = blockEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key && seen.insert(NameCase::fold(m_lines[i].name)).second)
            names.push_back(m_lines[i].name);
    return names;
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != npos; }

// A ']' would end the name early when read back: "a]b" would return as section "a".
bool IniDocument::canWriteSection(std::string_view section) { return !contains(section, "]\r\n"); }

// The first character is tested after trimming because set writes the trimmed name, where a
// leading '[' would make the line a header and ';' a comment. An empty name passes: "=5" reads
// back as a key with an empty name.
bool IniDocument::canWriteKey(std::string_view key) {
    if (contains(key, "=\r\n")) return false;
    const std::string_view name = trim(key);
    return name.empty() || (name.front() != '[' && name.front() != ';');
}

bool IniDocument::canWriteValue(std::string_view value) { return !contains(value, "\r\n"); }

// Goes through classify so the new line gets the same tag and name that reading it from a file
// would give. Passing true for inSection relies on set inserting keys only below a header.
void IniDocument::insertLine(std::size_t at, std::string text) {
    // The line before gets an end if it was the file's last, unended line.
    if (at > 0 && m_lines[at - 1].end.empty()) m_lines[at - 1].end = m_lineEnd;
    Line line{std::move(text), m_lineEnd, Kind::Other, {}};
    line = classify(std::move(line.text), std::move(line.end), true);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // All three checks come before the first change, so a refusal cannot leave a new header
    // without its key.
    if (!canWriteSection(section) || !canWriteKey(key) || !canWriteValue(value)) return false;
    const std::string_view keyName = trim(key);
    std::size_t header = findSection(section);
    if (header == npos) {
        std::string headerLine(1, '[');
        headerLine.append(trim(section));
        headerLine.push_back(']');
        insertLine(m_lines.size(), std::move(headerLine));
        header = m_lines.size() - 1;
    }
    const std::size_t at = findKey(header, keyName);
    if (at != npos) {
        // Rebuilds the whole line but keeps the file's spelling of the name: setting width to 7
        // turns "  Width = 5" into "Width=7". The line end, tag and stored name stay right, so no
        // new classify is needed.
        m_lines[at].text = m_lines[at].name + "=" + std::string(value);
        return true;
    }
    // A new key goes after the section's last key (or right after its header).
    std::size_t after = header;
    // Blank lines and comments after the last key stay below the new one: with the header at 0,
    // keys at 1 and 2 and a blank line at 3, the key is inserted at 3.
    const std::size_t end = blockEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key) after = i;
    insertLine(after + 1, std::string(keyName) + "=" + std::string(value));
    return true;
}

bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    const std::size_t header = findSection(section);
    if (header == npos) return false;
    bool removed = false;
    // Repeats until no match is left, since erasing only the first line would let a later
    // duplicate take effect. The header index stays valid because only lines after it are erased.
    for (std::size_t at = findKey(header, key); at != npos; at = findKey(header, key)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
        removed = true;
    }
    return removed;
}

bool IniDocument::removeSection(std::string_view section) {
    bool removed = false;
    // Searches again after each erase, because the indexes have shifted and a later block of the
    // same name would otherwise become the section.
    for (std::size_t header = findSection(section); header != npos; header = findSection(section)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(blockEnd(header)));
        removed = true;
    }
    return removed;
}

std::string IniDocument::text() const {
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

} // namespace platform
