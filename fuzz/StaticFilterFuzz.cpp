// The frame filters behind STATICFILTER driven by any bytes: parameters set
// to any text (huge, negative, not numbers), links and unlinks of small
// pictures (one with an alpha plane, one run-length packed, one a copy of
// another) and of a three-frame animation (one frame packed), frame changes,
// pictures, animations and filters destroyed and made again in any order,
// the corners of everything read back after each step and every pixel at
// the end (a picture grown large on a grid that holds its last row and
// column). Under the
// sanitizers no buffer may be read beyond its size, freed twice or kept.
//
// Input: three bytes choose the filters' operations; then steps of one byte
// (the step in its low 3 bits, its argument above); the parameter step is
// followed by the name's byte, a length byte and up to 12 bytes of text.
#include "fuzz/FilterPictures.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "objects/graphic/CFrameFilter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int PICTURES = 4;
constexpr int FILTERS = 3;

const char* const kNames[] = {"CANUNDO", "CURRENTFRAME", "ONEATTIME", "CHANNELS", "SIZE",   "ANGLE",
                              "FACTORX", "FACTORY",      "BYCENTER",  "MAXJITTER", "AMPLITUDE", "DENSITY",
                              "OFFSET",  "canundo"};

std::unique_ptr<CGraphicsObject> makePicture(int k, CGraphicsObject* source) {
    switch (k) {
        case 0: return fuzz::filterPicture(12, 9, 0x1234, true);
        case 1: return fuzz::filterPicture(7, 5, 0x4321, false);
        case 2: {
            auto p = fuzz::filterPicture(10, 6, 0x0F0F, true);
            p->Compress(COMPRESSION_RLE);
            return p;
        }
        default:
            if (source != nullptr) return std::make_unique<CGraphicsObject>(nullptr, *source);
            return fuzz::filterPicture(3, 3, 0x7777, false);
    }
}

unsigned readAt(CGraphicsObject* object, int x, int y) {
    char p[4] = {};
    uint8_t a = 0;
    unsigned sum = 0;
    if (object->readPixel(x, y, p)) sum += static_cast<uint8_t>(p[0]);
    if (object->readAlpha(x, y, a)) sum += a;
    return sum;
}

// Reads every pixel and alpha byte the object shows (a large one on a grid, see below).
unsigned readAll(CGraphicsObject* object) {
    unsigned sum = 0;
    if (object == nullptr) return 0;
    const int w = object->Width(), h = object->Height();
    if (int64_t{w} * h > 256) {
        // A picture an operation made large (SCALE) is read on a grid of at most 17 × 17 points that holds its
        // last row and column, where a buffer of the wrong size shows first: reading it whole would cost more
        // than the operation.
        const int stepX = std::max(1, w / 16), stepY = std::max(1, h / 16);
        for (int y = 0; y < h; y = y + stepY < h || y == h - 1 ? y + stepY : h - 1) {
            for (int x = 0; x < w; x = x + stepX < w || x == w - 1 ? x + stepX : w - 1) sum += readAt(object, x, y);
        }
        return sum;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) sum += readAt(object, x, y);
    }
    return sum;
}

// Reads the four corners of what the object shows: the last pixel of a buffer of the wrong size is the
// first read past its end.
unsigned readCorners(CGraphicsObject* object) {
    if (object == nullptr || object->Width() <= 0 || object->Height() <= 0) return 0;
    const int r = object->Width() - 1, b = object->Height() - 1;
    return readAt(object, 0, 0) + readAt(object, r, 0) + readAt(object, 0, b) + readAt(object, r, b);
}

struct World {
    std::array<std::unique_ptr<CGraphicsObject>, PICTURES> pictures;
    std::unique_ptr<CAnimo> animo;
    std::array<std::unique_ptr<CFrameFilter>, FILTERS> filters;
    std::array<CFrameOperations::Kind, FILTERS> kinds{};

    CGraphicsObject* target(int k) {
        if (k < PICTURES) return pictures[static_cast<size_t>(k)].get();
        if (k == PICTURES) return animo.get();
        return animo != nullptr ? animo->GetFrame(k - PICTURES - 1) : nullptr;  // a single frame as a picture
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < FILTERS || size > 4096) return 0;
    World world;
    for (int k = 0; k < PICTURES; ++k) world.pictures[static_cast<size_t>(k)] = makePicture(k, world.pictures[0].get());
    world.animo = fuzz::filterAnimation();
    for (int f = 0; f < FILTERS; ++f) {
        world.kinds[static_cast<size_t>(f)] = static_cast<CFrameOperations::Kind>(data[f] % 9);
        world.filters[static_cast<size_t>(f)] = std::make_unique<CFrameFilter>(nullptr, world.kinds[static_cast<size_t>(f)]);
    }
    size_t at = FILTERS;
    unsigned sink = 0;
    while (at < size) {
        const uint8_t step = data[at++];
        const int arg = step >> 3;
        CFrameFilter* filter = world.filters[static_cast<size_t>(arg % FILTERS)].get();
        switch (step & 7) {
            case 0: {
                const size_t name = at < size ? data[at++] : 0;
                size_t length = 0;
                if (at < size) {
                    const size_t wanted = data[at++] % 13;
                    length = std::min<size_t>(wanted, size - at);
                }
                const std::string value(reinterpret_cast<const char*>(data + at), length);
                at += length;
                filter->setProperty(CXString(kNames[name % std::size(kNames)]),
                                    CXString(value.c_str()));
                break;
            }
            case 1: {
                const int k = (arg / FILTERS) % (PICTURES + 4);
                filter->link(world.target(k), k == PICTURES);
                break;
            }
            case 2: filter->unlink(world.target((arg / FILTERS) % (PICTURES + 4))); break;
            case 3: filter->unlinkAll(); break;
            case 4:
                if (world.animo != nullptr) world.animo->Set(arg % 3, true);
                break;
            case 5: {
                const int k = arg % (PICTURES + 1);
                if (k == PICTURES) world.animo = fuzz::filterAnimation();
                else world.pictures[static_cast<size_t>(k)] = makePicture(k, world.pictures[0].get());
                break;
            }
            case 6: {
                const size_t f = static_cast<size_t>(arg % FILTERS);
                world.kinds[f] = static_cast<CFrameOperations::Kind>((arg / FILTERS) % 9);
                world.filters[f] = std::make_unique<CFrameFilter>(nullptr, world.kinds[f]);
                break;
            }
            default:
                if (world.animo != nullptr) world.animo->Set(world.animo->Current(), false);
                break;
        }
        for (int k = 0; k < PICTURES + 4; ++k) sink += readCorners(world.target(k));
        // Grown pictures only slow the run down: they are made again, small (their filters let them go).
        for (int k = 0; k < PICTURES; ++k) {
            CGraphicsObject* p = world.target(k);
            if (p != nullptr && int64_t{p->Width()} * p->Height() > 4096)
                world.pictures[static_cast<size_t>(k)] = makePicture(k, world.pictures[0].get());
        }
        for (int k = PICTURES + 1; k < PICTURES + 4; ++k) {
            CGraphicsObject* p = world.target(k);
            if (p != nullptr && int64_t{p->Width()} * p->Height() > 4096) world.animo = fuzz::filterAnimation();
        }
    }
    for (int k = 0; k < PICTURES + 4; ++k) sink += readAll(world.target(k));
    // Filters go first or last.
    if (data[0] & 0x80) {
        for (auto& filter : world.filters) filter.reset();
    } else {
        world.animo.reset();
        for (auto& p : world.pictures) p.reset();
    }
    return static_cast<int>(sink & 0);
}
