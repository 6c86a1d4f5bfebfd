// Dragging a button's graphic through the scene unit, end to end through the
// window's mouse routing, and buttons or graphics destroyed during a drag.
#include "tests/controls/ButtonFixture.h"

namespace controlstest {
namespace {

const CXRect kRect(10, 10, 60, 40);

// The control events of the log (faces and sounds left out).
Lines events(const Lines& lines) {
    Lines out;
    for (const std::string& line : lines) {
        if (line.find(" show") == std::string::npos && line.find(" hide") == std::string::npos &&
            line.find(" play") == std::string::npos && line.find(" stop") == std::string::npos)
            out.push_back(line);
    }
    return out;
}

class ButtonDragTest : public ButtonTest {
protected:
    // A dragging button over kRect with a standard face; its dragging graphic sits at priority 5.
    void SetUp() override {
        b = button(kRect);
        standard = face("S", kRect);
        b->Set(standard, nullptr, true, false);
        b->SetOnClick(nullptr, &clickSound);
        screen()->put(&carried, 5);
        b->SetDragging(&carried);
        b->EnableDragging(true);
        log.clear();
    }
    void TearDown() override { b.reset(); }

    Face carried{&window, log, "G", CXRect(10, 10, 30, 30)};
    std::unique_ptr<CButton> b;
    Face* standard = nullptr;
};

TEST_F(ButtonDragTest, ADragRaisesTheGraphicFollowsTheMouseAndDropsByMode) {
    struct Case {
        bool dropOnClick;
        Lines events;
    };
    const Case cases[] = {
        {false, {"StartDragging 20,20", "Clicked", "Dragging 30,25", "EndDragging 20,15"}},
        {true, {"StartDragging 20,20", "Clicked", "Dragging 30,25", "EndDragging 20,15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropOnClick ? "drop on click" : "drop on release");
        unit.setDraggingMode(c.dropOnClick);
        carried.SetPosition(10, 10);
        b->Force(false);  // a drop leaves the pressed look on until the mouse leaves
        log.clear();

        press(20, 20);
        EXPECT_TRUE(unit.isDragging());
        EXPECT_EQ(unit.getDraggedObject(), static_cast<CScreenItem*>(&carried));
        EXPECT_EQ(unit.getDragCompanion(), b.get());
        EXPECT_EQ(screen()->GetPriority(&carried), 10000);
        EXPECT_FALSE(b->IsEnabled());
        EXPECT_TRUE(carried.IsVisible());

        move(30, 25);
        EXPECT_EQ(carried.GetPosition().x, 20);
        EXPECT_EQ(carried.GetPosition().y, 15);

        release(30, 25);
        EXPECT_EQ(unit.isDragging(), c.dropOnClick);  // only the release mode drops here
        if (c.dropOnClick) press(30, 25);             // the next press drops, and goes on to lower listeners
        EXPECT_FALSE(unit.isDragging());
        EXPECT_EQ(unit.getDraggedObject(), nullptr);
        EXPECT_EQ(unit.getDragCompanion(), nullptr);
        EXPECT_EQ(screen()->GetPriority(&carried), 5);
        EXPECT_TRUE(b->IsEnabled());
        EXPECT_TRUE(standard->IsVisible());
        EXPECT_EQ(events(log.lines), c.events);
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "clickSound play"), 2);
    }
}

TEST_F(ButtonDragTest, WithoutAUnitOrAGraphicNoDragStarts) {
    b->setUnit(nullptr);
    press(20, 20);
    EXPECT_FALSE(unit.isDragging());
    EXPECT_TRUE(b->IsEnabled());
    release(20, 20);

    b->setUnit(&unit);
    b->SetDragging(nullptr);
    b->Set(nullptr, nullptr, true, false);
    delete standard;  // a replaced face is its caller's again
    EXPECT_EQ(b->OnClick(CXPoint(20, 20), 0, nullptr), 0);
    EXPECT_FALSE(unit.isDragging());
}

TEST_F(ButtonDragTest, AButtonDestroyedDuringADragLeavesTheUnitClean) {
    press(20, 20);
    ASSERT_TRUE(unit.isDragging());
    b.reset();
    EXPECT_FALSE(unit.isDragging());
    EXPECT_EQ(unit.getDragCompanion(), nullptr);
    EXPECT_EQ(screen()->GetPriority(&carried), 5);
    move(40, 40);
    release(40, 40);
    press(40, 40);
    EXPECT_EQ(carried.GetPosition().x, 10);
}

TEST_F(ButtonDragTest, AGraphicDestroyedDuringADragIsForgottenByTheUnitAndTheButton) {
    auto* owned = new Face(&window, log, "D", CXRect(10, 10, 30, 30));
    screen()->put(owned, 2);
    b->SetDragging(owned);
    press(20, 20);
    ASSERT_EQ(unit.getDraggedObject(), static_cast<CScreenItem*>(owned));
    delete owned;
    EXPECT_EQ(unit.getDraggedObject(), nullptr);
    EXPECT_EQ(b->GetDragging(), nullptr);
    log.clear();
    move(40, 40);  // nothing to move
    release(40, 40);
    EXPECT_FALSE(unit.isDragging());
    EXPECT_TRUE(b->IsEnabled());
    EXPECT_EQ(events(log.lines), Lines{"EndDragging 20,20"});  // no graphic: the last point
}

TEST_F(ButtonDragTest, ANotifierMayDestroyTheButtonWhenTheDragEnds) {
    notifier.hook = [&](const std::string& event) {
        if (event.rfind("EndDragging", 0) == 0) b.reset();
    };
    press(20, 20);
    release(20, 20);
    EXPECT_EQ(b, nullptr);
    EXPECT_FALSE(unit.isDragging());
    EXPECT_EQ(screen()->GetPriority(&carried), 5);
    notifier.hook = nullptr;
}

TEST_F(ButtonDragTest, TheUnitsEndOfSceneEndsADrag) {
    press(20, 20);
    unit.done(nullptr, nullptr);
    EXPECT_FALSE(unit.isDragging());
    EXPECT_EQ(unit.getDragCompanion(), nullptr);
    unit.initialize(nullptr, nullptr);
}

}  // namespace
}  // namespace controlstest
