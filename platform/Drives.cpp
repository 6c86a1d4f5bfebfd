/*
 * Builds a table of drive letters over Linux folders and answers lookups by letter or by path.
 * Mount table text is turned into a list whose constructor puts letters and paths into one form,
 * and the lookups compare against that form without cleaning it again. The list is not changed
 * after construction.
 */
#include "platform/Drives.h"

#include "platform/MountTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

char upperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Stops at one character, so "/" survives while "/media/cd//" becomes "/media/cd".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Whether a Linux path lies in (or is) a mount folder.
bool isInside(std::string_view path, std::string_view mount) {
    // The root needs its own case: the boundary test below would look at index 1 of "/home", find
    // 'h' and refuse it.
    if (mount == "/") return !path.empty() && path.front() == '/';
    if (path.size() < mount.size() || path.compare(0, mount.size(), mount) != 0) return false;
    // The match must end at a separator, or "/media/cd" would also claim "/media/cdrom".
    return path.size() == mount.size() || path[mount.size()] == '/';
}

} // namespace

Drives::Drives(std::vector<Drive> drives) : m_drives(std::move(drives)) {
    for (Drive& drive : m_drives) {
        drive.letter = upperLetter(drive.letter);
        drive.mountPath = withoutTrailingSlash(drive.mountPath);
    }
    std::sort(m_drives.begin(), m_drives.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

Drives Drives::fromMountTable(std::string_view mountTable) {
    std::vector<Drive> drives{{'C', "/", DriveType::Fixed}};
    char next = 'D';
    for (const MountTable::Mount& mount : MountTable::parse(mountTable)) {
        if (next > 'Z') break;
        if (mount.kind != MountTable::Kind::CdRom || mount.path == "/") continue;
        // A folder mounted over twice keeps its first letter and uses up no second one.
        const bool known = std::any_of(drives.begin(), drives.end(),
                                       [&](const Drive& d) { return d.mountPath == mount.path; });
        if (!known) drives.push_back({next++, mount.path, DriveType::CdRom});
    }
    return Drives(std::move(drives));
}

Drives Drives::system() {
    std::ifstream in("/proc/self/mounts");
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return fromMountTable(text.str());
}

DriveType Drives::type(std::string_view root) const {
    // Only the first two characters count, so full names work as well as roots.
    if (root.size() < 2 || !isLetter(root[0]) || root[1] != ':') return DriveType::None;
    const Drive* drive = find(root[0]);
    return drive ? drive->type : DriveType::None;
}

bool Drives::isHdd(std::string_view path) const { return type(path) == DriveType::Fixed; }

const Drive* Drives::find(char letter) const {
    const char wanted = upperLetter(letter);
    for (const Drive& drive : m_drives)
        if (drive.letter == wanted) return &drive;
    return nullptr;
}

const Drive* Drives::driveOf(std::string_view linuxPath) const {
    // For "/media/cd/a", both "/" (length 1) and "/media/cd" (length 9) match; the longer wins.
    const Drive* best = nullptr;
    for (const Drive& drive : m_drives)
        if (isInside(linuxPath, drive.mountPath) && (!best || drive.mountPath.size() > best->mountPath.size()))
            best = &drive;
    return best;
}

} // namespace platform
