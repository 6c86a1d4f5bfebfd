#pragma once
#include <cstdint>

/// The plane of a graphics object that a single-byte pixel read takes.
enum _channel : int32_t {
    CHANNEL_ALPHA = -1,
    CHANNEL_RED = 0,
    CHANNEL_GREEN = 1,
    CHANNEL_BLUE = 2,
};
