#include "graphics/CGraphicsObject.h"

#include "GraphicsRecorders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 4 × 3 object at (10, 20) whose alpha plane is
//   0 255   0   0
//   0   0   1   0
//   0   0   0 128
CGraphicsObject* makeObject(bool withAlpha) {
    auto* object = new CGraphicsObject(nullptr, CXSize(4, 3), 16);
    object->SetPosition(10, 20);
    if (withAlpha) {
        char* alpha = new char[12]();
        alpha[1] = static_cast<char>(255);
        alpha[6] = 1;
        alpha[11] = static_cast<char>(128);
        object->AlphaChannel(alpha);
        object->GetChannelSize(3) = 12;
    }
    return object;
}

struct HitCase {
    CXPoint point;
    bool alpha;             // the object has an alpha plane
    bool testHitBox;        // testHit(p, true)
    bool testHitAlpha;      // testHit(p, false)
    bool isAtLoose;         // isAt(p, false)
    bool isAtExact;         // isAt(p, true)
    bool isInsideAlpha;     // isInside(x, y, true)
};

TEST(CGraphicsObjectHitTest, Table) {
    const HitCase cases[] = {
        // outside the box: nothing hits
        {{9, 20}, true, false, false, false, false, false},
        {{14, 20}, true, false, false, false, false, false},  // right edge is outside
        {{10, 23}, true, false, false, false, false, false},  // bottom edge is outside
        // inside, transparent pixel
        {{10, 20}, true, true, false, true, false, false},
        // inside, opaque and partly transparent pixels
        {{11, 20}, true, true, true, true, true, true},
        {{12, 21}, true, true, true, true, true, true},
        {{13, 22}, true, true, true, true, true, true},
        // no alpha plane: box tests; exact isAt is false everywhere
        {{10, 20}, false, true, true, true, false, true},
        {{13, 22}, false, true, true, true, false, true},
        {{14, 22}, false, false, false, false, false, false},
    };
    for (const HitCase& c : cases) {
        std::unique_ptr<CGraphicsObject> object(makeObject(c.alpha));
        EXPECT_EQ(object->testHit(c.point, true), c.testHitBox) << c.point << " alpha " << c.alpha;
        EXPECT_EQ(object->testHit(c.point, false), c.testHitAlpha) << c.point << " alpha " << c.alpha;
        EXPECT_EQ(object->isAt(c.point, false), c.isAtLoose) << c.point << " alpha " << c.alpha;
        EXPECT_EQ(object->isAt(c.point, true), c.isAtExact) << c.point << " alpha " << c.alpha;
        EXPECT_EQ(object->isInside(c.point.x, c.point.y, true), c.isInsideAlpha) << c.point << " alpha " << c.alpha;
        EXPECT_EQ(object->isInside(c.point.x, c.point.y, false), c.testHitBox) << c.point << " alpha " << c.alpha;
    }
}

TEST(CGraphicsObjectHitTest, ClippingAndDestinyNarrowTheBox) {
    std::unique_ptr<CGraphicsObject> object(makeObject(true));
    object->SetClippingRect(2, 0, 4, 3);
    EXPECT_FALSE(object->testHit(CXPoint(11, 20), false));  // opaque, but clipped away
    EXPECT_TRUE(object->testHit(CXPoint(12, 21), false));
    CGraphicsObject destiny(nullptr, CXSize(13, 100), 16);
    object->SetDestiny(&destiny);
    EXPECT_FALSE(object->isAt(CXPoint(13, 22), true));  // beyond the destiny's right edge
    EXPECT_TRUE(object->isAt(CXPoint(12, 21), true));
}

}  // namespace
