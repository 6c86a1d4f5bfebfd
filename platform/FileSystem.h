#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// File-system operations on Windows-style names, through PathResolver, so
// the engine's own changes keep the resolver's cache current. Windows rules
// where Linux differs: remove() does not remove folders, rename() does not
// replace an existing file (a change of case only is allowed), copyFile()
// refuses to copy a file onto itself, and a name's case on disk is found as
// for opening.
class FileSystem {
public:
    /// How isInside treats symbolic links below the folder.
    enum class Links {
        Followed,  // followed: the name is inside when the place a link leads to is
        Refused,   // refused: no part of the name below the folder may be a link, wherever it leads
    };

    /// Whether a file or folder of that name exists.
    static bool exists(std::string_view name);
    /// Whether a folder of that name exists.
    static bool isDirectory(std::string_view name);
    /// Deletes a file (not a folder); true on success.
    static bool remove(std::string_view name);
    /// Renames or moves a file or folder; false when the new name is taken by another entry.
    static bool rename(std::string_view from, std::string_view to);
    /// Creates one folder (its parent must exist); false when it exists already.
    static bool makeDirectory(std::string_view name);
    /// Makes the missing folders on the way from a folder to a name below it (the name starts with the folder,
    /// in any case; its last part is not made), outermost first. Each must lie inside the folder with no link on
    /// the way (isInside with Links::Refused); '\' and '/' both separate, empty and "." parts are passed over.
    /// False when a part leads out, is no folder or cannot be made; made (when given) receives each folder made.
    static bool makeFoldersBelow(std::string_view folder, std::string_view name,
                                 std::vector<std::string>* made = nullptr);
    /// Removes an empty folder; true on success.
    static bool removeDirectory(std::string_view name);
    /// Copies a regular file's bytes to another name, replacing a file already there (the Windows file copy
    /// with overwriting). The new contents reach the target through a temporary file and a rename, so a
    /// failure leaves an existing target as it was. False when the source is no readable regular file, the
    /// target is a folder or its folder does not exist, or both names are the same file.
    static bool copyFile(std::string_view from, std::string_view to);
    /// The engine's one test that a name stays inside a folder on the disk. Followed: the name lies strictly
    /// below the folder once every symbolic link on the way is followed (the folder's own included), so no link
    /// leads out of it. Refused: the name lies strictly below the folder as resolved, and no part of it below
    /// the folder is a symbolic link (the folder's own path may hold links). Components that do not exist yet
    /// count as written. False for an empty name or folder and for the folder itself.
    static bool isInside(std::string_view folder, std::string_view name, Links links = Links::Followed);
    /// The process's current folder in Windows form ("C:\home\x", no trailing '\' but for a drive root); empty when unknown.
    static std::string currentDirectory();
    /// Changes the process's current folder; true on success.
    static bool setCurrentDirectory(std::string_view name);
};

} // namespace platform
