// Bytes as a bitmap font file: a font that loads must hold together (its
// letters inside the picture, widths never negative) and measures and draws
// its letters, and a few bytes without letters, onto a small picture through
// clipping rectangles taken from the input; a font that does not load must be
// empty.
#include "MemoryFile.h"
#include "graphics/CSimpleFont6.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSimpleFont6 font(nullptr);
    fuzz::MemoryFile file(data, size);
    if (font.Load(&file) != 0) {
        if (font.getCount() != 0 || font.GetDataPtr() != nullptr || font.Width() != 0) std::abort();
        return 0;
    }
    const int count = font.getCount();
    if (count < 1 || count > CSimpleFont6::MAX_LETTERS || font.getCellWidth() < 1 || font.GetChannelAlpha() == nullptr) {
        std::abort();
    }

    CGraphicsObject picture(nullptr, CXSize(24, 16), 16);
    std::memset(picture.GetDataPtr(), 0, 24 * 16 * 2);
    font.SetDestiny(&picture);
    // Bytes near the end of the input steer the drawing: which letters, where, and through what rectangle.
    const auto steer = [&](size_t i) -> int { return size > 0 ? static_cast<int8_t>(data[(size - 1 - i % size)]) : 0; };
    const unsigned char extra[] = {' ', '~', '@', '$', 0, 0xFF};
    unsigned char previous = 0;
    for (int i = 0; i < 16; ++i) {
        const unsigned char c = i < 10 ? static_cast<unsigned char>(data[20 + static_cast<size_t>(i % count)]) : extra[i - 10];
        if (font.getRealLetterWidth(c) < 0 || font.getRealLetterWidth(c) > font.getCellWidth() + 1) std::abort();
        font.getLetterWidth(previous, c);
        font.getKerning(previous, c);
        if (i % 3 == 1) font.SetClippingRect(c, CXRect(steer(4 * i), steer(4 * i + 1), steer(4 * i + 2), steer(4 * i + 3)));
        if (i % 5 == 2) font.setColor(steer(i) * 257);
        if (i == 7) font.SetOpacity(static_cast<uint8_t>(steer(i)));
        font.drawLetter(steer(2 * i) % 30 - 4, steer(2 * i + 1) % 20 - 2, previous, c);
        previous = c;
    }
    return 0;
}
