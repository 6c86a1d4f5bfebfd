// The collision inspector on plain graphics objects of a headless window:
// which moves are tested, the order and arguments of the notices, the alpha
// test, reactivation, and objects or observers that go while it runs.
#include "graphics/CCollisionInspector.h"
#include "graphics/CCollisionObserver.h"
#include "graphics/CGraphicsObject.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records "+a,b" for a collision and "-a,b" for its end, by the objects' names in the test.
struct Recorder : CCollisionObserver {
    std::function<std::string(CGraphicsObject*)> name;
    std::vector<std::string> heard;
    std::function<void()> onNotice;
    void onCollision(CGraphicsObject* a, CGraphicsObject* b) override {
        heard.push_back("+" + name(a) + "," + name(b));
        if (onNotice) onNotice();
    }
    void onCollisionFinished(CGraphicsObject* a, CGraphicsObject* b) override {
        heard.push_back("-" + name(a) + "," + name(b));
        if (onNotice) onNotice();
    }
};

class CollisionInspectorTest : public ::testing::Test {
protected:
    CollisionInspectorTest() : window(nullptr, CXString("C:\\")) {
        inspector = new CCollisionInspector();
        window.setCollisionInspectorInterface(inspector);
        recorder.name = [this](CGraphicsObject* object) {
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (objects[i].get() == object) return std::string(1, static_cast<char>('A' + i));
            return std::string("?");
        };
        inspector->addNotifier(&recorder);
    }

    // A watched 10 x 10 object at (x, y) that reports its moves.
    CGraphicsObject* add(int x, int y, bool alpha = false) {
        objects.push_back(std::make_unique<CGraphicsObject>(&window, CXSize(10, 10), 16));
        CGraphicsObject* object = objects.back().get();
        object->SetPosition(x, y);
        object->setMonitorCollisions(true);
        inspector->addMonitoredObject(object, alpha);
        return object;
    }

    std::string heard() {
        std::string all;
        for (const std::string& h : recorder.heard) all += (all.empty() ? "" : " ") + h;
        recorder.heard.clear();
        return all;
    }

    CWindow window;
    CCollisionInspector* inspector;  // owned by the window
    Recorder recorder;
    std::vector<std::unique_ptr<CGraphicsObject>> objects;
};

TEST_F(CollisionInspectorTest, OnlyMovesAreTestedAndEachChangeIsToldOnce) {
    CGraphicsObject* a = add(0, 0);
    CGraphicsObject* b = add(5, 5);
    inspector->tick();
    EXPECT_EQ(heard(), "");  // overlapping, but neither moved since it was added
    a->SetPosition(3, 3);
    inspector->tick();
    EXPECT_EQ(heard(), "+A,B");
    a->SetPosition(4, 4);
    inspector->tick();
    EXPECT_EQ(heard(), "");
    a->SetPosition(100, 0);
    inspector->tick();
    EXPECT_EQ(heard(), "-A,B");
    b->SetPosition(50, 50);
    inspector->tick();
    EXPECT_EQ(heard(), "");
}

TEST_F(CollisionInspectorTest, TwoMoversMeetingAreToldOnceWithTheFirstMoverFirst) {
    CGraphicsObject* a = add(0, 0);
    CGraphicsObject* b = add(100, 100);
    b->SetPosition(5, 5);
    a->SetPosition(1, 1);
    inspector->tick();
    EXPECT_EQ(heard(), "+B,A");
    EXPECT_TRUE(inspector->isTouching(a, b));
    EXPECT_TRUE(inspector->isTouching(b, a));
}

TEST_F(CollisionInspectorTest, SharedEdgesDoNotTouch) {
    CGraphicsObject* a = add(0, 0);
    add(10, 0);
    a->SetPosition(0, 0);
    inspector->tick();
    EXPECT_EQ(heard(), "");
    a->SetPosition(1, 0);
    inspector->tick();
    EXPECT_EQ(heard(), "+A,B");
}

TEST_F(CollisionInspectorTest, TheAlphaTestLooksAtEightOutlinePointsOnTheOthersAlpha) {
    CGraphicsObject* a = add(100, 100, true);
    CGraphicsObject* b = add(0, 0);
    // B's alpha: opaque only at its centre pixel (5, 5).
    char* plane = new char[100]();
    plane[5 * 10 + 5] = static_cast<char>(255);
    b->AlphaChannel(plane);
    b->GetChannelSize(3) = 100;
    // A's top-left corner over a transparent pixel of B: the rectangles overlap, the points find nothing.
    a->SetPosition(2, 2);
    inspector->tick();
    EXPECT_EQ(heard(), "");
    // A's top-left corner on the opaque pixel.
    a->SetPosition(5, 5);
    inspector->tick();
    EXPECT_EQ(heard(), "+A,B");
    delete[] b->GetChannelAlpha();
    b->AlphaChannel(nullptr);
}

TEST_F(CollisionInspectorTest, ALinkedObjectIsTestedOnTheAlphaItShowsWithinBothSizes) {
    CGraphicsObject* a = add(100, 100, true);
    CGraphicsObject* b = add(0, 0);
    // B's own alpha is opaque everywhere; it shows a 6 x 4 picture opaque only at (5, 3).
    b->AlphaChannel(new char[100]);
    std::memset(b->GetChannelAlpha(), 255, 100);
    b->GetChannelSize(3) = 100;
    CGraphicsObject shown(&window, CXSize(6, 4), 16);
    shown.AlphaChannel(new char[24]());
    shown.GetChannelAlpha()[3 * 6 + 5] = static_cast<char>(255);
    shown.GetChannelSize(3) = 24;
    b->linkPixels(&shown);
    // Over B's own opaque alpha but outside the shown picture: no touch.
    a->SetPosition(5, 5);
    inspector->tick();
    EXPECT_EQ(heard(), "");
    a->SetPosition(5, 3);
    inspector->tick();
    EXPECT_EQ(heard(), "+A,B");
}

TEST_F(CollisionInspectorTest, ARemovedObjectComesBackWithItsOldEntry) {
    CGraphicsObject* a = add(0, 0);
    CGraphicsObject* b = add(5, 5);
    a->SetPosition(1, 1);
    inspector->tick();
    EXPECT_EQ(heard(), "+A,B");
    inspector->removeMonitoredObject(a);
    EXPECT_FALSE(inspector->isMonitored(a));
    inspector->addMonitoredObject(a, false);
    EXPECT_TRUE(inspector->isMonitored(a));
    EXPECT_TRUE(inspector->isTouching(a, b));  // kept its list: no second notice
    a->SetPosition(2, 2);
    inspector->tick();
    EXPECT_EQ(heard(), "");
    EXPECT_EQ(inspector->getMonitoredCount(), 2);
}

TEST_F(CollisionInspectorTest, AnInactiveEntryThatMovesIsDroppedWithoutNotices) {
    CGraphicsObject* a = add(0, 0);
    add(5, 5);
    a->SetPosition(1, 1);
    inspector->tick();
    heard();
    inspector->removeMonitoredObject(a);
    a->SetPosition(200, 200);
    inspector->tick();
    EXPECT_EQ(heard(), "");
    EXPECT_EQ(inspector->getMonitoredCount(), 1);
}

TEST_F(CollisionInspectorTest, ADestroyedObjectLeavesAtOnce) {
    CGraphicsObject* a = add(0, 0);
    CGraphicsObject* b = add(5, 5);
    a->SetPosition(1, 1);
    inspector->tick();
    heard();
    objects[1].reset();  // B ends while watched and touching A
    EXPECT_EQ(inspector->getMonitoredCount(), 1);
    EXPECT_FALSE(inspector->isTouching(a, b));
    a->SetPosition(2, 2);
    inspector->tick();
    EXPECT_EQ(heard(), "");
}

TEST_F(CollisionInspectorTest, ObjectsAndObserversMayGoWhileTheObserversAreTold) {
    CGraphicsObject* a = add(0, 0);
    add(5, 5);
    add(6, 6);
    Recorder second;
    second.name = recorder.name;
    inspector->addNotifier(&second);
    // The first notice destroys the mover's second partner and takes the second observer out.
    recorder.onNotice = [&] {
        recorder.onNotice = nullptr;
        objects[2].reset();
        inspector->removeNotifier(&second);
    };
    a->SetPosition(1, 1);
    inspector->tick();
    EXPECT_EQ(heard(), "+A,B");
    EXPECT_TRUE(second.heard.empty());
    EXPECT_EQ(inspector->getMonitoredCount(), 2);
    // The mover itself ends inside a notice.
    recorder.onNotice = [&] { objects[0].reset(); };
    objects[0]->SetPosition(100, 100);
    inspector->tick();
    EXPECT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(inspector->getMonitoredCount(), 1);
}

TEST_F(CollisionInspectorTest, TheWindowStepsItsInspectorEachFrame) {
    CGraphicsObject* a = add(0, 0);
    add(5, 5);
    a->SetPosition(1, 1);
    window.Tick();
    EXPECT_EQ(heard(), "+A,B");
}

} // namespace
