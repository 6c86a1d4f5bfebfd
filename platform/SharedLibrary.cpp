/*
 * Loads one shared library through dlopen and gives out addresses only of symbols that the library
 * itself defines. Both ways of opening end in keep, which stores the handle together with the
 * linker's entry for the file, and symbol compares that entry with the owner of each address it
 * finds. A failed load leaves the object empty with the reason in m_error. The two static helpers
 * use none of this state.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for the negative values a plain char can hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

SharedLibrary::~SharedLibrary() { close(); }

bool SharedLibrary::open(const std::string& path) {
    // Done before anything can fail, so a failed open never leaves the previous library in place.
    close();
    m_error.clear();
    if (path.empty()) {
        m_error = "no library named";
        return false;
    }
    // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_NODELETE
    // keeps pointers obtained through bind callable after close.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        // dlerror may return null, and its text can be overwritten by a later call, so it is
        // copied.
        const char* reason = dlerror();
        m_error = reason != nullptr ? reason : path + ": cannot be loaded";
        return false;
    }
    return keep(handle, path);
}

bool SharedLibrary::openSystem(const std::string& soname) {
    close();
    m_error.clear();
    // A bare soname only: the dynamic linker looks where it looks for a program's own libraries.
    if (soname.empty() || soname.find('/') != std::string::npos) {
        m_error = "\"" + soname + "\" is no library's soname";
        return false;
    }
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* reason = dlerror();
        m_error = reason != nullptr ? reason : soname + ": cannot be loaded";
        return false;
    }
    return keep(handle, soname);
}

bool SharedLibrary::keep(void* handle, const std::string& name) {
    // The loaded file's entry in the linker's list, against which symbol() checks where a symbol's code lies.
    link_map* map = nullptr;
    // keep owns the handle from here on and closes it on failure, so its callers need no clean-up.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        dlclose(handle);
        m_error = name + ": the loaded file is not known";
        return false;
    }
    m_handle = handle;
    m_map = map;
    m_name = name;
    return true;
}

// symbol is const and records nothing, so bind reports its failures here. This replaces any reason
// an earlier open left behind.
void SharedLibrary::noteMissing(const char* name) {
    if (m_handle == nullptr) m_error = "no library loaded";
    else m_error = m_name + " has no " + (name != nullptr ? name : "(null)");
}

void* SharedLibrary::symbol(const char* name) const {
    if (m_handle == nullptr || name == nullptr) return nullptr;
    void* address = dlsym(m_handle, name);
    if (address == nullptr) return nullptr;
    // dlsym also searches the libraries this one depends on: the symbol must come from this file.
    Dl_info info{};
    void* owner = nullptr;
    if (dladdr1(address, &info, &owner, RTLD_DL_LINKMAP) == 0 || owner != m_map) return nullptr;
    return address;
}

void SharedLibrary::close() {
    if (m_handle == nullptr) return;
    // Drops the reference only, as RTLD_NODELETE keeps the file mapped. m_error is left as it is.
    dlclose(m_handle);
    m_handle = nullptr;
    m_map = nullptr;
    m_name.clear();
}

std::string SharedLibrary::folderOf(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::string();
    std::error_code error;
    // Follows symbolic links, so the result is the folder of the real file. A relative name is
    // resolved against the current directory.
    std::filesystem::path file = std::filesystem::canonical(std::filesystem::path(info.dli_fname), error);
    if (error) return std::string();
    return file.parent_path().string();
}

std::string SharedLibrary::findFile(const std::string& folder, std::string_view name) {
    if (folder.empty() || name.empty()) return std::string();
    std::error_code error;
    const std::filesystem::path base(folder);
    // An exact match wins over names that differ in case and saves the listing.
    if (std::filesystem::is_regular_file(base / std::string(name), error)) return std::string(name);
    std::string found;
    // The error_code forms do not throw for a folder that cannot be read; the loop then just ends.
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (!equalIgnoringAsciiCase(entry, name)) continue;
        // Kept apart from error, so that one entry whose type cannot be read is skipped without
        // ending the loop.
        std::error_code kind;
        if (it->is_regular_file(kind) && !kind) {
            // The first in name order, so that the choice does not depend on the listing's order.
            if (found.empty() || entry < found) found = entry;
        }
    }
    return found;
}

} // namespace platform
