#pragma once
#include <string_view>

namespace platform {

// The operating system's debugger output: diagnostic text a developer sees
// while the game runs (the standard error stream here).
class DebugOutput {
public:
    /// Writes the text as it stands, without adding a line end.
    static void write(std::string_view text);
};

} // namespace platform
