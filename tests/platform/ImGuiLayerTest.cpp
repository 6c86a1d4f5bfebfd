// The ImGui layer on SDL's dummy video driver: a menu bar built each frame
// over the game, clicks on it kept from the game, a clean detach whichever
// of the layer and the display goes first.
#include "platform/ImGuiLayer.h"

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/EventPump.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

namespace {

using namespace platform;
using namespace tandrel::test;

class NoEvents : public WindowEvents {
public:
    void onActivate(bool) override {}
    void onDoubleClick(int, int) override {}
    void onCloseRequest() override {}
};

class ImGuiLayerTest : public ::testing::Test {
protected:
    ImGuiLayerTest() : clock(5000) {
        EXPECT_TRUE(window.create("layer", 320, 200, false)) << window.error();
        EXPECT_TRUE(display.open(&window, 320, 200)) << display.error();
        input.mouse().setBufferSize(64);
        input.mouse().acquire();
        pump.pump();
    }

    // A menu bar with one menu of one item; remembers where the menu's title was drawn and whether the
    // item was chosen.
    void build() {
        if (!ImGui::BeginMainMenuBar()) return;
        if (ImGui::BeginMenu("Program")) {
            if (ImGui::MenuItem("Exit")) ++chosen;
            ImGui::EndMenu();
        }
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        titleX = static_cast<int>((min.x + max.x) / 2);
        titleY = static_cast<int>((min.y + max.y) / 2);
        barBottom = static_cast<int>(ImGui::GetWindowHeight());
        ImGui::EndMainMenuBar();
    }
    bool attach() {
        return layer.attach(window, display, [this] { build(); });
    }
    size_t mouseRecords() {
        std::vector<DeviceRecord> out;
        input.mouse().read(out, 1000);
        return out.size();
    }

    FakeClock clock;
    Window window;
    Display display;
    InputSystem input;
    NoEvents events;
    EventPump pump{window, input, events};
    ImGuiLayer layer;
    int chosen = 0;
    int titleX = -1, titleY = -1, barBottom = 0;
};

TEST_F(ImGuiLayerTest, AttachNeedsASystemWindowAndARenderer) {
    Window none;
    Display memoryOnly;
    ASSERT_TRUE(memoryOnly.open(nullptr, 8, 8));
    EXPECT_FALSE(layer.attach(window, memoryOnly, [] {}));
    EXPECT_FALSE(layer.attach(none, display, [] {}));
    EXPECT_FALSE(layer.isAttached());
    EXPECT_EQ(EventPump::hook(), nullptr);
    EXPECT_EQ(display.overlay(), nullptr);
}

TEST_F(ImGuiLayerTest, EveryPumpShowsAFrameWhenTheGameShowedNone) {
    ASSERT_TRUE(attach());
    EXPECT_EQ(EventPump::hook(), &layer);
    EXPECT_EQ(display.overlay(), &layer);
    pump.pump();
    EXPECT_EQ(layer.frameCount(), 1u);
    EXPECT_GT(barBottom, 0);
    display.copyRect(0, 0, 1, 1);
    display.present();  // the game's own frame
    pump.pump();        // nothing more needed
    EXPECT_EQ(layer.frameCount(), 2u);
    pump.pump();
    EXPECT_EQ(layer.frameCount(), 3u);
}

// With frames on events only, a still window costs nothing: the interface is drawn only when an event asks
// for it or the game shows a frame, and a pump shows no second frame where the game has shown one.
TEST_F(ImGuiLayerTest, OnEventsOnlyAPumpShowsAFrameOnlyWhenAnEventAskedForOne) {
    layer.setFramesOnEvents(true);
    ASSERT_TRUE(attach());
    EXPECT_EQ(EventPump::hook(), &layer);
    EXPECT_EQ(display.overlay(), &layer);
    pump.pump();  // attaching asks for the first frames
    pump.pump();
    EXPECT_EQ(layer.frameCount(), 2u);
    EXPECT_GT(barBottom, 0);
    EXPECT_EQ(layer.menuBarHeight(), barBottom);
    const uint64_t presents = display.presentCount();
    for (int i = 0; i < 5; ++i) pump.pump();  // nothing happens: nothing is shown
    EXPECT_EQ(display.presentCount(), presents);
    EXPECT_FALSE(display.present());
    EXPECT_EQ(layer.frameCount(), 2u);

    display.copyRect(0, 0, 1, 1);
    EXPECT_TRUE(display.present());  // the game's own frame draws the interface over it
    EXPECT_EQ(layer.frameCount(), 3u);
    pump.pump();
    EXPECT_EQ(layer.frameCount(), 3u);

    // The mouse moves: a few frames follow, one per pump, none after them.
    pushMotion(window.id(), 100, 150, 1, 1);
    pump.pump();
    EXPECT_EQ(layer.frameCount(), 4u);
    pump.pump();
    pump.pump();
    pump.pump();
    EXPECT_EQ(layer.frameCount(), 3u + ImGuiLayer::FRAMES_PER_EVENT);

    // An event, then the game's frame before the next pump: that frame was the one asked for.
    pushMotion(window.id(), 110, 150, 1, 0);
    pump.pump();
    display.copyRect(0, 0, 1, 1);
    display.present();
    const uint64_t shown = display.presentCount();
    pump.pump();
    EXPECT_EQ(display.presentCount(), shown);
}

TEST_F(ImGuiLayerTest, ClicksOnTheMenuBarAreKeptFromTheGameAndChooseItems) {
    ASSERT_TRUE(attach());
    pump.pump();
    ASSERT_GE(titleX, 0);
    const uint32_t id = window.id();
    // A click in the game's area reaches the game.
    pushMotion(id, 100, 150, 1, 1);
    pump.pump();
    pushButton(id, SDL_BUTTON_LEFT, true, 100, 150);
    pushButton(id, SDL_BUTTON_LEFT, false, 100, 150);
    pump.pump();
    EXPECT_EQ(mouseRecords(), 4u);  // X, Y, down, up

    // Over the menu's title: the press and the release stay with ImGui, and the menu opens.
    pushMotion(id, titleX, titleY, 1, 1);
    pump.pump();
    mouseRecords();
    pushButton(id, SDL_BUTTON_LEFT, true, titleX, titleY);
    pump.pump();
    pushButton(id, SDL_BUTTON_LEFT, false, titleX, titleY);
    pump.pump();
    EXPECT_EQ(mouseRecords(), 0u);

    // The item lies below the title; choosing it takes a press and a release over it.
    const int itemY = barBottom + 8;
    for (int i = 0; i < 2; ++i) {
        pushMotion(id, titleX, itemY, 0, 1);
        pump.pump();
    }
    pushButton(id, SDL_BUTTON_LEFT, true, titleX, itemY);
    pump.pump();
    pushButton(id, SDL_BUTTON_LEFT, false, titleX, itemY);
    pump.pump();
    pump.pump();
    EXPECT_EQ(chosen, 1);
}

TEST_F(ImGuiLayerTest, DetachTakesTheLayerOutAndTheDisplayMayCloseFirst) {
    ASSERT_TRUE(attach());
    pump.pump();
    layer.detach();
    EXPECT_FALSE(layer.isAttached());
    EXPECT_EQ(EventPump::hook(), nullptr);
    EXPECT_EQ(display.overlay(), nullptr);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);

    ASSERT_TRUE(attach());
    pump.pump();
    display.close();  // the renderer goes: the layer lets go of it first
    EXPECT_FALSE(layer.isAttached());
    EXPECT_EQ(EventPump::hook(), nullptr);
    pump.pump();
}

} // namespace
