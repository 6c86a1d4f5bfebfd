/*
 * Starts programs through posix_spawn with this process's environment, either waiting for the exit
 * status or returning at once.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

// The pointers borrow the strings' own buffers, so the arguments must outlive the result and stay
// unchanged. The closing null marks the end of the list for the spawn call.
std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace

int ChildProcess::runAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty() || arguments.empty()) return -1;
    std::vector<char*> argv = argumentVector(arguments);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A signal handler can interrupt the wait while the child still runs, so EINTR waits again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // Exit statuses lie in 0 to 255, so -1 cannot be mistaken for one; a child killed by a signal
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::startDetached(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty() || arguments.empty()) return false;
    std::vector<char*> argv = argumentVector(arguments);
    pid_t pid = 0;
    return posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

} // namespace platform
