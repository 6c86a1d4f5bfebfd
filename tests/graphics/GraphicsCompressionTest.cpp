// How a graphics object holds its pixels: run-length coding for drawing and
// unpacking, the LZO kinds, and damaged compressed data.
#include "graphics/CGraphicsObject.h"

#include "core/CLZWCompression2.h"
#include "core/CRLECompression.h"

#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using pixeltest::alphaOf;
using pixeltest::makeObject;
using pixeltest::pixelsOf;

using Pixels = std::vector<uint16_t>;
using Alpha = std::vector<uint8_t>;

// A 10 × 10 picture: flat rows and a ramp, and an alpha plane with a hole.
Pixels picture() {
    Pixels p(100, 0x1234);
    for (int i = 50; i < 100; ++i) p[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 7);
    return p;
}
Alpha plane() {
    Alpha a(100, 255);
    for (int i = 30; i < 60; ++i) a[static_cast<size_t>(i)] = 0;
    return a;
}

// An LZO block of the bytes, in a new[] buffer as an object holds it.
char* lzoBlock(const void* bytes, int length, int& blockLength) {
    CLZWCompression2 coder(static_cast<char*>(const_cast<void*>(bytes)), length);
    return coder.compress(blockLength);
}

TEST(GraphicsCompressionTest, RunLengthRoundTripForOneDrawing) {
    std::unique_ptr<CGraphicsObject> object(makeObject(10, 10, 16, picture(), plane()));
    object->Compress(COMPRESSION_RLE);
    EXPECT_EQ(object->GetCompression(), COMPRESSION_RLE);
    EXPECT_LT(object->GetChannelSize(3), 100) << "the alpha size is the coded length";
    const int codedAlpha = object->GetChannelSize(3);
    char* coded = object->GetDataPtr();

    object->DeCompressRLE2();
    EXPECT_EQ(object->GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(pixelsOf(*object), picture());
    EXPECT_EQ(alphaOf(*object), plane());
    EXPECT_EQ(object->GetChannelSize(3), 100);

    object->Convert(15);  // drawing may convert the expanded pixels
    object->bringBackCompressed();
    EXPECT_EQ(object->GetCompression(), COMPRESSION_RLE);
    EXPECT_EQ(object->GetBpp(), 16);
    EXPECT_EQ(object->GetDataPtr(), coded);
    EXPECT_EQ(object->GetChannelSize(3), codedAlpha) << "ready to be expanded again";

    object->DeCompressRLE2();  // and again, from the same coded buffers
    EXPECT_EQ(alphaOf(*object), plane());
    object->bringBackCompressed();
}

TEST(GraphicsCompressionTest, CompressSetsTheSizesFirst) {
    std::unique_ptr<CGraphicsObject> object(makeObject(10, 10, 16, picture()));
    object->Compress(COMPRESSION_LZO);  // only the run-length kind is produced
    EXPECT_EQ(object->GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(object->GetDataSize(), 200);
    object->Compress(COMPRESSION_RLE);
    int length = 0;
    std::unique_ptr<char[]> expected(CRLECompression::__compress(reinterpret_cast<const char*>(picture().data()), 200, length));
    EXPECT_EQ(object->GetChannelSize(3), 0);
    EXPECT_EQ(std::memcmp(object->GetDataPtr(), expected.get(), static_cast<size_t>(length)), 0);
    object->Compress(COMPRESSION_RLE);  // already run-length: nothing
    EXPECT_EQ(object->GetCompression(), COMPRESSION_RLE);
}

TEST(GraphicsCompressionTest, UnpackKeepsTheObjectExpandedUntilPack) {
    std::unique_ptr<CGraphicsObject> object(makeObject(10, 10, 16, picture(), plane()));
    object->Compress(COMPRESSION_RLE);
    char* coded = object->GetDataPtr();
    object->unpack();
    EXPECT_EQ(object->GetCompression(), COMPRESSION_NONE);
    object->bringBackCompressed();  // the drawing's return does nothing while unpacked
    EXPECT_EQ(object->GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(pixelsOf(*object), picture());

    // pack(false) hands the compressed buffers back without freeing the expanded ones: they are the caller's.
    std::unique_ptr<char[]> expanded(object->GetDataPtr());
    std::unique_ptr<char[]> expandedAlpha(object->GetChannelAlpha());
    object->pack(false);
    EXPECT_EQ(object->GetCompression(), COMPRESSION_RLE);
    EXPECT_EQ(object->GetDataPtr(), coded);

    object->unpack();
    object->pack(true);
    EXPECT_EQ(object->GetDataPtr(), coded);
}

// An object that holds stored bytes as a loader leaves them.
struct Loaded : CGraphicsObject {
    Loaded(int w, int h, char* data, int dataLength, char* alpha, int alphaLength, _compression kind)
        : CGraphicsObject(nullptr, CXSize(w, h), 16, data) {
        m_storedSize[0] = m_storedSize[1] = dataLength;
        m_alpha = alpha;
        m_channelSize[3] = alphaLength;
        m_compression = kind;
    }
};

// The bytes of a new[] buffer (as an object holds them) from a vector.
template <class T>
char* copyOf(const std::vector<T>& v, int& length) {
    length = static_cast<int>(v.size() * sizeof(T));
    char* out = new char[static_cast<size_t>(length)];
    std::memcpy(out, v.data(), static_cast<size_t>(length));
    return out;
}

TEST(GraphicsCompressionTest, LzoKinds) {
    const Pixels pixels = picture();
    const Alpha alpha = plane();
    int dataLength = 0, alphaLength = 0;

    // Kind 2: LZO around the pixels and the alpha plane, expanded to kind 0.
    char* data = lzoBlock(pixels.data(), 200, dataLength);
    char* lzoAlpha = lzoBlock(alpha.data(), 100, alphaLength);
    Loaded lzo(10, 10, data, dataLength, lzoAlpha, alphaLength, COMPRESSION_LZO);
    lzo.DeCompress();
    EXPECT_EQ(lzo.GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(pixelsOf(lzo), pixels);
    EXPECT_EQ(alphaOf(lzo), alpha);
    EXPECT_EQ(lzo.GetChannelSize(3), 100);

    // Kind 3: LZO around run-length data, expanded to kind 4 and drawn from there.
    int rleLength = 0, rleAlphaLength = 0;
    std::unique_ptr<char[]> rle(CRLECompression::__compress(reinterpret_cast<const char*>(pixels.data()), 200, rleLength));
    std::unique_ptr<char[]> rleAlpha(CRLECompression::__compresschar(reinterpret_cast<const char*>(alpha.data()), 100, rleAlphaLength));
    data = lzoBlock(rle.get(), rleLength, dataLength);
    lzoAlpha = lzoBlock(rleAlpha.get(), rleAlphaLength, alphaLength);
    Loaded wrapped(10, 10, data, dataLength, lzoAlpha, alphaLength, COMPRESSION_LZO_RLE);
    wrapped.DeCompress();
    EXPECT_EQ(wrapped.GetCompression(), COMPRESSION_RLE);
    EXPECT_EQ(wrapped.GetChannelSize(3), rleAlphaLength);
    wrapped.DeCompressRLE2();
    EXPECT_EQ(pixelsOf(wrapped), pixels);
    EXPECT_EQ(alphaOf(wrapped), alpha);
    wrapped.bringBackCompressed();

    // Kinds 0, 4 and 5 are left as they are (JPEG bytes are expanded by the image classes).
    int length = 0;
    Loaded jpeg(10, 10, copyOf(Pixels(10, 1), length), length, nullptr, 0, COMPRESSION_JPEG);
    jpeg.DeCompress();
    EXPECT_EQ(jpeg.GetCompression(), COMPRESSION_JPEG);
}

TEST(GraphicsCompressionTest, DamagedDataLeavesTheObjectCompressed) {
    const Pixels pixels = picture();
    int dataLength = 0, alphaLength = 0, length = 0;
    char* good = lzoBlock(pixels.data(), 200, dataLength);
    std::vector<char> goodBytes(good, good + dataLength);
    delete[] good;

    struct Case {
        const char* what;
        std::vector<char> bytes;
        _compression kind;
    };
    std::vector<char> truncated(goodBytes.begin(), goodBytes.begin() + dataLength / 2);
    std::vector<char> flipped = goodBytes;
    for (size_t i = 8; i < flipped.size(); i += 3) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    const Pixels half(50, 0x1234);
    char* shortBlock = lzoBlock(half.data(), 100, length);  // decodes to 100 bytes for a 200-byte picture
    std::vector<char> tooShort(shortBlock, shortBlock + length);
    delete[] shortBlock;
    std::vector<char> hugeClaim = goodBytes;
    hugeClaim[0] = hugeClaim[1] = hugeClaim[2] = static_cast<char>(0xFF);
    hugeClaim[3] = 0x7F;
    const Case cases[] = {
        {"LZO cut short", truncated, COMPRESSION_LZO},
        {"LZO bytes changed", flipped, COMPRESSION_LZO},
        {"LZO of too few pixels", tooShort, COMPRESSION_LZO},
        {"LZO claiming 2 GiB", hugeClaim, COMPRESSION_LZO},
        {"LZO header only", std::vector<char>(goodBytes.begin(), goodBytes.begin() + 8), COMPRESSION_LZO_RLE},
        {"three bytes", std::vector<char>(3, 1), COMPRESSION_LZO},
        {"run-length cut short", std::vector<char>{static_cast<char>(0x85), 1}, COMPRESSION_RLE},
        {"run-length literal past the end", std::vector<char>{0x7F, 1, 2, 3}, COMPRESSION_RLE},
    };
    for (const Case& c : cases) {
        Loaded object(10, 10, copyOf(c.bytes, length), length, nullptr, 0, c.kind);
        char* stored = object.GetDataPtr();
        object.DeCompress();
        object.DeCompressRLE2();
        EXPECT_EQ(object.GetCompression(), c.kind) << c.what;
        EXPECT_EQ(object.GetDataPtr(), stored) << c.what;
        EXPECT_EQ(object.GetPixel(0, 0).getPixel(), 0u) << c.what;
        object.FlipH();
        object.FlipV();
        object.ToGrayScale();
        CColor white(255, 255, 255);
        object.Fill(&white);
        object.crop(CXRect(0, 0, 5, 5));
        object.Scale(2.0, 2.0);
        CGraphicsObject screen(nullptr, CXSize(10, 10), 16);
        object.redraw(&screen);  // draws nothing; AddressSanitizer watches the stored bytes
        CGraphicsObject copy(nullptr);
        copy.Copy(&object);
        EXPECT_EQ(copy.GetDataPtr(), nullptr) << c.what;
    }

    // A damaged alpha plane keeps the whole object as it was.
    char* data = lzoBlock(pixels.data(), 200, dataLength);
    Loaded badAlpha(10, 10, data, dataLength, copyOf(std::vector<char>(20, 3), alphaLength), alphaLength, COMPRESSION_LZO);
    badAlpha.DeCompress();
    EXPECT_EQ(badAlpha.GetCompression(), COMPRESSION_LZO);
    EXPECT_EQ(badAlpha.GetDataPtr(), data);
}

TEST(GraphicsCompressionTest, ACopyLeavesItsSourcesBuffersAlone) {
    std::unique_ptr<CGraphicsObject> source(makeObject(10, 10, 16, picture(), plane()));
    source->Compress(COMPRESSION_RLE);
    CGraphicsObject view(nullptr, *source);
    // The copy holds the packed bytes as they are, in buffers of its own.
    EXPECT_EQ(view.GetCompression(), COMPRESSION_RLE);
    EXPECT_NE(view.GetDataPtr(), source->GetDataPtr());
    EXPECT_NE(view.GetChannelAlpha(), source->GetChannelAlpha());
    view.DeCompressRLE2();
    EXPECT_EQ(pixelsOf(view), picture());
    view.Compress(COMPRESSION_RLE);
    view.crop(CXRect(0, 0, 2, 2));
    EXPECT_EQ(view.GetCompression(), COMPRESSION_RLE);
    source->DeCompressRLE2();
    EXPECT_EQ(pixelsOf(*source), picture());
    source->bringBackCompressed();
}

} // namespace
