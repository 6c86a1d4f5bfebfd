#include "graphics/CGraphicsObject.h"

#include "GraphicsRecorders.h"
#include "core/CXString.h"
#include "graphics/CValidationQuene.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An object 50 × 40 at (-20, -10): its bounding box is (0, 0, 30, 30).
class InvalidateTest : public ::testing::Test {
protected:
    InvalidateTest() : canvas(&log, "C"), a(&log, "A"), b(&log, "B") {
        object = std::make_unique<CGraphicsObject>(nullptr, CXSize(50, 40), 16);
        object->SetPosition(-20, -10);
        object->SetCanvas(&canvas);
        object->addInvalidateObserver(&a);
        object->addInvalidateObserver(&b);
    }
    CallLog log;
    RecordingCanvas canvas;
    RecordingObserver a;
    RecordingObserver b;
    std::unique_ptr<CGraphicsObject> object;
};

TEST_F(InvalidateTest, CanvasThenObserversInRegistrationOrder) {
    EXPECT_FALSE(object->isInvalidated());
    object->Invalidate();
    EXPECT_EQ(log, (CallLog{"C.Invalidate 0,0,30,30", "A.onInvalidate 0,0,30,30", "B.onInvalidate 0,0,30,30"}));
    EXPECT_TRUE(object->isInvalidated());
    EXPECT_FALSE(object->isInvalidated());  // reading clears the mark
}

struct RectCase {
    CXRect rect;
    const char* dirty;  // null: nothing is marked
};

TEST_F(InvalidateTest, RectangleIsCutToTheBoundingBox) {
    const RectCase cases[] = {
        {{10, 10, 20, 20}, "10,10,20,20"},
        {{-100, -100, 5, 200}, "0,0,5,30"},
        {{25, 25, 90, 90}, "25,25,30,30"},
        {{30, 0, 40, 10}, nullptr},    // touches the right edge only
        {{-10, -10, 0, 50}, nullptr},  // left of the box
        {{100, 100, 200, 200}, nullptr},
        {{5, 5, 5, 20}, nullptr},      // no width
    };
    for (const RectCase& c : cases) {
        log.clear();
        object->isInvalidated();
        CXRect rect = c.rect;
        object->Invalidate(&rect);
        if (c.dirty == nullptr) {
            EXPECT_TRUE(log.empty()) << c.rect;
            EXPECT_FALSE(object->isInvalidated()) << c.rect;
        } else {
            const std::string dirty(c.dirty);
            EXPECT_EQ(log, (CallLog{"C.Invalidate " + dirty, "A.onInvalidate " + dirty, "B.onInvalidate " + dirty}));
            EXPECT_TRUE(object->isInvalidated()) << c.rect;
        }
    }
    log.clear();
    object->Invalidate(nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(InvalidateTest, MoveHandsBothBoxesToTheCanvasOnly) {
    object->Move(10, 5);  // (0, 0, 30, 30) then (0, 0, 40, 35)
    EXPECT_EQ(log, CallLog{"C.Invalidate 0,0,40,35"});
    EXPECT_TRUE(object->isInvalidated());
    EXPECT_EQ(object->GetPosition(), CXPoint(-10, -5));
    log.clear();
    object->Move(CXPoint(0, 0));  // still hands the unchanged box on
    EXPECT_EQ(log, CallLog{"C.Invalidate 0,0,40,35"});
    EXPECT_TRUE(object->isInvalidated());
    object->SetCanvas(nullptr);
    log.clear();
    object->Move(1, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(object->isInvalidated());
}

TEST_F(InvalidateTest, SetPositionMarksNothing) {
    object->SetPosition(5, 5);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(object->isInvalidated());
}

TEST_F(InvalidateTest, VisibleNeedsAWindow) {
    object->Visible(false);  // no window: nothing at all
    EXPECT_TRUE(object->IsVisible());
    EXPECT_TRUE(log.empty());

    CWindow window(nullptr, CXString());
    CGraphicsObject shown(&window, CXSize(10, 10), 16);
    shown.SetCanvas(&canvas);
    shown.Hide();
    EXPECT_FALSE(shown.IsVisible());
    shown.Show();
    EXPECT_TRUE(shown.IsVisible());
    EXPECT_EQ(log, (CallLog{"C.Invalidate 0,0,10,10", "C.Invalidate 0,0,10,10"}));
    EXPECT_TRUE(shown.isInvalidated());
}

TEST(GraphicsLoadTest, BaseLoadConvertsToTheScreenDepth) {
    // Without a window there is no screen to match.
    CGraphicsObject alone(nullptr, CXSize(2, 2), 15);
    EXPECT_EQ(alone.Load(CXString("A.IMG")), 0);
    EXPECT_EQ(alone.GetBpp(), 15);
    // The window's screen is 16 bits per pixel until the display comes.
    CWindow window(nullptr, CXString());
    CGraphicsObject object(&window, CXSize(2, 2), 15);
    for (int i = 0; i < 4; ++i) reinterpret_cast<uint16_t*>(object.GetDataPtr())[i] = 0x7FFF;
    EXPECT_EQ(object.Load(CXString("A.IMG")), 0);
    EXPECT_EQ(object.GetBpp(), 16);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(object.GetDataPtr())[3], 0xFFDF);
    EXPECT_EQ(object.Load(static_cast<CFile*>(nullptr)), 0);  // loads nothing
}

TEST_F(InvalidateTest, RegistrationIsOncePerObserver) {
    object->addInvalidateObserver(&a);
    object->addInvalidateObserver(nullptr);
    object->Invalidate();
    EXPECT_EQ(log.size(), 3u);
    object->removeInvalidateObserver(&a);
    object->removeInvalidateObserver(&a);  // not registered: nothing
    log.clear();
    object->Invalidate();
    EXPECT_EQ(log, (CallLog{"C.Invalidate 0,0,30,30", "B.onInvalidate 0,0,30,30"}));
}

TEST_F(InvalidateTest, ChangesDuringANotification) {
    RecordingObserver d(&log, "D");
    // A takes B out and brings D in: B is passed over, D hears from the next notification on.
    a.onInvalidateAction = [&] {
        object->removeInvalidateObserver(&b);
        object->addInvalidateObserver(&d);
    };
    object->Invalidate();
    EXPECT_EQ(log, (CallLog{"C.Invalidate 0,0,30,30", "A.onInvalidate 0,0,30,30"}));
    log.clear();
    // A takes itself out: the others are still told.
    a.onInvalidateAction = [&] { object->removeInvalidateObserver(&a); };
    object->Invalidate();
    EXPECT_EQ(log, (CallLog{"C.Invalidate 0,0,30,30", "A.onInvalidate 0,0,30,30", "D.onInvalidate 0,0,30,30"}));
}

TEST_F(InvalidateTest, ObserverDestroyedDuringANotificationIsPassedOver) {
    auto* doomed = new RecordingObserver(&log, "X");
    object->removeInvalidateObserver(&b);
    object->addInvalidateObserver(doomed);
    object->addInvalidateObserver(&b);
    a.onInvalidateAction = [&] { delete doomed; };
    object->Invalidate();
    EXPECT_EQ(log, (CallLog{"C.Invalidate 0,0,30,30", "A.onInvalidate 0,0,30,30", "B.onInvalidate 0,0,30,30"}));
}

TEST_F(InvalidateTest, SourceDestroyedDuringItsNotificationStopsTheWalk) {
    a.onInvalidateAction = [&] { object.reset(); };
    CGraphicsObject* raw = object.get();
    raw->Invalidate();
    EXPECT_EQ(log, (CallLog{"C.Invalidate 0,0,30,30", "A.onInvalidate 0,0,30,30", "C.onDestroy", "A.onDestroy",
                            "B.onDestroy"}));
}

TEST_F(InvalidateTest, DestructionTellsCanvasThenObserversInOrder) {
    object.reset();
    EXPECT_EQ(log, (CallLog{"C.onDestroy", "A.onDestroy", "B.onDestroy"}));
    // Neither the canvas nor the observers point at the object any more: their own ends (after this test)
    // reach nothing of it (ASan).
}

TEST_F(InvalidateTest, ObserverDestroyedDuringTheDestructionWalkIsPassedOver) {
    auto* doomed = new RecordingObserver(&log, "X");
    object->addInvalidateObserver(doomed);
    b.onDestroyAction = [&] { delete doomed; };
    object.reset();
    EXPECT_EQ(log, (CallLog{"C.onDestroy", "A.onDestroy", "B.onDestroy"}));
}

TEST_F(InvalidateTest, ObserverThatGoesFirstIsForgotten) {
    {
        RecordingObserver brief(&log, "E");
        object->addInvalidateObserver(&brief);
    }
    object->Invalidate();  // E is gone: no call reaches it (ASan)
    EXPECT_EQ(log.size(), 3u);
}

TEST(GraphicsLinksTest, CanvasAndDestinyAreClearedWhenTheyGo) {
    CGraphicsObject object(nullptr, CXSize(10, 10), 16);
    auto* destiny = new CGraphicsObject(nullptr, CXSize(5, 5), 16);
    auto* canvas = new CGraphicsObject(nullptr, CXSize(100, 100), 16);
    object.SetDestiny(destiny);
    object.SetCanvas(canvas);
    EXPECT_EQ(object.GetBoundingBox(), CXRect(0, 0, 5, 5));
    delete destiny;
    delete canvas;
    EXPECT_EQ(object.GetDestiny(), nullptr);
    EXPECT_EQ(object.GetCanvas(), nullptr);
    EXPECT_EQ(object.GetBoundingBox(), CXRect(0, 0, 10, 10));
    object.Invalidate();
    object.Move(1, 1);

    // A view copies its source's destiny, and loses it the same way.
    auto* second = new CGraphicsObject(nullptr, CXSize(5, 5), 16);
    object.SetDestiny(second);
    std::unique_ptr<CGraphicsObject> view(static_cast<CGraphicsObject*>(object.clone()));
    EXPECT_EQ(view->GetDestiny(), second);
    delete second;
    EXPECT_EQ(view->GetDestiny(), nullptr);
    EXPECT_EQ(object.GetDestiny(), nullptr);
}

// ---------------------------------------------------------------- child objects

class ChildrenTest : public ::testing::Test {
protected:
    ChildrenTest() : canvas(&log, "C"), destiny(&log, "D", CXSize(100, 100)) {
        parent = std::make_unique<RecordingObject>(&log, "P", CXSize(3, 2), 32);
        parent->SetCanvas(&canvas);
        parent->SetDestiny(&destiny);
    }
    CallLog log;
    RecordingCanvas canvas;
    RecordingObject destiny;
    std::unique_ptr<RecordingObject> parent;
};

TEST_F(ChildrenTest, RedrawDrawsChildrenInTheOrderAddedThenItself) {
    RecordingObject first(&log, "1");
    RecordingObject second(&log, "2");
    RecordingObject third(&log, "3");
    parent->addObject(&second, 50);
    parent->addObject(&first, -3);
    parent->addObject(&third, 7);
    parent->addObject(&second, 99);  // already there: one entry
    ASSERT_NE(parent->getChildren(), nullptr);
    EXPECT_EQ(parent->getChildren()->getSize(), 3);
    parent->Redraw();
    EXPECT_EQ(log, (CallLog{"2.redraw into P", "1.redraw into P", "3.redraw into P", "P.redraw into D"}));
}

TEST_F(ChildrenTest, ChildChangesDirtyTheParent) {
    RecordingObject child(&log, "1", CXSize(10, 10));
    parent->addObject(&child, 0);
    parent->addObject(&child, 0);  // one registration: the parent hears once
    child.SetPosition(1, 1);
    child.Invalidate();  // child box (1, 1, 11, 11), cut to the parent's (0, 0, 3, 2)
    EXPECT_EQ(log, CallLog{"C.Invalidate 1,1,3,2"});
    EXPECT_TRUE(parent->isInvalidated());
    parent->removeObject(&child);
    EXPECT_EQ(parent->getChildren(), nullptr);
}

TEST_F(ChildrenTest, PixelBackupHoldsTheRealBytes) {
    // 3 × 2 pixels of 4 bytes: the backup must hold all 24 bytes, not 12.
    char* pixels = parent->GetDataPtr();
    for (int i = 0; i < 24; ++i) pixels[i] = static_cast<char>(i);
    RecordingObject child(&log, "1");
    parent->addObject(&child, 0);
    for (int i = 0; i < 24; ++i) pixels[i] = 0;
    parent->Redraw();
    for (int i = 0; i < 24; ++i) EXPECT_EQ(pixels[i], static_cast<char>(i)) << i;

    // Emptying the queue keeps the backup; taking out the last child drops it.
    parent->removeAllObjects();
    EXPECT_EQ(parent->getChildren(), nullptr);
    pixels[23] = 0;
    parent->Redraw();
    EXPECT_EQ(pixels[23], 23);
    parent->addObject(&child, 0);
    parent->removeObject(&child);
    pixels[23] = 0;
    parent->Redraw();
    EXPECT_EQ(pixels[23], 0);
}

TEST_F(ChildrenTest, BackupNeverCopiesPastTheCurrentPixels) {
    for (int i = 0; i < 24; ++i) parent->GetDataPtr()[i] = static_cast<char>(i);
    RecordingObject child(&log, "1");
    parent->addObject(&child, 0);
    // The pixels shrink behind the backup's back (as a crop or a new load would do).
    char* old = parent->GetDataPtr();
    parent->SetDataPtr(new char[4]());
    delete[] old;
    parent->setSize(CXSize(1, 1));
    parent->Redraw();  // copies 4 bytes, not 24 (ASan)
    EXPECT_EQ(parent->GetDataPtr()[3], 3);
}

TEST_F(ChildrenTest, ChildDestroyedLeavesTheQueue) {
    auto* child = new RecordingObject(&log, "1");
    RecordingObject other(&log, "2");
    parent->addObject(child, 0);
    parent->addObject(&other, 0);
    delete child;
    ASSERT_NE(parent->getChildren(), nullptr);
    EXPECT_EQ(parent->getChildren()->getSize(), 1);
    parent->Redraw();
    EXPECT_EQ(log, (CallLog{"2.redraw into P", "P.redraw into D"}));
    parent->removeObject(&other);
    auto* last = new RecordingObject(&log, "3");
    parent->addObject(last, 0);
    delete last;
    EXPECT_EQ(parent->getChildren(), nullptr);
}

TEST_F(ChildrenTest, ChildThatStoppedBeingObservedStillLeavesTheQueue) {
    auto* child = new RecordingObject(&log, "1");
    parent->addObject(child, 0);
    child->initialize();  // drops its observers, the parent among them
    delete child;
    EXPECT_EQ(parent->getChildren(), nullptr);
    parent->Redraw();  // no element of the gone child is left to draw (ASan)
    EXPECT_EQ(log, CallLog{"P.redraw into D"});
}

TEST_F(ChildrenTest, ParentDestroyedFirstIsForgotten) {
    RecordingObject child(&log, "1", CXSize(2, 2));
    parent->addObject(&child, 0);
    parent.reset();
    child.Invalidate();  // the parent is gone: nothing reaches it (ASan)
    log.clear();
    child.Redraw();
    EXPECT_TRUE(log.empty());
}

TEST_F(ChildrenTest, ChildrenInACirclePassAChangeRoundOnce) {
    RecordingObject first(&log, "1", CXSize(4, 4));
    RecordingObject second(&log, "2", CXSize(4, 4));
    RecordingObject third(&log, "3", CXSize(4, 4));
    first.addObject(&second, 0);
    second.addObject(&third, 0);
    third.addObject(&first, 0);
    first.addObject(&first, 0);  // itself among its own children, too
    CallLog heard;
    RecordingObserver watcher(&heard, "W");
    first.addInvalidateObserver(&watcher);
    first.Invalidate();  // ends instead of going round for ever
    EXPECT_EQ(heard, CallLog{"W.onInvalidate 0,0,4,4"});
    for (RecordingObject* object : {&first, &second, &third}) EXPECT_TRUE(object->isInvalidated()) << object->name();
}

TEST(GraphicsDepthTest, LongChainsOfObserversStopAtTheDepthBudget) {
    // 50 000 objects each observed by the next (as a parent observes its child): a change of the first
    // would climb the whole chain.
    std::vector<std::unique_ptr<CGraphicsObject>> chain;
    for (int i = 0; i < 50000; ++i) chain.push_back(std::make_unique<CGraphicsObject>(nullptr, CXSize(1, 1), 16));
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->addInvalidateObserver(chain[i + 1].get());
    chain.front()->Invalidate();  // ends without overflowing the stack
    EXPECT_TRUE(chain[1]->isInvalidated());
    EXPECT_FALSE(chain.back()->isInvalidated());  // beyond the budget
}

}  // namespace
