#pragma once
#include "core/CXString.h"

class CDownloadManagerIfc;

// The web edition's install and uninstall of a game, and the registry
// helpers they use, as static functions. Registry keys live in the
// per-user registry store (CWebSettings): HKEY_CURRENT_USER keys as they
// are, HKEY_LOCAL_MACHINE keys below "HKEY_LOCAL_MACHINE\". The uninstall
// entry is that key and a desktop entry "tandrelweb-<game>.desktop".
//
// Game names are single folder names (CApplication::isGameName); others
// are refused. Install extracts only the archive's entries below the
// game's folder and records the game only when that folder exists
// afterwards. Uninstall removes the folder "Path\<game>" ("Path" when it is
// an absolute folder, else the current folder) only when it is a real
// folder, never through a link, and answers 0 when it is gone, else 1.
class CTandrelWEB {
public:
    CTandrelWEB() = delete;

    /// The registry roots.
    enum HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

    /// The per-user key of the web edition.
    static constexpr const char* WEB_KEY = "Software\\Orvenstead\\TandrelWeb";
    /// The key of the uninstall entries (below HKEY_LOCAL_MACHINE), followed by the game's name.
    static constexpr const char* UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TandrelWEB_";
    /// The longest value get_registry gives (longer ones read as "").
    static constexpr int MAX_VALUE = 199;

    /// The value's text; "" when the key or value is missing, is no text or is longer than MAX_VALUE.
    static CXString get_registry(HKEY root, const CXString& key, const CXString& name);
    /// Writes the value as text, creating the key; true on success.
    static bool set_registry(HKEY root, const CXString& key, const CXString& name, const CXString& value);
    /// Deletes the value when the key exists.
    static void delete_registry(HKEY root, const CXString& key, const CXString& name);
    /// Deletes a non-empty old value, then set_registry; its result.
    static bool update_registry(HKEY root, const CXString& key, const CXString& name, const CXString& value);
    /// The same as update_registry.
    static bool add_registry(HKEY root, const CXString& key, const CXString& name, const CXString& value);
    /// Deletes the key with all its sub-keys; true when the key was deleted.
    static bool delete_registry_key(HKEY root, const CXString& key);
    /// The launcher's full path: "Path" + "\" (unless it ends with one) + "File" of WEB_KEY; the running
    /// program while either is unset.
    static CXString get_full_tdweb_path();
    /// Installs the game unless it is installed (its folder exists and "InstallTime" is set): downloads
    /// "<game>.qar" through the manager (none: the archive already in "temp"), extracts the entries below
    /// the game's folder, deletes the archive, records the game; true when the game's folder exists.
    static bool install(CDownloadManagerIfc* manager, const CXString& game, const CXString& fullName,
                        const CXString& server);
    /// Removes the game's folder, its values and keys and its uninstall entry; 0 when the folder is gone, else 1.
    static int uninstall(const CXString& game);

    /// The desktop entry's file name for the game.
    static CXString desktopEntryName(const CXString& game);
};
