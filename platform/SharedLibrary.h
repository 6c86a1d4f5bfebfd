#pragma once
#include <string>
#include <string_view>

namespace platform {

// One shared library loaded into the process: an engine extension module by
// its path, or a library of the system (FFmpeg's, cairo, CUPS) by its exact
// soname when the engine first needs it. It is loaded with every symbol
// bound at once, its symbols kept to itself, and never unmapped, so that
// code of objects it made stays callable for as long as the process runs.
// A symbol is given only when its code lies in the library's own file,
// never in a library it depends on.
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
    /// Loads a library of the system by its exact soname (a bare file name such as "libcups.so.2", found
    /// where the dynamic linker finds a program's own libraries); false (nothing loaded) when it cannot be
    /// loaded or the name holds a '/'. A library loaded before is let go first.
    bool openSystem(const std::string& soname);
    /// Whether a library is loaded.
    bool isOpen() const { return m_handle != nullptr; }
    /// The address of the exported symbol when it lies in this library's own file, else null.
    void* symbol(const char* name) const;
    /// Sets the function to the library's own symbol of that name; false (the function null) when it has none.
    template <class Function>
    bool bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(symbol(name));
        if (function == nullptr) noteMissing(name);
        return function != nullptr;
    }
    /// Why the last failure of open, openSystem or bind came, one line naming the library ("" after a load).
    const std::string& error() const { return m_error; }
    /// Lets go of the library (its code stays mapped); nothing when none is loaded.
    void close();

    /// The folder of the file (program or shared library) that holds the address; "" when unknown.
    static std::string folderOf(const void* address);
    /// The name of the entry of the folder equal to the name ignoring ASCII case (the exact name
    /// preferred); "" when the folder has no such regular file.
    static std::string findFile(const std::string& folder, std::string_view name);

private:
    bool keep(void* handle, const std::string& name);
    void noteMissing(const char* name);

    void* m_handle = nullptr;
    const void* m_map = nullptr;  // the loaded file's entry in the dynamic linker's list
    std::string m_name;           // the path or soname it was loaded by
    std::string m_error;
};

} // namespace platform
