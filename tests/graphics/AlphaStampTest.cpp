// Alpha stamps and the displacement filter.
#include "graphics/CGraphicsObject.h"

#include "GraphicsRecorders.h"
#include "PixelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using pixeltest::alphaOf;
using pixeltest::makeObject;
using pixeltest::pixelsOf;
using pixeltest::ramp;

using Pixels = std::vector<uint16_t>;
using Alpha = std::vector<uint8_t>;

// The alpha plane of a 6 × 4 object as text rows, for readable failures.
std::vector<std::string> rows(CGraphicsObject& object) {
    std::vector<std::string> out;
    const Alpha a = alphaOf(object);
    for (int y = 0; y < object.Height(); ++y) {
        std::string row;
        // A space follows every value, the last one too, so the expected rows below must end in a
        // space.
        for (int x = 0; x < object.Width(); ++x) row += std::to_string(a[static_cast<size_t>(y * object.Width() + x)]) + " ";
        out.push_back(row);
    }
    return out;
}

TEST(AlphaStampTest, MergeAlphaStampsAndRestores) {
    CallLog log;
    RecordingCanvas canvas(&log, "C");
    std::unique_ptr<CGraphicsObject> object(makeObject(6, 4, 16, Pixels(24, 0), Alpha(24, 9)));
    object->SetPosition(10, 20);
    object->SetCanvas(&canvas);
    std::unique_ptr<CGraphicsObject> mask(makeObject(3, 2, 16, Pixels(6, 0), Alpha{1, 2, 3, 4, 5, 6}));

    // The mask covers columns 1 to 3 and rows 1 to 2 of the object. The invalidated rectangle is
    // that area moved by the object's position: 10 + 1, 20 + 1 to 10 + 4, 20 + 3.
    object->mergeAlpha(CXPoint(1, 1), mask.get());
    EXPECT_EQ(rows(*object), (std::vector<std::string>{"9 9 9 9 9 9 ", "9 1 2 3 9 9 ", "9 4 5 6 9 9 ", "9 9 9 9 9 9 "}));
    EXPECT_EQ(log, CallLog{"C.Invalidate 11,21,14,23"});

    log.clear();
    // At x = -1 the mask's first column falls off the left edge, so 2 3 and 5 6 land in columns 0
    // and 1. The second rectangle is cut the same way: x runs from 10 to 12, two columns instead
    // of three.
    object->mergeAlpha(CXPoint(-1, 2), mask.get());  // the old stamp goes back first
    EXPECT_EQ(rows(*object), (std::vector<std::string>{"9 9 9 9 9 9 ", "9 9 9 9 9 9 ", "2 3 9 9 9 9 ", "5 6 9 9 9 9 "}));
    EXPECT_EQ(log, (CallLog{"C.Invalidate 1,1,4,3", "C.Invalidate 10,22,12,24"}));

    log.clear();
    object->mergeAlpha(CXPoint(5, 3), mask.get());  // cut at the right and bottom edges
    // One mask byte, the top left 1, still fits. The 5 and 6 of the previous stamp are 9 again in
    // this row, so the restore came before the new stamp.
    EXPECT_EQ(rows(*object)[3], "9 9 9 9 9 1 ");

    object->restoreAlpha(mask.get());
    EXPECT_EQ(alphaOf(*object), Alpha(24, 9));

    object->mergeAlpha(CXPoint(2, 0), mask.get());
    // Cleared after the stamp, so the log holds just what taking it away invalidates.
    log.clear();
    object->mergeAlpha(CXPoint(6, 0), mask.get());  // beyond the right edge: the stamp is taken away
    EXPECT_EQ(alphaOf(*object), Alpha(24, 9));
    EXPECT_EQ(log, CallLog{"C.Invalidate 2,0,5,2"});
    object->restoreAlpha(mask.get());  // nothing saved any more
    EXPECT_EQ(alphaOf(*object), Alpha(24, 9));

    // INT_MIN plus the mask's size still fits an int, but negating INT_MIN would overflow, so
    // clipping must not depend on that.
    for (CXPoint far : {CXPoint(INT_MIN, INT_MIN), CXPoint(-100, 1), CXPoint(1, -100)}) {
        object->mergeAlpha(far, mask.get());  // wholly above or left: nothing stamped
        EXPECT_EQ(alphaOf(*object), Alpha(24, 9));
    }
    object->SetCanvas(nullptr);
}

TEST(AlphaStampTest, MergeAlpha2ReplacesOnlyOpaqueBytesInsideBoth) {
    std::unique_ptr<CGraphicsObject> object(makeObject(4, 2, 16, Pixels(8, 0), Alpha{0, 9, 9, 9, 9, 0, 9, 9}));
    std::unique_ptr<CGraphicsObject> mask(makeObject(2, 2, 16, Pixels(4, 0), Alpha{1, 2, 3, 4}));
    // The mask's 2 and 3 replace nines; its 1 and 4 meet zeros, which stay 0.
    object->mergeAlpha2(CXPoint(0, 0), mask.get(), false);
    EXPECT_EQ(alphaOf(*object), (Alpha{0, 2, 9, 9, 3, 0, 9, 9}));
    // With the flag set, the bytes outside the mask become 255, the former zeros included. The
    // mask's top left byte, 1, lands on the object's last pixel.
    object->mergeAlpha2(CXPoint(3, 1), mask.get(), true);  // mostly outside: only (3, 1) is inside
    EXPECT_EQ(alphaOf(*object), (Alpha{255, 255, 255, 255, 255, 255, 255, 1}));
    // No result is compared here: the call just has to return. INT_MAX plus the mask's width does
    // not fit an int.
    object->mergeAlpha2(CXPoint(INT_MAX, INT_MIN), mask.get(), false);
}

TEST(AlphaStampTest, DisplacementFilter) {
    const int w = 3, h = 2;
    struct Case {
        const char* what;
        std::vector<CXPoint> offsets;
        Pixels pixels;
    };
    // The pixel at index i is expected to come from index i + x + 3 * y, and to stay as it is when
    // that index is outside 0 to 5. With (1, 0), index 2 takes the 4 that starts the next row, and
    // index 5 would need index 6, so it keeps its 6.
    const Case cases[] = {
        {"no offsets", std::vector<CXPoint>(6), ramp(6)},
        {"one to the right; the row's end continues into the next row", std::vector<CXPoint>(6, CXPoint(1, 0)),
         {2, 3, 4, 5, 6, 6}},
        {"outside the image keeps the pixel", std::vector<CXPoint>(6, CXPoint(0, 5)), ramp(6)},
        {"extreme offsets", std::vector<CXPoint>(6, CXPoint(INT_MAX, INT_MIN)), ramp(6)},
        {"one row up", std::vector<CXPoint>(6, CXPoint(0, -1)), {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CGraphicsObject> object(makeObject(w, h, 16, ramp(6), Alpha{10, 20, 30, 40, 50, 60}));
        object->displacementFilter(const_cast<CXPoint*>(c.offsets.data()), true, true);
        EXPECT_EQ(pixelsOf(*object), c.pixels) << c.what;
        Alpha alpha;
        // The starting alpha is ten times the pixel, so this product holds afterwards only if both
        // planes moved by the same offsets.
        for (uint16_t p : c.pixels) alpha.push_back(static_cast<uint8_t>(p * 10));
        EXPECT_EQ(alphaOf(*object), alpha) << c.what;
    }
    // Without moveAlpha the alpha plane stays; without freeOld the old pixels are the caller's.
    std::unique_ptr<CGraphicsObject> object(makeObject(w, h, 16, ramp(6), Alpha{10, 20, 30, 40, 50, 60}));
    // The pointer must be taken before the call, which gives the object a new buffer. Owning it
    // here frees the old one; with freeOld set it would be freed twice.
    std::unique_ptr<char[]> old(object->GetDataPtr());
    std::vector<CXPoint> offsets(6, CXPoint(1, 0));
    object->displacementFilter(offsets.data(), false, false);
    EXPECT_EQ(pixelsOf(*object), (Pixels{2, 3, 4, 5, 6, 6}));
    EXPECT_EQ(alphaOf(*object), (Alpha{10, 20, 30, 40, 50, 60}));
    // The old buffer is still allocated at this point, so the new one cannot have reused its
    // address.
    EXPECT_NE(object->GetDataPtr(), old.get());
}

TEST(AlphaStampTest, ChannelsSplitAndJoin) {
    CGraphicsObject deep(nullptr, CXSize(2, 1), 24);
    const char bytes[] = {1, 2, 3, 4, 5, 6};  // blue, green, red per pixel
    std::memcpy(deep.GetDataPtr(), bytes, 6);
    // Splitting gives up the packed buffer and leaves one byte per pixel in each channel; joining
    // does the reverse, so the channels are null afterwards.
    deep.Split();
    EXPECT_EQ(deep.GetDataPtr(), nullptr);
    EXPECT_EQ(deep.GetChannelSize(0), 2);
    EXPECT_EQ(deep.GetChannelRed()[1], 6);
    EXPECT_EQ(deep.GetChannelBlue()[0], 1);
    deep.JoinChannels();
    EXPECT_EQ(deep.GetBpp(), 24);
    EXPECT_EQ(std::memcmp(deep.GetDataPtr(), bytes, 6), 0);
    EXPECT_EQ(deep.GetChannelRed(), nullptr);

    // The returned array belongs to the caller. It has four bytes per pixel, with alpha 255 since
    // this object was given no alpha channel.
    std::unique_ptr<char[]> rgba(deep.Join2Channels());
    const char opaque[] = {1, 2, 3, static_cast<char>(255), 4, 5, 6, static_cast<char>(255)};
    EXPECT_EQ(std::memcmp(rgba.get(), opaque, 8), 0);

    CGraphicsObject fromRgba(nullptr);
    const char entries[] = {1, 2, 3, 40, 4, 5, 6, 50};
    // The 2 counts pixels, not bytes: eight bytes become six packed colour bytes and two alpha
    // bytes.
    fromRgba.SplitOn2(const_cast<char*>(entries), 2);
    EXPECT_EQ(std::memcmp(fromRgba.GetDataPtr(), bytes, 6), 0);
    EXPECT_EQ(fromRgba.GetChannelAlpha()[1], 50);

    CGraphicsObject sized(nullptr);
    sized.SetBpp(16);
    sized.alloc(CXSize(3, 2), 16, false);
    // The pitch counts pixels, while the data size counts bytes: 3 * 2 pixels of 2 bytes are 12.
    EXPECT_EQ(sized.GetPitch(), 3);
    EXPECT_EQ(sized.GetDataSize(), 12);
    // These writes touch the last byte of both buffers, so a memory checker would report one
    // allocated too short.
    sized.GetDataPtr()[11] = 1;
    sized.GetChannelAlpha()[5] = 1;
    // Without arguments the buffer is allocated again for the size already set, and the alpha
    // channel is dropped. The write below reaches the last of the 12 bytes again.
    sized.Alloc();
    EXPECT_EQ(sized.GetChannelAlpha(), nullptr);
    sized.GetDataPtr()[11] = 1;
}

} // namespace
