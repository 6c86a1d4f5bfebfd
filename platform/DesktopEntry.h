#pragma once
#include <string>
#include <vector>

namespace platform {

// The freedesktop entries ("<name>.desktop" files in
// $XDG_DATA_HOME/applications, default ~/.local/share/applications) that
// stand for a program's uninstall entry: a hidden application entry whose
// command runs the program with its arguments in a folder.
class DesktopEntry {
public:
    DesktopEntry() = delete;

    /// The folder of the entries; "" when no home folder is known.
    static std::string folder();
    /// Writes (replacing) the entry file of that file name (one name, ending in ".desktop"): the title
    /// (Windows-1250), the command (Linux path of the program and its arguments, Windows-1250, each quoted as
    /// the format asks) and the working folder (Linux path). False when the name is refused, no folder is known
    /// or the file is not written.
    static bool write(const std::string& fileName, const std::string& titleCp1250,
                      const std::vector<std::string>& command, const std::string& workingFolder);
    /// Removes the entry file of that name; true when none is left (false when no folder is known).
    static bool remove(const std::string& fileName);
    /// The Exec value of a command: every item quoted, '"', '`', '$' and '\' escaped inside the quotes,
    /// '%' doubled, items separated by blanks (before the file format's own escaping of '\').
    static std::string execLine(const std::vector<std::string>& commandUtf8);
};

} // namespace platform
