#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The running program as the system sees it: where its executable lies, and
// handing the process over to a helper program installed beside it.
class Process {
public:
    /// The folder of the running program's executable ("" when the system does not tell).
    static std::string executableFolder();
    /// The full path of the running program's executable ("" when the system does not tell).
    static std::string executablePath();
    /// Whether a program of that name (one file name, no folder) is installed beside the running program.
    static bool hasSibling(std::string_view name);
    /// Replaces the process by the program of that name beside the running program, with the arguments
    /// (the first is argument zero). Returns only when that did not happen: no such program, a name that is
    /// not one file name, or a program the system would not start.
    static void replaceWithSibling(std::string_view name, const std::vector<std::string>& arguments);

private:
    // The full path of the program of that name beside the running program; "" for a bad name or none.
    static std::string siblingPath(std::string_view name);
};

} // namespace platform
