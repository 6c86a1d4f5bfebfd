#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tandrel::test {

// A fresh, uniquely named folder under the system's temporary folder,
// removed with everything in it when the object goes.
class TempDir {
public:
    /// Creates the folder; a test that cannot get one fails at once.
    TempDir();
    /// Removes the folder and its contents (errors are ignored).
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder's absolute path.
    const std::filesystem::path& path() const { return m_path; }
    /// A path inside the folder.
    std::filesystem::path operator/(std::string_view relative) const { return m_path / relative; }
    /// Writes a file inside the folder (its folders made as needed) and returns its path.
    std::filesystem::path write(std::string_view relative, std::string_view contents) const;
    /// Makes a folder inside the folder (with its parents) and returns its path.
    std::filesystem::path makeFolder(std::string_view relative) const;
    /// The whole contents of a file inside the folder ("" when it cannot be read).
    std::string read(std::string_view relative) const;

private:
    std::filesystem::path m_path;
};

// Makes a folder the process's current folder for the life of the guard.
class CurrentFolderGuard {
public:
    /// Remembers the current folder and changes into the given one.
    explicit CurrentFolderGuard(const std::filesystem::path& folder);
    /// Changes back into the remembered folder.
    ~CurrentFolderGuard();
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace tandrel::test
