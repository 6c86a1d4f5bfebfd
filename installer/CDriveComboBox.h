#pragma once

#include "platform/MountTable.h"

#include <functional>
#include <string>
#include <vector>

// The drive list's model: the places a game can be installed into — the
// user's home folder first, then the mounted disks and network shares that
// are mounted read-write and writable by this process. CD-ROMs, read-only
// mounts and the system's own file systems are never offered.
class CDriveComboBox {
public:
    /// What kind of place an entry is.
    enum class Kind { Home, Fixed, Network };
    /// One entry.
    struct Entry {
        std::string text;  // what the list shows (UTF-8)
        std::string path;  // the Linux folder
        Kind kind = Kind::Fixed;
    };
    /// Tells whether the process may write into a folder.
    using WritableTest = std::function<bool(const std::string& folder)>;

    /// Fills the list from the mounts and the home folder ("" for none); writable answers for each folder.
    void Fill(const std::vector<platform::MountTable::Mount>& mounts, const std::string& home, const WritableTest& writable);
    /// Fills the list from this machine's mounts and the user's home folder.
    void Fill();
    /// Selects the entry whose folder holds the path (the deepest one); none when no entry holds it.
    void SelectDrive(const std::string& path);
    /// The selected entry's folder, or "".
    std::string GetSelectedDrive() const;
    /// The folder of the entry that holds a path (the deepest one), or "".
    std::string driveOf(const std::string& path) const;
    /// Selects an entry (-1 for none).
    void select(int index) { m_selected = index >= 0 && index < static_cast<int>(m_entries.size()) ? index : -1; }
    /// The selected entry, or -1.
    int selected() const { return m_selected; }
    /// The entries.
    const std::vector<Entry>& entries() const { return m_entries; }
private:
    int indexOf(const std::string& path) const;
    std::vector<Entry> m_entries;
    int m_selected = -1;
};
