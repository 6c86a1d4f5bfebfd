/*
 * Maps registry-style keys and values onto the sections and lines of one ini file. Every key path
 * goes through normalizeKey before it is used, and a value's type is kept as a text prefix that
 * the setters add and the getters demand. Both setters end in setRaw, while the deletions run
 * inside an IniFile edit and report both whether something was found and whether the result was
 * stored. The object holds only the two paths: each call makes its own IniFile on m_file and keeps
 * no contents between calls.
 */
#include "platform/RegistryStore.h"

#include "platform/IniFile.h"
#include "platform/NameCase.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

namespace platform {

namespace {

constexpr std::string_view kStringPrefix = "sz:\"";
constexpr std::string_view kDwordPrefix = "dword:";

// "\Software\\A\" -> "Software\A".
std::string normalizeKey(std::string_view key) {
    std::string out;
    std::size_t pos = 0;
    while (pos <= key.size()) {
        std::size_t end = key.find('\\', pos);
        if (end == std::string_view::npos) end = key.size();
        // An empty component has end == pos and adds nothing, so a path made only of backslashes
        // gives "" just as an empty one does. Callers take "" as the root.
        if (end > pos) {
            if (!out.empty()) out += '\\';
            out += key.substr(pos, end - pos);
        }
        pos = end + 1;
    }
    return out;
}

// Whether a section names the key itself or one of its sub-keys.
bool isUnder(std::string_view section, std::string_view key) {
    // The character after the prefix must be a backslash, or "Software\AB" would count as lying
    // under "Software\A". An empty key is no use here, so deleteKey, keyExists and subKeys deal
    // with the root before they ask.
    if (section.size() < key.size() || !NameCase::equal(section.substr(0, key.size()), key)) return false;
    return section.size() == key.size() || section[key.size()] == '\\';
}

} // namespace

RegistryStore::RegistryStore() : RegistryStore(defaultFolder()) {}

// An empty folder must give an empty file path, not "/registry.ini" in the root directory. m_file
// is built from m_folder, so m_folder has to stay declared first.
RegistryStore::RegistryStore(std::string folder)
    : m_folder(std::move(folder)), m_file(m_folder.empty() ? std::string() : m_folder + "/registry.ini") {}

std::string RegistryStore::defaultFolder() {
    const std::string config = UserFolders::base("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/tandrel";
}

std::optional<std::string> RegistryStore::getString(std::string_view key, std::string_view name) const {
    const std::optional<std::string> raw = IniFile(m_file).get(normalizeKey(key), name);
    // The extra 1 is for the closing quote: without it a raw value of just sz:" would pass, its
    // one quote serving as both the opening and the closing one. Only the outer quotes are cut
    // off, so quotes inside the text come back unchanged.
    if (!raw || raw->size() < kStringPrefix.size() + 1 || raw->compare(0, kStringPrefix.size(), kStringPrefix) != 0 ||
        raw->back() != '"')
        return std::nullopt;
    return raw->substr(kStringPrefix.size(), raw->size() - kStringPrefix.size() - 1);
}

std::optional<uint32_t> RegistryStore::getDword(std::string_view key, std::string_view name) const {
    const std::optional<std::string> raw = IniFile(m_file).get(normalizeKey(key), name);
    if (!raw || raw->compare(0, kDwordPrefix.size(), kDwordPrefix) != 0) return std::nullopt;
    const std::string_view digits = std::string_view(*raw).substr(kDwordPrefix.size());
    // Eight hex digits fill 32 bits, so the sum below cannot overflow. Fewer are accepted: "2a"
    // gives 2, then 2 * 16 + 10 = 42.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16u + uint32_t(digit);
    }
    return value;
}

bool RegistryStore::setString(std::string_view key, std::string_view name, std::string_view value) {
    return setRaw(key, name, std::string(kStringPrefix) + std::string(value) + "\"");
}

bool RegistryStore::setDword(std::string_view key, std::string_view name, uint32_t value) {
    // Eight digits and the terminating null.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value));
    return setRaw(key, name, std::string(kDwordPrefix) + digits);
}

bool RegistryStore::setRaw(std::string_view key, std::string_view name, const std::string& raw) {
    const std::string path = normalizeKey(key);
    if (path.empty()) return false;
    // Tested before the folder is created, so a refused name or value leaves nothing behind on
    // disk.
    if (!IniDocument::canWriteSection(path) || !IniDocument::canWriteKey(name) || !IniDocument::canWriteValue(raw))
        return false;
    std::error_code error;
    // The error is not looked at, because the write that follows decides the result.
    std::filesystem::create_directories(m_folder, error);
    return IniFile(m_file).write(path, name, raw);
}

bool RegistryStore::deleteValue(std::string_view key, std::string_view name) {
    const std::string path = normalizeKey(key);
    bool found = false;
    const bool stored = IniFile(m_file).edit([&](IniDocument& document) {
        found = document.removeKey(path, name);
        return found;
    });
    return found && stored;
}

bool RegistryStore::deleteKey(std::string_view key) {
    const std::string path = normalizeKey(key);
    if (path.empty()) return false;
    bool found = false;
    const bool stored = IniFile(m_file).edit([&](IniDocument& document) {
        // removeSection stands to the left of the ||, so it still runs for every matching section
        // after the first one has set found.
        for (const std::string& section : document.sectionNames())
            if (isUnder(section, path)) found = document.removeSection(section) || found;
        return found;
    });
    return found && stored;
}

bool RegistryStore::keyExists(std::string_view key) const {
    const std::string path = normalizeKey(key);
    // The root exists even when nothing has been stored yet.
    if (path.empty()) return true;
    const std::vector<std::string> sections = IniFile(m_file).sectionNames();
    // A section for a sub-key is enough: with only "A\B" stored, "A" exists too.
    return std::any_of(sections.begin(), sections.end(), [&](const std::string& s) { return isUnder(s, path); });
}

std::vector<std::string> RegistryStore::subKeys(std::string_view key) const {
    const std::string path = normalizeKey(key);
    std::vector<std::string> children;
    // Holds case-folded names, so "Foo\x" and "foo\y" give one child, spelled as it was first met.
    std::unordered_set<std::string> seen;
    for (const std::string& section : IniFile(m_file).sectionNames()) {
        std::string_view rest;
        if (path.empty())
            rest = section;
        else if (isUnder(section, path) && section.size() > path.size())
            rest = std::string_view(section).substr(path.size() + 1);
        else
            continue;
        // Only the first component counts: for the key "A", the section "A\B\C" leaves "B\C" and
        // gives "B", even if "A\B" has no section of its own.
        const std::string child(rest.substr(0, rest.find('\\')));
        if (!child.empty() && seen.insert(NameCase::fold(child)).second) children.push_back(child);
    }
    std::sort(children.begin(), children.end(),
              [](const std::string& a, const std::string& b) { return NameCase::compare(a, b) < 0; });
    return children;
}

} // namespace platform
