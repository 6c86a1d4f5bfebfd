#include "graphics/CSurface.h"

uint32_t* CSurface::bpp_cnv_table = nullptr;

void CSurface::prepareBppConversionTable() {
    if (bpp_cnv_table != nullptr) return;
    auto* table = new uint32_t[65536];
    for (uint32_t p = 0; p < 65536; ++p) table[p] = convert565(p);
    bpp_cnv_table = table;
}

const uint32_t* CSurface::getBppConversionTable() { return bpp_cnv_table; }
