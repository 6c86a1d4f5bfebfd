/*
 * Checks the state and arithmetic of a graphics object without drawing anything: buffer ownership,
 * placement, bounding boxes, overlap, opacity and bit-depth codes. Position, size, clipping
 * rectangle and destiny feed the box calculations, and the overlap test in turn works on the
 * resulting box. The anchor is subtracted when a position is set, so it must be set beforehand to
 * have an effect. Many cases sit at integer limits or use empty and negative sizes, where the
 * results must stay defined.
 */
#include "graphics/CGraphicsObject.h"

#include "GraphicsRecorders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

TEST(CGraphicsObjectTest, Construction) {
    CGraphicsObject empty(nullptr);
    EXPECT_EQ(empty.Size().width, 0);
    EXPECT_EQ(empty.GetBpp(), 0);
    EXPECT_EQ(empty.GetDataPtr(), nullptr);
    // Ownership is reported even though there is no buffer yet.
    EXPECT_TRUE(empty.ownsData());
    EXPECT_EQ(empty.GetOpacity(), 255);
    EXPECT_TRUE(empty.IsVisible());
    EXPECT_EQ(empty.GetPosition(), CXPoint(0, 0));
    EXPECT_EQ(empty.GetCompression(), COMPRESSION_NONE);
    EXPECT_EQ(empty.getGfxType(), 0);
    EXPECT_EQ(empty.getDrawn(), &empty);
    EXPECT_NE(CGraphicsObject::__get_mul_array(), nullptr);  // the first object builds the shared table

    CGraphicsObject sized(nullptr, CXSize(10, 4), 16);
    EXPECT_EQ(sized.Width(), 10);
    EXPECT_EQ(sized.Height(), 4);
    // The pitch counts pixels, not bytes: 10 for a row of 20 bytes. The data size does count
    // bytes, 10 * 4 * 2 = 80.
    EXPECT_EQ(sized.GetPitch(), 10);
    EXPECT_EQ(sized.GetDataSize(), 80);
    EXPECT_NE(sized.GetDataPtr(), nullptr);
    EXPECT_EQ(sized.GetChannelAlpha(), nullptr);
    sized.GetDataPtr()[79] = 1;  // the whole buffer is there (ASan)

    // Allocated with array new because the object takes the buffer over and releases it; a local
    // array could not be passed here.
    char* given = new char[2 * 3 * 4];
    CGraphicsObject wrapped(nullptr, CXSize(2, 3), 32, given);
    EXPECT_EQ(wrapped.GetDataPtr(), given);  // taken, not copied; freed by the object
    EXPECT_EQ(wrapped.GetDataSize(), 24);
}

TEST(CGraphicsObjectTest, UnaddressableSizesGetNoBuffer) {
    // A negative side, or a product beyond the int range, must leave the object without a buffer
    // and with size 0 rather than with one that is too small. The last size has 65536 * 32768 =
    // 2^31 pixels, one more than INT_MAX, before the two bytes per pixel are even counted.
    for (CXSize size : {CXSize(-1, 10), CXSize(10, -1), CXSize(INT_MAX, INT_MAX), CXSize(65536, 32768)}) {
        CGraphicsObject object(nullptr, size, 16);
        EXPECT_EQ(object.GetDataPtr(), nullptr) << size.width << " x " << size.height;
        EXPECT_EQ(object.GetDataSize(), 0);
    }
}

// Each property gets a value unlike its default, so one that clone() forgets to copy shows up as a
// mismatch.
TEST(CGraphicsObjectTest, ACloneCopiesBuffersAndState) {
    CGraphicsObject source(nullptr, CXSize(4, 2), 16);
    std::memset(source.GetDataPtr(), 3, 16);
    char* alpha = new char[8]();
    alpha[5] = 9;
    source.AlphaChannel(alpha);
    source.SetPosition(7, 9);
    source.SetClippingRect(1, 0, 3, 2);
    source.SetViewport(0, 0, 2, 2);
    source.SetOpacity(100);
    source.SetFlags(5);
    source.setAlphaAsMask(true);
    source.setFileName(CXString("A.IMG"));
    // AlphaChannel takes only a pointer, so the plane's length is recorded separately; index 3 is
    // the alpha entry.
    source.GetChannelSize(3) = 8;
    {
        // The caller owns the clone. The inner scope destroys it before the source's buffers are
        // written again, so a buffer shared by both would be caught as a use after free.
        std::unique_ptr<CGraphicsObject> view(static_cast<CGraphicsObject*>(source.clone()));
        EXPECT_TRUE(view->ownsData());
        EXPECT_NE(view->GetDataPtr(), source.GetDataPtr());
        EXPECT_EQ(std::memcmp(view->GetDataPtr(), source.GetDataPtr(), 16), 0);
        EXPECT_NE(view->GetChannelAlpha(), alpha);
        EXPECT_EQ(std::memcmp(view->GetChannelAlpha(), alpha, 8), 0);
        EXPECT_EQ(view->Size().width, 4);
        EXPECT_EQ(view->GetPosition(), CXPoint(7, 9));
        EXPECT_EQ(view->GetClippingRect(), CXRect(1, 0, 3, 2));
        EXPECT_EQ(view->GetViewport(), CXRect(0, 0, 2, 2));
        EXPECT_EQ(view->GetOpacity(), 100);
        EXPECT_EQ(view->GetFlags(), 5);
        EXPECT_TRUE(view->getAlphaAsMask());
        EXPECT_TRUE(view->getFileName() == CXString("A.IMG"));
        EXPECT_EQ(view->GetChannelSize(3), 8);
        EXPECT_EQ(view->GetDataSize(), source.GetDataSize());
    }
    // The copy freed only its own buffers: the source's are still whole (ASan would report otherwise).
    source.GetDataPtr()[15] = 1;
    alpha[7] = 1;
}

// Only the pixel and alpha buffers go; size, depth and position stay readable, so code must not
// take a nonzero size as proof that there is pixel data.
TEST(CGraphicsObjectTest, FlushFreesPixelsAndKeepsGeometry) {
    CGraphicsObject object(nullptr, CXSize(3, 3), 16);
    object.AlphaChannel(new char[9]);
    object.SetPosition(4, 5);
    object.Flush();
    EXPECT_EQ(object.GetDataPtr(), nullptr);
    EXPECT_EQ(object.GetChannelAlpha(), nullptr);
    EXPECT_EQ(object.Width(), 3);
    EXPECT_EQ(object.GetBpp(), 16);
    EXPECT_EQ(object.GetPosition(), CXPoint(4, 5));
}

TEST(CGraphicsObjectTest, PositionAndAnchor) {
    CGraphicsObject object(nullptr, CXSize(5, 3), 16);
    object.setAnchor(10, 5);
    EXPECT_EQ(object.GetPosition(), CXPoint(0, 0));  // the anchor alone does not move the object
    EXPECT_EQ(object.getAnchor(), CXPoint(10, 5));
    object.SetPosition(100, 100);
    // The stored position is the given point minus the anchor: 100 - 10 = 90 and 100 - 5 = 95.
    EXPECT_EQ(object.GetPosition(), CXPoint(90, 95));
    object.setPosition(CXPoint(10, 5));
    EXPECT_EQ(object.getPosition(), CXPoint(0, 0));
    // Subtracting the anchor from INT_MIN wraps round to the top of the range: INT_MIN - 10
    // becomes INT_MAX - 9.
    object.SetPosition(CXPoint(INT_MIN, INT_MIN));  // wraps, no overflow
    EXPECT_EQ(object.GetPosition(), CXPoint(INT_MAX - 9, INT_MAX - 4));
    // The centre is half the size, 5 / 2 = 2 and 3 / 2 = 1, and takes no account of the position.
    EXPECT_EQ(object.getCenterPoint(), CXPoint(2, 1));
    CGraphicsObject odd(nullptr, CXSize(-5, -3), 16);
    EXPECT_EQ(odd.getCenterPoint(), CXPoint(-2, -1));  // truncation toward zero
    object.SetPosition(30, 40);
    // Client coordinates are relative to the stored position, not to the point passed in. That is
    // (30, 40) minus the anchor, (20, 35), so (32, 41) becomes (12, 6).
    EXPECT_EQ(object.ClientCoords(CXPoint(32, 41)), CXPoint(12, 6));
}

// `box` is the part that can show, `absolute` the same area before it is limited to the screen or
// destiny. An empty clip means the whole object.
struct BoxCase {
    CXPoint position;
    CXSize size;
    CXRect clip;
    CXSize destiny;  // 0 × 0: no destiny
    CXRect box;
    CXRect absolute;
};

// Both boxes start from the position plus the clip, if there is one. The absolute box stops there,
// while the bounding box also raises left and top to 0 and cuts right and bottom at the destiny's
// size. In the last case x runs from 700 + 50 = 750 to 700 + 150 = 850, and the 800 wide destiny
// cuts the right side to 800.
TEST(CGraphicsObjectTest, BoundingBoxes) {
    const BoxCase cases[] = {
        // no destiny, no clipping
        {{10, 20}, {50, 40}, {}, {}, {10, 20, 60, 60}, {10, 20, 60, 60}},
        {{-20, -10}, {50, 40}, {}, {}, {0, 0, 30, 30}, {-20, -10, 30, 30}},
        // a clip of zero width or height is no clip
        {{-20, -10}, {50, 40}, {5, 5, 5, 30}, {}, {0, 0, 30, 30}, {-20, -10, 30, 30}},
        {{-20, -10}, {50, 40}, {5, 5, 30, 5}, {}, {0, 0, 30, 30}, {-20, -10, 30, 30}},
        // the clip is in the object's own coordinates
        {{10, 20}, {50, 40}, {5, 5, 20, 10}, {}, {15, 25, 30, 30}, {15, 25, 30, 30}},
        {{-20, -10}, {50, 40}, {0, 0, 10, 10}, {}, {0, 0, 0, 0}, {-20, -10, -10, 0}},
        // the destiny bounds right and bottom
        {{700, 580}, {200, 50}, {}, {800, 600}, {700, 580, 800, 600}, {700, 580, 900, 630}},
        {{-5, -5}, {900, 700}, {}, {800, 600}, {0, 0, 800, 600}, {-5, -5, 895, 695}},
        {{700, 580}, {200, 50}, {50, 0, 150, 10}, {800, 600}, {750, 580, 800, 590}, {750, 580, 850, 590}},
    };
    for (const BoxCase& c : cases) {
        CGraphicsObject object(nullptr, c.size, 16);
        CGraphicsObject destiny(nullptr, c.destiny, 16);
        object.SetPosition(c.position);
        object.SetClippingRect(c.clip);
        // The second object is built for each case but attached only when it has a width, since
        // without a destiny right and bottom have no upper limit.
        if (c.destiny.width != 0) object.SetDestiny(&destiny);
        // getRect is position plus size alone; neither the clip nor the destiny changes it.
        EXPECT_EQ(object.getRect(), CXRect(c.position.x, c.position.y, c.position.x + c.size.width,
                                           c.position.y + c.size.height));
        EXPECT_EQ(object.GetBoundingBox(), c.box) << "at " << c.position << " clip " << c.clip;
        EXPECT_EQ(object.GetAbsoluteBoundingBox(), c.absolute) << "at " << c.position << " clip " << c.clip;
    }
}

// The offset on each axis is half the spare room, truncated toward zero: (100 - 10) / 2 = 45 and
// (50 - 5) / 2 = 22. The target's own origin is then added, so the frame at (100, 200) gives 100 +
// 15 = 115 and 200 + 7 = 207. A null frame leaves the object where it was.
TEST(CGraphicsObjectTest, FitRectCentres) {
    CGraphicsObject object(nullptr, CXSize(10, 5), 16);
    object.FitRect(CXRect(0, 0, 100, 50));
    EXPECT_EQ(object.GetPosition(), CXPoint(45, 22));
    object.FitRect(CXRect(10, 10, 15, 12));  // smaller than the object: (5 - 10) / 2 = -2
    EXPECT_EQ(object.GetPosition(), CXPoint(8, 9));
    object.FitRect(CXRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));  // no overflow
    CGraphicsObject frame(nullptr, CXSize(40, 20), 16);
    frame.SetPosition(100, 200);
    object.FitObject(&frame);
    EXPECT_EQ(object.GetPosition(), CXPoint(115, 207));
    object.FitObject(nullptr);
    EXPECT_EQ(object.GetPosition(), CXPoint(115, 207));
}

// `percent` is the least share of the object's own box that the rectangle must cover; reaching it
// exactly is enough.
struct NearCase {
    CXRect rect;
    int percent;
    bool near;
};

TEST(CGraphicsObjectTest, IsNear) {
    CGraphicsObject object(nullptr, CXSize(10, 10), 16);
    object.SetPosition(10, 10);  // box (10, 10, 20, 20)
    // The object's box has an area of 100, so the overlap in pixels is also the percentage. A
    // rectangle starting at x = 15 covers 5 * 10 = 50, which passes at 50 and fails at 51. A limit
    // of zero or below is met even with no overlap.
    const NearCase cases[] = {
        {{10, 10, 20, 20}, 100, true},  {{15, 10, 20, 20}, 50, true},   {{15, 10, 20, 20}, 51, false},
        {{100, 100, 200, 200}, 0, true}, {{100, 100, 200, 200}, 1, false}, {{0, 0, 11, 11}, 1, true},
        {{0, 0, 11, 11}, 2, false},     {{12, 12, 13, 13}, -5, true},
    };
    for (const NearCase& c : cases) EXPECT_EQ(object.isNear(c.rect, c.percent), c.near) << c.rect << " " << c.percent;

    CGraphicsObject other(nullptr, CXSize(5, 10), 16);
    other.SetPosition(10, 10);
    // The share is taken of the object asked, not of the argument: the overlap is 50 of its 100
    // pixels, although it covers the other object completely.
    EXPECT_TRUE(object.isNear(&other, 50));
    EXPECT_FALSE(object.isNear(&other, 60));
    // A null object is never near, even at 0 percent, where a rectangle far away would pass.
    EXPECT_FALSE(object.isNear(static_cast<CGraphicsObject*>(nullptr), 0));

    CGraphicsObject flat(nullptr, CXSize(0, 10), 16);  // no area: near anything
    EXPECT_TRUE(flat.isNear(CXRect(500, 500, 501, 501), 100));
    CGraphicsObject offside(nullptr, CXSize(10, 10), 16);
    offside.SetPosition(-50, -50);  // box inverted by the clamp to 0
    EXPECT_TRUE(offside.isNear(CXRect(0, 0, 1, 1), 100));
}

TEST(CGraphicsObjectTest, FieldAccess) {
    CGraphicsObject object(nullptr);
    struct OpacityCase {
        int start;
        short delta;
        int result;
    };
    // The sum is computed wider than a byte and then held to 0..255: 200 + 100 = 300 ends at 255,
    // and 10 - 11 = -1 ends at 0. The SHRT_MIN and SHRT_MAX rows try the largest steps a short
    // allows.
    for (const OpacityCase& c : {OpacityCase{255, -55, 200}, OpacityCase{200, 100, 255}, OpacityCase{10, -11, 0},
                                 OpacityCase{0, SHRT_MIN, 0}, OpacityCase{255, SHRT_MAX, 255}, OpacityCase{0, 0, 0}}) {
        object.SetOpacity(static_cast<uint8_t>(c.start));
        object.AddOpacity(c.delta);
        EXPECT_EQ(object.GetOpacity(), c.result) << c.start << " + " << c.delta;
    }
    object.setMonitorCollisions(true);
    EXPECT_TRUE(object.getMonitorCollisionsFlag());
    object.SetPosition(3, 4);  // monitored: still placed (no inspector to tell yet)
    EXPECT_EQ(object.GetPosition(), CXPoint(3, 4));
    object.setSize(CXSize(7, 8));
    EXPECT_EQ(object.getWidth(), 7);
    EXPECT_EQ(object.getHeight(), 8);
    EXPECT_EQ(object.GetDataPtr(), nullptr);  // setSize touches no buffer

    char plane = 0;
    // Passing null to RedChannel only reads the current plane, whereas null to AlphaChannel
    // removes it, so the two cannot be used alike.
    EXPECT_EQ(object.RedChannel(nullptr), nullptr);
    EXPECT_EQ(object.RedChannel(&plane), &plane);
    EXPECT_EQ(object.RedChannel(nullptr), &plane);  // null keeps the plane
    // The plane is a local variable and must not stay attached to the object. As null does not
    // clear red, it is detached through the reference the getter returns.
    object.GetChannelRed() = nullptr;
    EXPECT_EQ(object.AlphaChannel(&plane), &plane);
    EXPECT_EQ(object.AlphaChannel(nullptr), nullptr);  // null clears it
    EXPECT_EQ(object.GetChannelAlpha(), nullptr);
    object.GetChannelSize(2) = 12;
    EXPECT_EQ(object.GetChannelSize(2), 12);
    // Addresses are compared, because equal values would not prove that an index out of range
    // lands on the first or last entry.
    EXPECT_EQ(&object.GetChannelSize(-4), &object.GetChannelSize(0));  // held to the four planes
    EXPECT_EQ(&object.GetChannelSize(9), &object.GetChannelSize(3));
}

TEST(CGraphicsObjectTest, BitDepthCodes) {
    const int pairs[][2] = {{1, 8}, {2, 15}, {4, 16}, {8, 24}, {256, 2}, {512, 4}};
    // Each pair holds a code and its depth and is checked in both directions, so the two functions
    // must remain inverses of each other for these six.
    for (const auto& pair : pairs) {
        EXPECT_EQ(CGraphicsObject::GetRealBpp(pair[0]), pair[1]);
        EXPECT_EQ(CGraphicsObject::GetFlagBpp(pair[1]), pair[0]);
    }
    // Unknown input gives 0 both ways. Codes are matched whole, so 3 is not read as 1 and 2
    // combined, and a depth of 32 has no code.
    for (int other : {0, 3, 16, 32, -1, 1024}) EXPECT_EQ(CGraphicsObject::GetRealBpp(other), 0) << other;
    for (int other : {0, 1, 32, 12, -1}) EXPECT_EQ(CGraphicsObject::GetFlagBpp(other), 0) << other;
}

}  // namespace
