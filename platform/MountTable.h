#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file systems mounted on the machine, as the mount table lists them,
// for offering places to install into.
class MountTable {
public:
    /// What kind of storage a mount is.
    enum class Kind { Disk, Network, CdRom, Other };
    /// One mounted file system.
    struct Mount {
        std::string device;    // as listed ("/dev/sda1", "server:/export", "tmpfs")
        std::string path;      // absolute Linux path, no trailing '/' except "/" itself
        std::string type;      // the file system's type ("ext4", "nfs", "iso9660", ...)
        bool readOnly = false; // mounted "ro"
        Kind kind = Kind::Other;
    };
    /// The mounts of a table in the format of /proc/self/mounts, in its order.
    static std::vector<Mount> parse(std::string_view table);
    /// This process's mounts (empty when the table cannot be read).
    static std::vector<Mount> system();
    /// Whether this process may create files in the folder at a Linux path.
    static bool isWritable(const std::string& folder);
};

} // namespace platform
