#pragma once

#include <string>
#include <vector>

namespace platform {

// Starting other programs: one run and waited for (an optional program from
// a disc), or one started alongside (a file manager, a document viewer).
// Arguments go to the program as they are, never through a shell.
class ChildProcess {
public:
    /// Runs the program at a Linux path with the arguments (the first is argument zero) and waits for it to
    /// end; its exit status, or -1 when it could not be started or did not end normally.
    static int runAndWait(const std::string& program, const std::vector<std::string>& arguments);
    /// Starts a program found on the PATH with the arguments (the first is argument zero) without waiting;
    /// false when it could not be started.
    static bool startDetached(const std::string& program, const std::vector<std::string>& arguments);
};

} // namespace platform
