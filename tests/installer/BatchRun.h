#pragma once
// Runs of the real tandrel-install program on fixture discs, with the user's
// folders (home, XDG data and configuration) inside a temporary folder.
#include "InstallerFixtures.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace installer_test {

struct RunResult {
    int status = -1;
    std::string errors;  // what the program wrote to its error stream
};

// Runs the installer with the arguments and the environment (added to PATH and the sanitizer options);
// fileSizeLimit > 0 runs it with RLIMIT_FSIZE set and SIGXFSZ ignored, as on a full disk.
inline RunResult runInstaller(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
                              rlim_t fileSizeLimit = 0) {
    std::vector<std::string> args{TANDREL_INSTALL_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR"})
        if (const char* value = std::getenv(keep)) environment.push_back(std::string(keep) + "=" + value);
    environment.push_back("SDL_VIDEODRIVER=dummy");
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    RunResult result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) result.errors.append(buffer, static_cast<std::size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Every regular file below a folder with its contents, by relative path.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error); !error && it != std::filesystem::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_symlink()) {
            files[std::filesystem::relative(it->path(), folder).string()] = "->" + std::filesystem::read_symlink(it->path()).string();
            continue;
        }
        if (it->is_regular_file()) files[std::filesystem::relative(it->path(), folder).string()] = readFile(it->path());
        else if (it->is_directory()) files[std::filesystem::relative(it->path(), folder).string() + "/"] = "";
    }
    return files;
}

} // namespace installer_test
