/*
 * Undoes an installation from its record: recorded files and menu entries are checked and deleted
 * one by one, then the emptied folders, and last the registry data and the record. The object
 * holds just the registry store and the data folder; the record is loaded afresh by each call that
 * needs it. A refused or failed entry does not stop the loop over the others, but it turns the
 * outcome into Failed and ends the work before the registry is touched.
 */
#include "installer/CUninstaller.h"

#include "installer/CInstallPaths.h"
#include "installer/CInstallRecord.h"
#include "platform/Cp1250.h"
#include "platform/RegistryStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM_KEY = "Software\\Orvenstead\\";
const char* const UNINSTALL_KEY = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A recorded path in its plain form: absolute, no "." or ".." parts, no trailing separator.
bool isPlainAbsolute(const std::string& path) {
    const fs::path p(path);
    // The path must equal its own normal form, so "/opt/a/../b" is turned down because it
    // normalizes to "/opt/b", and "/opt/game/" because it has no last name.
    return p.is_absolute() && p.lexically_normal() == p && p.has_filename() && p != p.root_path();
}

// Whether a path names an entry directly or deeper inside root once the links on the way to its folder are
// followed; the entry itself is not followed.
bool entryInside(const std::string& root, const std::string& path) {
    if (!isPlainAbsolute(path)) return false;
    // Just the parent folder is resolved, so a link counts by where it sits and not by where it
    // points.
    const std::string folder = fs::path(path).parent_path().string();
    std::error_code a, b;
    // This compares file system identity, not text, so an entry directly in root passes even when
    // root and folder are spelled differently. Deeper entries are left to staysInside.
    if (fs::equivalent(root, folder, a) && !a) return true;
    return CInstallPaths::staysInside(root, folder);
}

// Whether ancestor lies on the path from "/" to descendant (both plain absolute paths).
bool isAncestorOf(const std::string& ancestor, const std::string& descendant) {
    // The character after the prefix must be a separator: "/opt/game" is no ancestor of
    // "/opt/game2", whose character at index 9 is '2'. Equal paths fail the size test, so callers
    // compare for equality themselves.
    return descendant.size() > ancestor.size() && descendant.compare(0, ancestor.size(), ancestor) == 0 &&
           descendant[ancestor.size()] == '/';
}

// Counts separators, which gives the depth for plain absolute paths: "/opt/game/data" has 3,
// "/opt/game" has 2.
std::size_t depthOf(const std::string& path) { return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')); }

// Removes the entry at path itself (a file or a link); true when nothing is left there.
bool removeEntry(const std::string& path, std::string& why) {
    std::error_code error;
    // symlink_status describes the entry itself, so a link to a folder is seen as a link and gets
    // removed, while a real folder is refused below.
    const fs::file_status status = fs::symlink_status(path, error);
    // An entry already gone counts as success; a second run after a partial failure depends on
    // this to get past what the first one deleted.
    if (status.type() == fs::file_type::not_found) return true;
    if (status.type() == fs::file_type::directory) {
        why = "a folder stands where a file was written";
        return false;
    }
    // remove also returns false, without an error, when the entry vanished since the check, and
    // that is no failure.
    if (!fs::remove(path, error) && error) {
        why = error.message();
        return false;
    }
    return true;
}

} // namespace

// The registry is kept by reference and must outlive this object.
CUninstaller::CUninstaller(platform::RegistryStore& registry, std::string dataHome)
    : m_registry(registry), m_dataHome(std::move(dataHome)) {}

bool CUninstaller::isRecorded(const std::string& nameCp1250) const {
    const std::string path = CInstallRecord::pathFor(m_dataHome, nameCp1250);
    CInstallRecord record;
    return !path.empty() && record.load(path);
}

std::string CUninstaller::displayName(const std::string& nameCp1250) const {
    return m_registry.getString(UNINSTALL_KEY + nameCp1250, "DisplayName").value_or(std::string());
}

CUninstaller::Outcome CUninstaller::remove(const std::string& nameCp1250, std::vector<std::string>& notes) {
    const std::string name = platform::Cp1250::toUtf8(nameCp1250);
    const std::string recordPath = CInstallRecord::pathFor(m_dataHome, nameCp1250);
    if (recordPath.empty()) {
        notes.push_back("\"" + name + "\" names no installation");
        return Outcome::Failed;
    }
    CInstallRecord record;
    if (!record.load(recordPath)) {
        notes.push_back("no record of the installation \"" + name + "\" (" + recordPath + "): nothing removed");
        return Outcome::Failed;
    }
    const std::string target = record.target;
    const std::string applications = CInstallPaths::join(m_dataHome, "applications");
    // Checked before anything is deleted, because the containment tests below measure against the
    // target.
    if (!isPlainAbsolute(target)) {
        notes.push_back("the record names no usable target folder: nothing removed");
        return Outcome::Failed;
    }

    bool complete = true;
    auto removeAll = [&](const std::set<std::string>& paths, const std::string& root, bool menuEntries) {
        for (const std::string& path : paths) {
            // The menu entries' folder gets a narrower rule than the target: besides lying inside,
            // the name must end in ".desktop".
            const bool named = !menuEntries || fs::path(path).extension() == ".desktop";
            if (!named || !entryInside(root, path)) {
                notes.push_back("refused " + path + ": outside " + root);
                complete = false;
                continue;
            }
            std::string why;
            if (!removeEntry(path, why)) {
                notes.push_back("cannot remove " + path + " (" + why + ")");
                complete = false;
            }
        }
    };
    // Files and entries go first, since the folder pass below deletes empty folders only.
    removeAll(record.files, target, false);
    removeAll(record.entries, applications, true);

    // The folders the installation made, deepest first, each once it is empty. Allowed: the target, what lies
    // in it and above it, and folders inside the menu entries' folder.
    std::vector<std::string> folders(record.folders.begin(), record.folders.end());
    // With children ahead of parents, a folder that held nothing but recorded subfolders is
    // already empty when its turn comes: "/opt/game/data" goes before "/opt/game".
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return depthOf(a) > depthOf(b); });
    for (const std::string& folder : folders) {
        if (!isPlainAbsolute(folder)) continue;
        const bool allowed = folder == target || isAncestorOf(target, folder) || isAncestorOf(folder, target) ||
                             isAncestorOf(applications, folder);
        if (!allowed) continue;
        std::error_code error;
        if (fs::symlink_status(folder, error).type() != fs::file_type::directory) continue;
        if (!fs::is_empty(folder, error) || error) {
            // A kept folder is noted only at or below the target; one above it that is still in
            // use stays without a note. Neither case clears complete, so the outcome can still be
            // Removed.
            if (folder == target || isAncestorOf(target, folder))
                notes.push_back("kept " + folder + ": it holds files the installation did not write");
            continue;
        }
        fs::remove(folder, error);
    }
    if (!complete) return Outcome::Failed;

    // Three named values are deleted from the program's key, while the uninstall entry goes as a
    // whole key.
    for (const char* value : {"ProgramPath", "Program", "Lang"}) m_registry.deleteValue(PROGRAM_KEY + nameCp1250, value);
    m_registry.deleteKey(UNINSTALL_KEY + nameCp1250);
    std::error_code error;
    // The record goes last because isRecorded() and a repeated remove() both start from it; a run
    // cut short earlier can be started again.
    fs::remove(recordPath, error);
    return Outcome::Removed;
}
