#pragma once

#include <string>
#include <string_view>

// The installer's rules for the names it takes from "install.ini" and from
// sound packages, and for the places it reads and writes. Names are
// Windows-1250 with '\' (or '/') between folders; they become UTF-8 Linux
// paths only here.
class CInstallPaths {
public:
    /// Whether a name is a plain relative path: not empty, no drive, no leading separator, no ':', no ".."
    /// component, no NUL.
    static bool isPlainRelative(std::string_view name);
    /// Whether a name is one plain file name: a plain relative path without separators, and not ".".
    static bool isPlainFileName(std::string_view name);
    /// The Windows-1250 lower-case form of a name (ASCII and the Polish letters).
    static std::string lower(std::string_view cp1250);
    /// The relative Linux form of a plain relative name: '\' becomes '/', Windows-1250 becomes UTF-8.
    static std::string toLinux(std::string_view cp1250);
    /// root + "/" + relative Linux path (no doubled '/').
    static std::string join(const std::string& root, const std::string& relative);
    /// Whether a Linux path lies strictly below a root folder once every symbolic link on the way (and in the
    /// root) is followed; parts that do not exist yet count as written.
    static bool staysInside(const std::string& root, const std::string& path);
    /// Whether a name ends in ".wav" or ".WAV".
    static bool endsWithWav(std::string_view name);
    /// The text with every occurrence of from replaced by to.
    static std::string replaceAll(std::string text, std::string_view from, std::string_view to);
};
