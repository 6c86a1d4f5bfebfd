#pragma once
#include <string>
#include <string_view>

namespace platform {

// One shared library loaded into the process (an engine extension module).
// It is loaded with every symbol bound at once, its symbols kept to itself,
// and never unmapped, so that code of objects it made stays callable for as
// long as the process runs. A symbol is given only when its code lies in
// the library's own file, never in a library it depends on.
class SharedLibrary {
public:
    SharedLibrary() = default;
    /// Lets go of the library (its code stays mapped).
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Loads the library file at the path; false (nothing loaded) when it cannot be loaded. A library
    /// loaded before is let go first.
    bool open(const std::string& path);
    /// Whether a library is loaded.
    bool isOpen() const { return m_handle != nullptr; }
    /// The address of the exported symbol when it lies in this library's own file, else null.
    void* symbol(const char* name) const;
    /// Lets go of the library (its code stays mapped); nothing when none is loaded.
    void close();

    /// The folder of the file (program or shared library) that holds the address; "" when unknown.
    static std::string folderOf(const void* address);
    /// The name of the entry of the folder equal to the name ignoring ASCII case (the exact name
    /// preferred); "" when the folder has no such regular file.
    static std::string findFile(const std::string& folder, std::string_view name);

private:
    void* m_handle = nullptr;
    std::string m_path;
};

} // namespace platform
