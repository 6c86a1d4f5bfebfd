#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The per-user registry the engine keeps its settings in (keys such as
// "Software\Orvenstead\TandrelWeb\<game>"), stored in one ini file: a
// section per key path, a line per value, strings as name=sz:"text" and
// numbers as name=dword:0000002a. Key paths are '\'-separated (empty
// components ignored) and, like value names, match ignoring case. Writes go
// through IniFile, so they are atomic. Names or texts that the ini file
// cannot hold on one line (']' in a key path, '=' in a value name, a line
// break anywhere) are refused.
class RegistryStore {
public:
    /// The store in the user's configuration folder (defaultFolder()).
    RegistryStore();
    /// The store in the given folder (created on the first write); with "" it holds nothing and refuses writes.
    explicit RegistryStore(std::string folder);

    /// $XDG_CONFIG_HOME/tandrel, or ~/.config/tandrel when that is unset or not absolute; "" when no home is known.
    static std::string defaultFolder();
    /// The ini file holding the store.
    const std::string& filePath() const { return m_file; }

    /// A string value; nullopt when the key or value is missing or not a string.
    std::optional<std::string> getString(std::string_view key, std::string_view name) const;
    /// A DWORD value; nullopt when the key or value is missing or not a DWORD.
    std::optional<uint32_t> getDword(std::string_view key, std::string_view name) const;
    /// Sets a string value, creating the key; false when refused or not stored.
    bool setString(std::string_view key, std::string_view name, std::string_view value);
    /// Sets a DWORD value, creating the key; false when refused or not stored.
    bool setDword(std::string_view key, std::string_view name, uint32_t value);
    /// Deletes a value; false when it did not exist or the store cannot be written.
    bool deleteValue(std::string_view key, std::string_view name);
    /// Deletes a key with all its sub-keys and values; false when it did not exist or the store cannot be written.
    bool deleteKey(std::string_view key);
    /// Whether the key exists (it holds values, or had them, or has sub-keys).
    bool keyExists(std::string_view key) const;
    /// The names of a key's direct sub-keys, sorted ignoring case; "" lists the top-level keys.
    std::vector<std::string> subKeys(std::string_view key) const;

private:
    bool setRaw(std::string_view key, std::string_view name, const std::string& raw);

    std::string m_folder;
    std::string m_file;
};

} // namespace platform
