/*
 * Answers ini-file requests by turning the engine's file name into a Linux path and letting a
 * short-lived IniFile do the reading or writing. Every request goes through iniPath first, and an
 * empty path means the default, an empty list or a failed write. After a successful write the
 * shared PathResolver is told of the file, so later lookups can find it.
 */
#include "platform/PrivateProfile.h"

#include "platform/IniFile.h"
#include "platform/PathResolver.h"

#include <cstdint>
#include <unistd.h>

namespace platform {

namespace {

// The Linux path of an ini file; a stale cached name is looked up again.
std::string iniPath(std::string_view fileName) {
    PathResolver& resolver = PathResolver::instance();
    std::string path = resolver.resolve(fileName);
    // The fresh lookup costs folder reads, so it runs only when the first path names nothing on
    // disk. For a file yet to be created it still gives the path to create.
    if (!path.empty() && access(path.c_str(), F_OK) != 0) path = resolver.resolveFresh(fileName);
    return path;
}

} // namespace

std::string PrivateProfile::getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                      std::string_view fileName) {
    const std::string path = iniPath(fileName);
    if (!path.empty())
        if (std::optional<std::string> value = IniFile(path).get(section, key)) return *value;
    // Only spaces are cut, not tabs: "ab  " has its last other character at index 1, so two
    // characters stay. A default of blanks alone becomes empty.
    const std::size_t end = defaultValue.find_last_not_of(' ');
    return std::string(defaultValue.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

int PrivateProfile::getInt(std::string_view section, std::string_view key, int defaultValue,
                           std::string_view fileName) {
    const std::string path = iniPath(fileName);
    if (path.empty()) return defaultValue;
    const std::optional<std::string> value = IniFile(path).get(section, key);
    // An empty value counts as missing, but text without leading digits, such as "abc", is a value
    // and reads as 0.
    if (!value || value->empty()) return defaultValue;
    return toInt(*value);
}

bool PrivateProfile::writeString(std::string_view section, std::optional<std::string_view> key,
                                 std::optional<std::string_view> value, std::string_view fileName) {
    const std::string path = iniPath(fileName);
    if (path.empty() || !IniFile(path).write(section, key, value)) return false;
    // Recorded only when the file is there after the write, so the cache does not gain a name the
    // disk lacks.
    if (access(path.c_str(), F_OK) == 0) PathResolver::instance().noteCreated(path);
    return true;
}

bool PrivateProfile::writeStrings(std::string_view section,
                                  std::span<const std::pair<std::string_view, std::string_view>> values,
                                  std::string_view fileName) {
    const std::string path = iniPath(fileName);
    // All the values go to IniFile in one call, which is what makes them succeed or fail together.
    if (path.empty() || !IniFile(path).writeValues(section, values)) return false;
    if (access(path.c_str(), F_OK) == 0) PathResolver::instance().noteCreated(path);
    return true;
}

std::vector<std::string> PrivateProfile::sectionNames(std::string_view fileName) {
    const std::string path = iniPath(fileName);
    return path.empty() ? std::vector<std::string>{} : IniFile(path).sectionNames();
}

std::vector<std::string> PrivateProfile::keyNames(std::string_view section, std::string_view fileName) {
    const std::string path = iniPath(fileName);
    return path.empty() ? std::vector<std::string>{} : IniFile(path).keyNames(section);
}

int PrivateProfile::toInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // One sign at most is taken: in "--5" the second '-' is no digit, so the result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned arithmetic wraps where int would overflow: "4294967295" becomes -1, and "-12x"
    // stops at the x and gives -12.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + uint32_t(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

} // namespace platform
