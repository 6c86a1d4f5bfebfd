#pragma once

#include <set>
#include <string>

// What one installation put on the disk, kept in a file of the user's data
// folder ("$XDG_DATA_HOME/tandrel-install/<name>.list") so that removing the
// installation takes exactly that and nothing else: the target folder, the
// files copied or written into it, the folders made for them (the target's
// own levels included when the installation made them), and the menu
// entries with the folders made for them. Paths are absolute Linux paths
// (UTF-8). The installation's name is the one of its registry keys:
// PROGRAM_NAME, an underscore and the language section (Windows-1250).
class CInstallRecord {
public:
    /// The target folder.
    std::string target;
    /// Files the installation wrote below the target.
    std::set<std::string> files;
    /// Folders the installation made (below or above the target, or for the menu entries).
    std::set<std::string> folders;
    /// Menu entry files the installation wrote.
    std::set<std::string> entries;

    /// Whether an installation name can name a record: one plain file name without control characters.
    static bool isRecordName(const std::string& nameCp1250);
    /// The record file of an installation (Linux path); "" when the name cannot name one or no data folder is known.
    static std::string pathFor(const std::string& dataHome, const std::string& nameCp1250);
    /// Reads a record file; false (the record emptied) when it is missing, damaged or names a relative path.
    bool load(const std::string& path);
    /// Writes the record file through a temporary file, making its folder; false when it cannot be written.
    bool save(const std::string& path) const;
    /// Takes in what another record of the same target holds (a repeated installation); another target's
    /// record is replaced.
    void mergeEarlier(const CInstallRecord& earlier);
};
