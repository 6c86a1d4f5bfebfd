/*
 * Resolves Windows-style relative names to real paths below a root folder. The walk takes a name
 * part by part, and findIn turns each part into the entry's actual spelling, which the next part
 * is then looked up in. Listing a folder resolves it the same way first. Names are Windows-1250 on
 * the caller's side and UTF-8 on the file system's.
 */
#include "installer/CSourceDisc.h"

#include "installer/CInstallPaths.h"
#include "platform/Cp1250.h"
#include "platform/NameCase.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

CSourceDisc::CSourceDisc(std::string root) : m_root(std::move(root)) {}

std::string CSourceDisc::findIn(const std::string& folder, std::string_view nameCp1250) {
    std::error_code error;
    const std::string exact = CInstallPaths::join(folder, platform::Cp1250::toUtf8(nameCp1250));
    // An exact spelling wins and spares the scan. symlink_status does not follow links, so even a
    // link with no target counts as an entry here.
    if (fs::exists(fs::symlink_status(exact, error))) return exact;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (platform::NameCase::equal(platform::Cp1250::fromUtf8(name), nameCp1250)) matches.push_back(name);
    }
    if (matches.empty()) return std::string();
    // Directory order is unspecified, so sorting keeps the choice stable: asked for "data" with
    // "DATA" and "Data" present, it takes "DATA", as capitals sort first.
    std::sort(matches.begin(), matches.end());
    return CInstallPaths::join(folder, matches.front());
}

std::string CSourceDisc::find(std::string_view name, std::string* error) const {
    auto fail = [&](const char* why) {
        if (error != nullptr) *error = why;
        return std::string();
    };
    if (!CInstallPaths::isPlainRelative(name)) return fail("name refused: not a plain relative path");
    std::string path = m_root;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = start;
        while (end < name.size() && name[end] != '\\' && name[end] != '/') ++end;
        const std::string_view part = name.substr(start, end - start);
        start = end + 1;
        // An empty part, as between two separators, or "." names no entry, so the path stays where
        // it is.
        if (part.empty() || part == ".") continue;
        const std::string next = findIn(path, part);
        if (next.empty()) return fail("No such file or directory");
        path = next;
    }
    // This has to follow the walk: a harmless-looking part may be a symbolic link, which the check
    // of the name alone cannot see.
    if (!CInstallPaths::staysInside(m_root, path)) return fail("name refused: it leads out of the disc");
    return path;
}

std::vector<std::string> CSourceDisc::listFiles(std::string_view folder) const {
    const std::string dir = find(folder);
    std::vector<std::string> names;
    if (dir.empty()) return names;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        if (!it->is_regular_file(statError)) continue;
        const std::string name = platform::Cp1250::fromUtf8(it->path().filename().string());
        if (name.empty() || name.back() == '.') continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = platform::NameCase::compare(a, b);
        // Names equal but for case fall back to byte order, which keeps the result the same from
        // run to run.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool CSourceDisc::holdsInstallIni(const std::string& folder) {
    const std::string path = findIn(folder, "install.ini");
    std::error_code error;
    // A folder called "install.ini" does not count, while a link to a regular file does.
    return !path.empty() && fs::is_regular_file(path, error);
}
