#pragma once
#include "platform/IniDocument.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One ini file at a Linux path. Every call reads the file afresh, so two
// objects (or programs) on one file see each other's writes; every change is
// stored through AtomicFile. Changes made in this process are serialised, so
// two threads editing one file lose nothing. A missing or unreadable file
// reads as empty.
class IniFile {
public:
    /// Binds a Linux path; nothing is opened yet.
    explicit IniFile(std::string path);
    /// The bound path.
    const std::string& path() const { return m_path; }

    /// The file's current contents (empty when missing or unreadable).
    IniDocument read() const;
    /// A key's value (see IniDocument::get); nullopt when the file, section or key is missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    /// The file's section names, each once, in file order.
    std::vector<std::string> sectionNames() const;
    /// A section's key names, each once, in file order.
    std::vector<std::string> keyNames(std::string_view section) const;

    /// The private-profile write: sets a value; a null value deletes the key, a null key the section.
    /// False when a name or value is refused (IniDocument::canWrite*) or the file cannot be written.
    bool write(std::string_view section, std::optional<std::string_view> key, std::optional<std::string_view> value);
    /// Sets several keys of one section, in order, in one replacement of the file. False, with nothing
    /// written, when any name or value is refused or the file cannot be written.
    bool writeValues(std::string_view section, std::span<const std::pair<std::string_view, std::string_view>> values);
    /// Reads the file afresh, lets change edit it, and stores the result when change returns true.
    /// False when the existing file cannot be read or the new one cannot be written.
    bool edit(const std::function<bool(IniDocument&)>& change);

private:
    std::string m_path;
    static std::mutex s_editLock;
};

} // namespace platform
