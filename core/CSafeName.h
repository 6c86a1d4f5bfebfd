#pragma once
#include <string_view>

// The engine's rules for Windows-style names that come from outside (game
// data, scripts, archives, the command line) and are joined to a folder the
// engine chose: such a name must stay inside that folder. These rules read
// the name's text only; whether the disk leads out of the folder through a
// symbolic link is platform::FileSystem::isInside's part.
class CSafeName {
public:
    /// Whether the relative name stays below the folder it is joined to: it does not start with "\" or "/",
    /// holds no ":" (a drive or a stream) and no part between separators is "..". The empty name stays (it
    /// names the folder itself).
    static bool staysBelow(std::string_view name);
    /// Whether the name names a file below the folder it is joined to: it stays below, is not empty, and its
    /// last part is neither empty (a trailing separator) nor ".".
    static bool isFileBelow(std::string_view name);
    /// Whether the name is one folder or file name of its own: not empty, not "." or "..", and without "\",
    /// "/", ":" or a control character (below 0x20).
    static bool isSingleName(std::string_view name);
};
