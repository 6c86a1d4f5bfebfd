#pragma once
#include <string_view>

namespace platform {

// Removal of a whole folder that the engine made (an installed game):
// only a real folder that is a direct child of the given parent, never a
// symbolic link, and links met inside are removed themselves, never
// followed.
class FolderTree {
public:
    FolderTree() = delete;

    /// Removes the folder child (one name) of the parent folder (Windows-style name) with everything in it;
    /// true when nothing of that name is left afterwards. A child that is a link or no folder stays (false).
    static bool removeChild(std::string_view parent, std::string_view child);
};

} // namespace platform
