#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The Windows private-profile functions, on ini files named the engine's
// way (Windows-style names, through PathResolver). The file format and its
// rules are IniDocument's; reading and writing are IniFile's (fresh reads,
// atomic writes). A name or value that cannot be stored as one line
// (IniDocument::canWrite*) makes the write fail; nothing is written then.
class PrivateProfile {
public:
    /// GetPrivateProfileString: the key's value, or the default (trailing blanks removed) when the file, section or key is missing.
    static std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                 std::string_view fileName);
    /// GetPrivateProfileInt: the key's value as an integer (see toInt); the default when missing or empty.
    static int getInt(std::string_view section, std::string_view key, int defaultValue, std::string_view fileName);
    /// WritePrivateProfileString: sets the value, creating the file and section as needed; a null value deletes
    /// the key, a null key the whole section; false when refused or the file cannot be written.
    static bool writeString(std::string_view section, std::optional<std::string_view> key,
                            std::optional<std::string_view> value, std::string_view fileName);
    /// Sets several keys of one section as writeString would one by one, in one replacement of the file;
    /// false, with nothing written, when any is refused or the file cannot be written.
    static bool writeStrings(std::string_view section,
                             std::span<const std::pair<std::string_view, std::string_view>> values,
                             std::string_view fileName);
    /// The file's section names, each once, in file order (empty for a missing file).
    static std::vector<std::string> sectionNames(std::string_view fileName);
    /// A section's key names, each once, in file order (empty when missing).
    static std::vector<std::string> keyNames(std::string_view section, std::string_view fileName);

    /// How a value reads as an integer: blanks, an optional sign, then decimal digits up to the first
    /// other character (none: 0), wrapping modulo 2^32 as the Windows reader does.
    static int toInt(std::string_view text);
};

} // namespace platform
