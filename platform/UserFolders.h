#pragma once

#include <string>

namespace platform {

// The current user's own folders, found one way for every part of the
// engine that keeps per-user files.
class UserFolders {
public:
    /// The home folder: $HOME when it is an absolute path, else the password database's entry for this
    /// user when that is absolute; "" when neither is known (callers then keep no per-user file).
    static std::string home();
    /// An XDG base folder: the variable's value when it is an absolute path, else the home folder with
    /// the relative path underHome appended ("" when the home folder is unknown).
    static std::string base(const char* variable, const std::string& underHome);
    /// The user's documents folder: $XDG_DOCUMENTS_DIR, else the one named in the user-dirs.dirs file of the
    /// XDG configuration folder, when that is an existing folder; else the home folder ("" when unknown).
    static std::string documents();
};

} // namespace platform
