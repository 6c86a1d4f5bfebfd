/*
 * Builds the list of places to install into and finds which of them a path lies in. Fill() filters
 * the mounts into m_entries, and indexOf() then answers both SelectDrive() and driveOf() by the
 * longest matching folder. Fill() drops the selection, so a drive has to be selected after it.
 */
#include "installer/CDriveComboBox.h"

#include "platform/UserFolders.h"

#include <algorithm>

namespace {

// Matches whole path components: "/home" holds "/home" and "/home/anna" but not "/homer". The root
// needs its own case because its name already ends in the slash the general test looks for.
bool holds(const std::string& folder, const std::string& path) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool isSystemFolder(const std::string& path) {
    static const char* const system[] = {"/boot", "/proc", "/sys", "/dev", "/run", "/snap", "/efi"};
    return std::any_of(std::begin(system), std::end(system), [&](const char* folder) { return holds(folder, path); });
}

} // namespace

void CDriveComboBox::Fill(const std::vector<platform::MountTable::Mount>& mounts, const std::string& home,
                          const WritableTest& writable) {
    m_entries.clear();
    m_selected = -1;
    if (!home.empty()) m_entries.push_back({"~ (" + home + ")", home, Kind::Home});
    for (const platform::MountTable::Mount& mount : mounts) {
        if (mount.readOnly || isSystemFolder(mount.path)) continue;
        if (mount.kind != platform::MountTable::Kind::Disk && mount.kind != platform::MountTable::Kind::Network) continue;
        // Keeps a home folder that is itself a mount point, or a path mounted twice, from being
        // listed again. The writable test comes last, so it runs only for mounts that passed the
        // other filters.
        const bool known = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.path == mount.path; });
        if (known || !writable(mount.path)) continue;
        m_entries.push_back({mount.path, mount.path,
                             mount.kind == platform::MountTable::Kind::Network ? Kind::Network : Kind::Fixed});
    }
}

void CDriveComboBox::Fill() {
    Fill(platform::MountTable::system(), platform::UserFolders::home(), platform::MountTable::isWritable);
}

int CDriveComboBox::indexOf(const std::string& path) const {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string& folder = m_entries[i].path;
        // The longest folder wins: "/home/anna/games" lies in both "/" and "/home/anna", and the
        // second is chosen whatever the order of the entries.
        if (holds(folder, path) && (best < 0 || folder.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = folder.size();
        }
    }
    return best;
}

void CDriveComboBox::SelectDrive(const std::string& path) { m_selected = indexOf(path); }

std::string CDriveComboBox::GetSelectedDrive() const {
    return m_selected < 0 ? std::string() : m_entries[static_cast<std::size_t>(m_selected)].path;
}

std::string CDriveComboBox::driveOf(const std::string& path) const {
    const int index = indexOf(path);
    return index < 0 ? std::string() : m_entries[static_cast<std::size_t>(index)].path;
}
