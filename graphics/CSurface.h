#pragma once
#include <cstdint>

// The screen surface. For now it holds only the shared table that turns a
// 5-6-5 pixel into a 32-bit 0x00RRGGBB pixel, which the 32-bit pixel routines
// of CGraphicsObject use.
class CSurface {
public:
    /// Makes the 5-6-5 → xRGB table when it does not exist yet.
    static void prepareBppConversionTable();
    /// The table (65536 entries), or null before prepareBppConversionTable.
    static const uint32_t* getBppConversionTable();
    /// Entry p of the table, computed: red to bits 19-23, green to bits 10-15,
    /// blue to bits 3-7, the low bits of each byte 0.
    static constexpr uint32_t convert565(uint32_t p) {
        return ((((p & 0xF800u) << 3) | (p & 0x07E0u)) << 2 | (p & 0x001Fu)) << 3;
    }

private:
    static uint32_t* bpp_cnv_table;
};
