/*
 * Installs and uninstalls games by name and keeps their settings in the registry store. install
 * fetches an archive, unpacks the game's own folder, then writes the game's values, an uninstall
 * entry and a desktop entry; uninstall removes the folder and takes those records back. Both build
 * their keys with gameKey and uninstallKey and the entry's file name with desktopEntryName, so
 * that one finds what the other wrote. Every registry access runs inside
 * CWebSettings::withRegistry, with storeKey folding the root into the key.
 */
#include "net/CTandrelWEB.h"

#include "core/CFile.h"
#include "core/CFolder.h"
#include "core/CSelfExtract.h"
#include "net/CDownloadManagerIfc.h"
#include "net/CWebSettings.h"
#include "platform/DesktopEntry.h"
#include "platform/FileSystem.h"
#include "platform/FolderTree.h"
#include "platform/PathResolver.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "shell/CApplication.h"

#include <chrono>
#include <string>

namespace {

// Only the machine root is spelled out: "A\B" becomes "HKEY_LOCAL_MACHINE\A\B" there and stays
// "A\B" for the user root.
std::string storeKey(CTandrelWEB::HKEY root, const CXString& key) {
    return root == CTandrelWEB::HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE\\" + key.str() : key.str();
}

CXString gameKey(const CXString& game) {
    CXString key(CTandrelWEB::WEB_KEY);
    key += "\\";
    key += game;
    return key;
}

CXString uninstallKey(const CXString& game) {
    // No separator is added, unlike in gameKey, so UNINSTALL_KEY itself must end with whatever
    // precedes the game name.
    CXString key(CTandrelWEB::UNINSTALL_KEY);
    key += game;
    return key;
}

// Whether the entry name lies below the folder named game ('\' or '/' after it, any case).
bool isBelowGame(const CXString& entry, const CXString& game) {
    // Needs a separator and at least one character after the name, which also keeps GetAt in
    // range. For game "ab", "ab\c" passes, "ab\" is too short, and "abc\d" fails at the separator.
    if (entry.GetLength() <= game.GetLength() + 1) return false;
    const char separator = entry.GetAt(game.GetLength());
    return (separator == '\\' || separator == '/') && entry.Left(game.GetLength()).equalsIgnoreCase(game);
}

// A Windows-style absolute name: a leading separator or a drive.
bool isAbsolute(const CXString& name) {
    const std::string_view text = name.view();
    if (!text.empty() && (text[0] == '\\' || text[0] == '/')) return true;
    // "C:\x" counts as absolute, "C:x" does not.
    return text.size() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

} // namespace

CXString CTandrelWEB::get_registry(HKEY root, const CXString& key, const CXString& name) {
    CXString value;
    CWebSettings::withRegistry([&](platform::RegistryStore& store) {
        auto text = store.getString(storeKey(root, key), name.view());
        // A text longer than MAX_VALUE is ignored whole, not cut, so the caller gets the same
        // empty value as for a missing entry.
        if (text && static_cast<int>(text->size()) <= MAX_VALUE) value = CXString(std::string_view(*text));
    });
    return value;
}

bool CTandrelWEB::set_registry(HKEY root, const CXString& key, const CXString& name, const CXString& value) {
    bool written = false;
    CWebSettings::withRegistry([&](platform::RegistryStore& store) {
        written = store.setString(storeKey(root, key), name.view(), value.view());
    });
    return written;
}

void CTandrelWEB::delete_registry(HKEY root, const CXString& key, const CXString& name) {
    CWebSettings::withRegistry([&](platform::RegistryStore& store) {
        const std::string path = storeKey(root, key);
        if (store.keyExists(path)) store.deleteValue(path, name.view());
    });
}

bool CTandrelWEB::update_registry(HKEY root, const CXString& key, const CXString& name, const CXString& value) {
    if (get_registry(root, key, name).IsString()) delete_registry(root, key, name);
    return set_registry(root, key, name, value);
}

bool CTandrelWEB::add_registry(HKEY root, const CXString& key, const CXString& name, const CXString& value) {
    // An existing value is replaced, so each install that gets this far sets the counters back to
    // "0".
    return update_registry(root, key, name, value);
}

bool CTandrelWEB::delete_registry_key(HKEY root, const CXString& key) {
    bool deleted = false;
    CWebSettings::withRegistry([&](platform::RegistryStore& store) { deleted = store.deleteKey(storeKey(root, key)); });
    return deleted;
}

CXString CTandrelWEB::get_full_tdweb_path() {
    CXString path = get_registry(HKEY_CURRENT_USER, CXString(WEB_KEY), CXString("Path"));
    const CXString file = get_registry(HKEY_CURRENT_USER, CXString(WEB_KEY), CXString("File"));
    // Both values are needed; with either one absent the path of the running program is used, in
    // Windows form.
    if (!path.IsString() || !file.IsString()) {
        // Not set up by anyone: the launcher that runs.
        return CXString(std::string_view(platform::PathResolver::instance().toWindows(platform::Process::executablePath())));
    }
    // "C:\web" and "C:\web\" both lead to "C:\web\" before the file name is added.
    if (path.lastChar() != '\\') path += "\\";
    return path + file;
}

CXString CTandrelWEB::desktopEntryName(const CXString& game) {
    CXString name("tandrelweb-");
    name += game;
    name += ".desktop";
    return name;
}

bool CTandrelWEB::install(CDownloadManagerIfc* manager, const CXString& game, const CXString& fullName,
                          const CXString& server) {
    // The name goes into paths, registry keys and a command line below, so it is checked before
    // any use.
    if (!CApplication::isGameName(game)) return false;
    const CXString key = gameKey(game);
    // The folder alone is not enough: InstallTime is written only after unpacking, so a folder
    // left without it is installed again.
    if (CFolder::IsDirectory(game) && get_registry(HKEY_CURRENT_USER, key, CXString("InstallTime")).IsString())
        return true;

    // For game "chess" this is "temp\chess.qar", while the manager is asked for "chess.qar".
    // Without a manager the archive must already be there.
    CXString archive("temp\\");
    archive += game;
    archive += ".qar";
    if (manager != nullptr) {
        CXString remote = game;
        remote += ".qar";
        if (!manager->download(remote, server)) return false;
    }
    {
        // The block ends the reader's life before the archive is removed.
        CSelfExtract reader(archive);
        if (reader.ReadTOC()) {
            // Entries outside the game's own folder are skipped.
            for (int i = 0; i < reader.GetCount(); ++i)
                if (isBelowGame(reader.GetEntryName(i), game)) reader.ExtractOne(i, CXString());
        }
    }
    platform::FileSystem::remove(archive.view());
    // Returns before any registry write, so an attempt that produced no folder leaves no
    // InstallTime and the next call tries again.
    if (!CFolder::IsDirectory(game)) return false;

    // Whole seconds since the system clock's epoch, stored as decimal text.
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    add_registry(HKEY_CURRENT_USER, key, CXString("TimesPlayed"), CXString("0"));
    add_registry(HKEY_CURRENT_USER, key, CXString("TotalTime"), CXString("0"));
    add_registry(HKEY_CURRENT_USER, key, CXString("InstallTime"), CXString(std::string_view(std::to_string(now))));
    add_registry(HKEY_CURRENT_USER, key, CXString("FullName"), fullName);

    const CXString launcher = get_full_tdweb_path();
    CXString title("TandrelWEB - ");
    title += game;
    // The quotes keep a launcher path with spaces in one piece, as in "C:\my web\a.exe" -uninstall
    // -game chess.
    CXString command("\"");
    command += launcher;
    command += "\" -uninstall -game ";
    command += game;
    add_registry(HKEY_LOCAL_MACHINE, uninstallKey(game), CXString("DisplayName"), title);
    add_registry(HKEY_LOCAL_MACHINE, uninstallKey(game), CXString("UninstallString"), command);

    platform::PathResolver& resolver = platform::PathResolver::instance();
    CXString folder = CFile::getCurrentDirectory();
    if (folder.lastChar() != '\\') folder += "\\";
    folder += game;
    // The desktop entry takes the launcher and folder as resolved host paths and the arguments one
    // by one, while the registry command keeps the Windows form.
    platform::DesktopEntry::write(desktopEntryName(game).str(), title.str(),
                                  {resolver.resolve(launcher.view()), "-uninstall", "-game", game.str()},
                                  resolver.resolve(folder.view()));
    return true;
}

int CTandrelWEB::uninstall(const CXString& game) {
    if (!CApplication::isGameName(game)) return 1;
    CXString base = get_registry(HKEY_CURRENT_USER, CXString(WEB_KEY), CXString("Path"));
    // A path that is empty, relative or not a directory gives way to the current directory, where
    // install looks for the game folder.
    if (!isAbsolute(base) || !platform::FileSystem::isDirectory(base.view())) base = CFile::getCurrentDirectory();
    // The result is only remembered, so the registry values and the desktop entry are cleared even
    // when the folder could not be removed.
    const int result = platform::FolderTree::removeChild(base.view(), game.view()) ? 0 : 1;

    const CXString key = gameKey(game);
    for (const char* name : {"Path", "File", "Lang", "FullName", "Version"})
        delete_registry(HKEY_CURRENT_USER, key, CXString(name));
    delete_registry_key(HKEY_CURRENT_USER, key);
    delete_registry(HKEY_LOCAL_MACHINE, uninstallKey(game), CXString("DisplayName"));
    delete_registry(HKEY_LOCAL_MACHINE, uninstallKey(game), CXString("UninstallString"));
    delete_registry_key(HKEY_LOCAL_MACHINE, uninstallKey(game));
    platform::DesktopEntry::remove(desktopEntryName(game).str());
    return result;
}
