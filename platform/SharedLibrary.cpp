#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

SharedLibrary::~SharedLibrary() { close(); }

bool SharedLibrary::open(const std::string& path) {
    close();
    if (path.empty()) return false;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return false;
    m_handle = handle;
    m_path = path;
    return true;
}

void* SharedLibrary::symbol(const char* name) const {
    if (m_handle == nullptr || name == nullptr) return nullptr;
    void* address = dlsym(m_handle, name);
    if (address == nullptr) return nullptr;
    // dlsym also searches the libraries this one depends on: the symbol must come from this file.
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    std::error_code error;
    if (!std::filesystem::equivalent(std::filesystem::path(info.dli_fname), std::filesystem::path(m_path), error) ||
        error)
        return nullptr;
    return address;
}

void SharedLibrary::close() {
    if (m_handle == nullptr) return;
    dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

std::string SharedLibrary::folderOf(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::string();
    std::error_code error;
    std::filesystem::path file = std::filesystem::canonical(std::filesystem::path(info.dli_fname), error);
    if (error) return std::string();
    return file.parent_path().string();
}

std::string SharedLibrary::findFile(const std::string& folder, std::string_view name) {
    if (folder.empty() || name.empty()) return std::string();
    std::error_code error;
    const std::filesystem::path base(folder);
    if (std::filesystem::is_regular_file(base / std::string(name), error)) return std::string(name);
    std::string found;
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (!equalIgnoringAsciiCase(entry, name)) continue;
        std::error_code kind;
        if (it->is_regular_file(kind) && !kind) {
            // The first in name order, so that the choice does not depend on the listing's order.
            if (found.empty() || entry < found) found = entry;
        }
    }
    return found;
}

} // namespace platform
