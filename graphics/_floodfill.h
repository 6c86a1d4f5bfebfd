#pragma once
#include <cstdint>

/// One horizontal run found by a flood fill.
struct _floodfill {
    int16_t x;
    int16_t y;
    int16_t length;
};
