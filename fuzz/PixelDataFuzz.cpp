// The compressed pixel data a graphics object holds as it was loaded: LZO
// (kind 2), LZO around run-length data (kind 3) and run-length data (kind 4),
// each with an optional alpha plane. The object is expanded, drawn, read
// (packed and expanded), flipped and copied; whatever expands must code and expand again to the same
// pixels. Input: byte 0 the kind (0, 1, 2 → 2, 3, 4) and bit 2 the bit depth
// (15 or 16), bytes 1-2 width and height (1-64), bytes 3-4 the alpha length
// (little-endian; 0: no alpha plane), then the pixel data and the alpha plane.
#include "graphics/CGraphicsObject.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An object holding stored bytes as a loader leaves them.
struct Loaded : CGraphicsObject {
    Loaded(int w, int h, int bpp, const uint8_t* data, int dataLength, const uint8_t* alpha, int alphaLength,
           _compression kind)
        : CGraphicsObject(nullptr, CXSize(w, h), bpp, copy(data, dataLength)) {
        m_storedSize[0] = m_storedSize[1] = dataLength;
        if (alphaLength > 0) m_alpha = copy(alpha, alphaLength);
        m_channelSize[3] = alphaLength;
        m_compression = kind;
    }
    static char* copy(const uint8_t* bytes, int length) {
        char* out = new char[static_cast<size_t>(length) + 1];
        std::memcpy(out, bytes, static_cast<size_t>(length));
        return out;
    }
};

std::vector<char> pixelsOf(CGraphicsObject& o) {
    const char* p = o.GetDataPtr();
    return std::vector<char>(p, p + o.GetDataSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const _compression kinds[] = {COMPRESSION_LZO, COMPRESSION_LZO_RLE, COMPRESSION_RLE};
    const _compression kind = kinds[(data[0] & 3) % 3];
    const int bpp = (data[0] & 4) != 0 ? 15 : 16;
    const int w = data[1] % 64 + 1, h = data[2] % 64 + 1;
    const int rest = static_cast<int>(size - 5);
    const int alphaLength = std::min(static_cast<int>(data[3] | data[4] << 8), rest);
    const int dataLength = rest - alphaLength;
    Loaded object(w, h, bpp, data + 5, dataLength, data + 5 + dataLength, alphaLength, kind);

    object.DeCompress();
    object.GetPixel(CHANNEL_ALPHA, CXPoint(w - 1, h - 1));  // read from a decoded copy when run-length
    object.FlipH();                                          // expands and codes again when run-length
    // Read a pixel at a time while still packed (the last one, the furthest into the data): what expands
    // whole must read the same, and what does not expand reads nothing.
    const bool packed = object.GetCompression() == COMPRESSION_RLE;
    char last[2] = {0, 0};
    uint8_t lastAlpha = 0;
    const bool readPixel = object.readPixel(w - 1, h - 1, last);
    const bool readAlpha = object.readAlpha(w - 1, h - 1, lastAlpha);
    object.DeCompressRLE2();
    if (packed) {
        const bool expanded = object.GetCompression() == COMPRESSION_NONE;
        const size_t at = static_cast<size_t>(w) * static_cast<size_t>(h) - 1;
        if (readPixel != expanded || readAlpha != (expanded && object.GetChannelAlpha() != nullptr)) std::abort();
        if (expanded && std::memcmp(last, object.GetDataPtr() + 2 * at, 2) != 0) std::abort();
        if (readAlpha && static_cast<uint8_t>(object.GetChannelAlpha()[at]) != lastAlpha) std::abort();
    }
    CGraphicsObject screen(nullptr, CXSize(32, 32), bpp);
    std::memset(screen.GetDataPtr(), 0, static_cast<size_t>(screen.GetDataSize()));
    object.SetPosition(-3, -3);
    object.redraw(&screen);
    object.GetPixel(w / 2, h / 2);
    CGraphicsObject copy(nullptr);
    copy.Copy(&object);

    if (object.GetCompression() == COMPRESSION_NONE) {
        // Expanded: coding and expanding again gives the same pixels and alpha plane.
        const std::vector<char> pixels = pixelsOf(object);
        std::vector<char> alpha;
        if (object.GetChannelAlpha() != nullptr) {
            alpha.assign(object.GetChannelAlpha(), object.GetChannelAlpha() + w * h);
        }
        object.bringBackCompressed();
        CGraphicsObject again(nullptr);
        again.Copy(&object);
        again.Compress(COMPRESSION_RLE);
        again.DeCompressRLE2();
        if (again.GetCompression() != COMPRESSION_NONE || pixelsOf(again) != pixels) std::abort();
        if (!alpha.empty() && std::memcmp(again.GetChannelAlpha(), alpha.data(), alpha.size()) != 0) std::abort();
        again.bringBackCompressed();
    }
    return 0;
}
