// The scene unit's side of the window's refresh screen: what a definition's
// TOCANVAS, ALWAYSONTOP and PRIORITY make of an object put on the canvas, and
// the unit's plain accessors.
#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "script/CMElement.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A unit as a game's own unit uses putOnCanvas.
class CanvasUnit : public CUnit6 {
public:
    using CUnit6::CUnit6;
    using CUnit6::putOnCanvas;
};

class UnitCanvasTest : public testing::Test {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        window = std::make_unique<CWindow>(nullptr, "");
        ASSERT_EQ(window->CreateSurface(nullptr), 0);
        screen = dynamic_cast<CRefreshScreen*>(window->GetRefreshScreenInterface());
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        window.reset();
        CWindow::setScreenFactory(nullptr);
    }

    std::unique_ptr<CWindow> window;
    CRefreshScreen* screen = nullptr;
};

TEST_F(UnitCanvasTest, PutOnCanvasTakesThePriorityFromTheDefinition) {
    CanvasUnit unit(window.get(), "Default");
    EXPECT_EQ(unit.getWindow(), window.get());
    EXPECT_EQ(unit.getCanvas(), window->GetRefreshScreenInterface());
    EXPECT_EQ(unit.getRefreshScreenInterface(), unit.getCanvas());
    struct Case {
        const char* what;
        const char* toCanvas;
        const char* alwaysOnTop;
        const char* priority;
        int expected;  // the priority on the canvas, -1 when not queued
    };
    const Case cases[] = {
        {"on the canvas at its priority", "TRUE", nullptr, "35", 35},
        {"always on top", "true", "TRUE", "35", 1000},
        {"always on top off", "TRUE", "FALSE", "7", 7},
        {"without a priority", "TRUE", nullptr, nullptr, 0},
        {"not on the canvas", "FALSE", "TRUE", "35", -1},
        {"no TOCANVAS", nullptr, "TRUE", "35", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphicsObject object(window.get(), CXSize(4, 4), 16);
        CMElement element(CXString("OBJ"));
        if (c.toCanvas != nullptr) element.addProperty(CXString("TOCANVAS"), CXString(c.toCanvas));
        if (c.alwaysOnTop != nullptr) element.addProperty(CXString("ALWAYSONTOP"), CXString(c.alwaysOnTop));
        if (c.priority != nullptr) element.addProperty(CXString("PRIORITY"), CXString(c.priority));
        unit.putOnCanvas(&object, &element);
        EXPECT_EQ(screen->GetPriority(&object), c.expected);
        // Put again with another priority: an object already queued keeps its place.
        element.setProperty(CXString("PRIORITY"), CXString("99"));
        unit.putOnCanvas(&object, &element);
        EXPECT_EQ(screen->GetPriority(&object), c.expected);
    }
    // Without an object or a definition nothing happens.
    CMElement element(CXString("OBJ"));
    element.addProperty(CXString("TOCANVAS"), CXString("TRUE"));
    unit.putOnCanvas(nullptr, &element);
    CGraphicsObject object(window.get(), CXSize(4, 4), 16);
    unit.putOnCanvas(&object, nullptr);
    EXPECT_EQ(screen->GetPriority(&object), -1);
}

TEST_F(UnitCanvasTest, ActivityAndNotificationsWithoutAScene) {
    CanvasUnit unit(window.get(), "Default");
    EXPECT_FALSE(unit.isActive());
    unit.setActivity(true);
    EXPECT_TRUE(unit.isActive());
    unit.onNotify(nullptr);  // nothing happens
    unit.setActivity(false);
    EXPECT_FALSE(unit.isActive());
    // A unit without a window has no canvas, and puts nothing.
    CanvasUnit alone(nullptr, "Alone");
    EXPECT_EQ(alone.getCanvas(), nullptr);
    CGraphicsObject object(nullptr, CXSize(2, 2), 16);
    CMElement element(CXString("OBJ"));
    element.addProperty(CXString("TOCANVAS"), CXString("TRUE"));
    alone.putOnCanvas(&object, &element);
    EXPECT_EQ(object.GetCanvas(), nullptr);
}

} // namespace
