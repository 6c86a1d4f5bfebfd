/*
 * Turns the text of a mount table into a list of mounts, keeping no state between calls. system
 * reads the process's table whole and passes it to parse, which splits each line into fields,
 * decodes their escapes and then sorts the mount into a kind. isWritable stands apart from the
 * table and asks the kernel about one folder.
 */
#include "platform/MountTable.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

// The mount table writes space, tab, newline and backslash as \ooo.
std::string unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            // The first digit stops at 3 so that the value fits a byte (\377 is 255). \040 gives 0
            // * 64 + 4 * 8 + 0 = 32, a space; a backslash without three such digits is copied as
            // it stands.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

MountTable::Kind kindOf(const std::string& device, const std::string& type) {
    // The type is tested before the device name, so an iso9660 disc on /dev/sr0 is a CdRom and not
    // a Disk.
    if (type == "iso9660" || type == "udf") return MountTable::Kind::CdRom;
    static const char* const network[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs",
                                          "ceph", "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2"};
    for (const char* name : network)
        if (type == name) return MountTable::Kind::Network;
    if (device.rfind("/dev/", 0) == 0) return MountTable::Kind::Disk;
    return MountTable::Kind::Other;
}

} // namespace

std::vector<MountTable::Mount> MountTable::parse(std::string_view table) {
    std::vector<Mount> mounts;
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        // Fields are split before they are unescaped: a space inside a path is still \040 here and
        // cannot break the field in two.
        std::istringstream fields(line);
        std::string device, path, type, options;
        if (!(fields >> device >> path >> type)) continue;
        fields >> options;  // a table written by hand may leave the options out
        Mount mount;
        mount.device = unescape(device);
        mount.path = unescape(path);
        while (mount.path.size() > 1 && mount.path.back() == '/') mount.path.pop_back();
        // Leaves out entries whose path is not absolute, which keeps the rule stated for
        // Mount::path.
        if (mount.path.empty() || mount.path.front() != '/') continue;
        mount.type = type;
        std::istringstream flags(options);
        // Flags are compared whole, so "errors=remount-ro" does not mark a mount read-only.
        std::string flag;
        while (std::getline(flags, flag, ','))
            if (flag == "ro") mount.readOnly = true;
        mount.kind = kindOf(mount.device, mount.type);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::vector<MountTable::Mount> MountTable::system() {
    std::ifstream in("/proc/self/mounts");
    if (!in) return {};
    std::ostringstream text;
    // Read to the end of the stream, as files under /proc report a size of 0.
    text << in.rdbuf();
    return parse(text.str());
}

bool MountTable::isWritable(const std::string& folder) {
    // Creating a file needs both write and search permission on the folder. access checks the real
    // user id, and also fails for a folder on a read-only mount.
    return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace platform
