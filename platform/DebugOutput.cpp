/*
 * Sends the bytes unformatted to standard error and flushes them at once.
 */
#include "platform/DebugOutput.h"

#include <cstdio>

namespace platform {

void DebugOutput::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace platform
