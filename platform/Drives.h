#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What kind of drive a letter names, as GetDriveType tells it.
enum class DriveType { None, Fixed, CdRom };

// One drive letter and the Linux folder it stands for.
struct Drive {
    char letter;           // upper-case 'A'..'Z'
    std::string mountPath; // absolute Linux path, no trailing '/' except "/" itself
    DriveType type;
};

// The drive letters the engine sees, and where they lead on Linux.
//
// The mapping: C: is the root "/", a fixed disk, so every local folder has
// a stable name of the form "C:\home\...", whatever else is mounted and in
// which order. CD-ROMs (iso9660 and udf mounts) follow as D:, E:, ... in
// the order of the mount table, so a game looking for its disc finds it by
// letter. Other mounts get no letter of their own: they are reached under
// C: like any other folder. Tests inject their own list.
class Drives {
public:
    /// A drive list as given (letters are made upper-case).
    explicit Drives(std::vector<Drive> drives);
    /// The drives of a mount table in the format of /proc/self/mounts.
    static Drives fromMountTable(std::string_view mountTable);
    /// The drives of this process's mount table (just C: when it cannot be read).
    static Drives system();

    /// The type of the drive a root such as "D:\" (or "d:", "D:/...") names; None for no such drive.
    DriveType type(std::string_view root) const;
    /// Whether a full name ("C:\...") lies on a local fixed disk; false for CD-ROMs, unknown letters and names without a drive.
    bool isHdd(std::string_view path) const;
    /// The drive of a letter (either case), or null.
    const Drive* find(char letter) const;
    /// The drive whose folder holds an absolute Linux path (the deepest such mount), or null.
    const Drive* driveOf(std::string_view linuxPath) const;
    /// Every drive, in letter order.
    const std::vector<Drive>& list() const { return m_drives; }

private:
    std::vector<Drive> m_drives;
};

} // namespace platform
