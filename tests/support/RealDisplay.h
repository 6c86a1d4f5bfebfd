#pragma once
// Whether the tests can open real windows: a display is named and SDL is not told to use its dummy driver.
#include <cstdlib>
#include <string_view>

namespace tandrel::test {

// True when DISPLAY names a display and SDL_VIDEODRIVER is not "dummy".
inline bool hasRealDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return display != nullptr && *display != '\0' && (driver == nullptr || std::string_view(driver) != "dummy");
}

} // namespace tandrel::test
