#pragma once

#include <string>
#include <vector>

namespace platform {
class RegistryStore;
}

// Removes one installation that the installer made, by its record
// (CInstallRecord): the files it wrote below the target folder, its menu
// entries, the folders it made once they are empty, then the installation's
// registry values, its uninstall entry and the record itself. Nothing is
// removed outside the target folder and the menu entries' folder (a folder
// above the target only when the installation made it and it is empty), a
// link is removed itself and never followed, and what the installation did
// not write (a game's saves) stays with the folders that hold it. When a file
// of the record cannot be removed, the registry values and the record stay,
// so that a later removal can finish the work.
class CUninstaller {
public:
    /// How a removal ended.
    enum class Outcome { Removed, Failed };

    /// A remover over the registry store (not owned) and the user's data folder (Linux path).
    CUninstaller(platform::RegistryStore& registry, std::string dataHome);

    /// Whether an installation of that name has a record to remove it by.
    bool isRecorded(const std::string& nameCp1250) const;
    /// The uninstall entry's display name of an installation (Windows-1250); "" when it has none.
    std::string displayName(const std::string& nameCp1250) const;
    /// Removes the installation of that name (PROGRAM_NAME + "_" + language, Windows-1250); notes gets one line
    /// (UTF-8) for everything refused or kept, and why.
    Outcome remove(const std::string& nameCp1250, std::vector<std::string>& notes);

private:
    platform::RegistryStore& m_registry;
    std::string m_dataHome;
};
