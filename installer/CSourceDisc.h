#pragma once

#include <string>
#include <string_view>
#include <vector>

// The game's disc: a folder (a mounted CD or any folder) whose files the
// installer reads by the relative Windows-style names of "install.ini".
// Names match the disc ignoring case, folder by folder; a name that is not
// a plain relative path, or that leads out of the disc through a symbolic
// link, is refused like a missing one.
class CSourceDisc {
public:
    /// A disc at a Linux folder.
    explicit CSourceDisc(std::string root = std::string());
    /// The disc's Linux folder.
    const std::string& root() const { return m_root; }
    /// The Linux path of an existing entry (file or folder) of the disc, found ignoring case; "" (and why in
    /// error) when the name is refused or no such entry exists.
    std::string find(std::string_view name, std::string* error = nullptr) const;
    /// The names (Windows-1250) of the regular files directly inside a folder of the disc whose names do not
    /// end in '.', sorted ignoring case; empty when the folder cannot be listed.
    std::vector<std::string> listFiles(std::string_view folder) const;
    /// Whether a Linux folder holds "install.ini" (any case).
    static bool holdsInstallIni(const std::string& folder);
    /// The Linux path of the file with that name (any case) directly inside a Linux folder, or "".
    static std::string findIn(const std::string& folder, std::string_view nameCp1250);
private:
    std::string m_root;
};
