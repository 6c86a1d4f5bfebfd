#pragma once
// The small 16-bit pictures and the three-frame animation the filter fuzz
// targets work on: made the same way every time, so an input means the same
// pixels in every run.
#include "core/CXSize.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzz {

/// A width × height picture of pixels counting up from base; with an alpha plane (every third pixel clear) if asked.
inline std::unique_ptr<CGraphicsObject> filterPicture(int width, int height, uint16_t base, bool alpha) {
    auto p = std::make_unique<CGraphicsObject>(nullptr, CXSize(width, height), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(p->GetDataPtr());
    for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<uint16_t>(base + i * 97);
    if (alpha) {
        char* plane = new char[static_cast<size_t>(width * height)];
        for (int i = 0; i < width * height; ++i) plane[i] = static_cast<char>(i % 3 == 0 ? 0 : 255);
        p->AlphaChannel(plane);
        p->GetChannelSize(3) = width * height;
    }
    return p;
}

/// An animation of three frames of three sizes (6 × 4, 8 × 5, 10 × 6; the first with an alpha plane, the second
/// run-length packed), showing frame 0.
inline std::unique_ptr<CAnimo> filterAnimation() {
    auto animo = std::make_unique<CAnimo>(nullptr);
    for (int i = 0; i < 3; ++i) {
        auto frame = filterPicture(6 + 2 * i, 4 + i, static_cast<uint16_t>(0x2000 * (i + 1)), i == 0);
        animo->AddFrame(frame.get());
    }
    if (CFrame* frame = animo->GetFrame(1)) frame->Compress(COMPRESSION_RLE);
    animo->Set(0, false);
    return animo;
}

} // namespace fuzz
