#pragma once
// The scratch folder of a fuzz target: one folder of this process's own,
// made once, on memory-backed storage when the machine has some (/dev/shm),
// else under TMPDIR or /tmp, and removed with everything in it when the
// program ends. Targets that hand their input to the engine as a file
// rewrite that file in place here for every input.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

class ScratchFolder {
public:
    /// Makes the folder ("<base>/<name>.XXXXXX"); aborts when it cannot.
    explicit ScratchFolder(const char* name) {
        std::string pattern = base() + "/" + name + ".XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = std::filesystem::canonical(pattern);
    }
    /// Removes the folder and what it holds.
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder (absolute, no links).
    const std::filesystem::path& path() const { return m_path; }

    /// Runs f with this folder as the current folder, then goes back to the one before; aborts when a change
    /// of folder fails.
    template <typename F>
    void inside(F f) const {
        char here[4096];
        if (getcwd(here, sizeof here) == nullptr || chdir(m_path.c_str()) != 0) std::abort();
        f();
        if (chdir(here) != 0) std::abort();
    }

private:
    static std::string base() {
        if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
        const char* tmp = std::getenv("TMPDIR");
        return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    }

    std::filesystem::path m_path;
};

} // namespace fuzz
