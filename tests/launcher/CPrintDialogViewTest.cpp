// The print dialog drawn by the launcher: its modal loop ends on the
// system's quit request as on Cancel, and passes the request on to the
// program's own loop.
#include "launcher/CPrintDialogView.h"
#include "platform/DialogWindow.h"
#include "platform/Window.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>
#include <thread>

namespace {

TEST(CPrintDialogViewTest, QuitCancelsTheDialogAndIsPassedOn) {
    // The game's window stays open under the dialog.
    platform::Window game;
    ASSERT_TRUE(game.create("game", 64, 48, false)) << game.error();
    CPrintDialog dialog({{"Office", "", true}});
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    CPrintDialogView view;
    view.present(dialog);
    closer.join();
    EXPECT_EQ(dialog.getAnswer(), CPrintDialog::Answer::CANCEL);
    // The program still hears that it is asked to quit.
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) quit = quit || event.type == SDL_QUIT;
    EXPECT_TRUE(quit);
}

// The game's window uncovered while the dialog holds the events hears of it once the dialog is gone.
TEST(CPrintDialogViewTest, TheGameWindowUncoveredMeanwhileHearsOfIt) {
    platform::Window game;
    ASSERT_TRUE(game.create("game", 64, 48, false)) << game.error();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    CPrintDialog dialog({{"Office", "", true}});
    CPrintDialogView view;
    int turns = 0;
    view.setTurnHook([&](platform::DialogWindow&, const CPrintDialogView::Layout&) {
        if (++turns == 1) {
            tandrel::test::pushWindowEvent(game.id(), SDL_WINDOWEVENT_EXPOSED);
            tandrel::test::pushWindowEvent(game.id(), SDL_WINDOWEVENT_EXPOSED);
        }
        if (turns == 3) dialog.cancel();
    });
    view.present(dialog);
    int exposes = 0;
    while (SDL_PollEvent(&event) != 0)
        exposes += event.type == SDL_WINDOWEVENT && event.window.windowID == game.id() &&
                           event.window.event == SDL_WINDOWEVENT_EXPOSED
                       ? 1
                       : 0;
    EXPECT_EQ(exposes, 1);
}

// The dialog drawn for two queues of the same name and saving: frames build without a choice or an answer
// being taken by themselves, the window shows more than its background, and the layout measures a dialog no
// narrower than the smallest width whose controls stand inside it, one choice below the other.
TEST(CPrintDialogViewTest, DrawnDialogLeavesTheChoiceToThePlayer) {
    CPrintDialog dialog({{"Office", "", false}, {"Office", "", true}});
    CPrintDialogView::Layout layout;
    platform::DialogWindow window;
    ASSERT_TRUE(window.open(CPrintDialog::title(), CPrintDialogView::WIDTH, 200, 300, 200,
                            [&] { layout = CPrintDialogView::draw(dialog); }));
    for (int i = 0; i < 3; ++i) {
        window.pump();
        window.present();
    }
    EXPECT_EQ(dialog.getAnswer(), CPrintDialog::Answer::OPEN);
    EXPECT_EQ(dialog.getSelected(), 1);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(window.readBack(pixels, width, height));
    EXPECT_EQ(width, CPrintDialogView::WIDTH);
    EXPECT_EQ(height, 200);
    std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GT(colours.size(), 2u);

    EXPECT_EQ(layout.width, CPrintDialogView::WIDTH);
    ASSERT_EQ(layout.choices.size(), 3u);
    int top = 0;
    for (const CPrintDialogView::Place& choice : layout.choices) {
        EXPECT_GE(choice.top, top);
        EXPECT_GT(choice.bottom, choice.top);
        EXPECT_GT(choice.left, 0);
        top = choice.bottom;
    }
    EXPECT_GE(layout.confirm.top, top);
    EXPECT_EQ(layout.cancel.top, layout.confirm.top);
    EXPECT_LT(layout.confirm.right, layout.cancel.left);
    EXPECT_LT(layout.cancel.right, layout.width);
    EXPECT_LT(layout.cancel.bottom, layout.height);
}

// A queue name too long for the widest dialog is cut short at a whole letter: the dialog is then as wide as
// allowed, less at most a letter and the dots.
TEST(CPrintDialogViewTest, ALongQueueNameWidensTheDialogUpToItsLimit) {
    constexpr int kLetter = 24;
    const auto repeated = [](const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i) all += text;
        return all;
    };
    struct Case {
        std::string name;
        int least, most;
    };
    const Case cases[] = {
        {"Office", CPrintDialogView::WIDTH, CPrintDialogView::WIDTH},
        {std::string(40, 'W'), CPrintDialogView::WIDTH + 1, CPrintDialogView::MAX_WIDTH - 1},
        {std::string(400, 'W'), CPrintDialogView::MAX_WIDTH - kLetter, CPrintDialogView::MAX_WIDTH},
        {"Drukarka \xC5\x81\xC3\xB3" "d\xC5\xBA " + repeated("\xC5\x81", 100), CPrintDialogView::MAX_WIDTH - kLetter,
         CPrintDialogView::MAX_WIDTH},
    };
    for (const Case& c : cases) {
        CPrintDialog dialog({{c.name, "", true}});
        CPrintDialogView::Layout layout;
        platform::DialogWindow window;
        ASSERT_TRUE(window.open(CPrintDialog::title(), CPrintDialogView::WIDTH, 200, 300, 200,
                                [&] { layout = CPrintDialogView::draw(dialog); }));
        window.present();
        EXPECT_GE(layout.width, c.least) << c.name.size();
        EXPECT_LE(layout.width, c.most) << c.name.size();
        ASSERT_EQ(layout.choices.size(), 2u);
        EXPECT_LE(layout.choices[0].right, layout.width) << c.name.size();
    }
}

// The keyboard answers too: Enter as the confirming button, Escape (also beside Enter) as Cancel; other keys
// leave the dialog open.
TEST(CPrintDialogViewTest, EnterConfirmsAndEscapeCancels) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        CPrintDialog::Answer answer;
    };
    const Case cases[] = {
        {{SDL_SCANCODE_RETURN}, CPrintDialog::Answer::PRINT},
        {{SDL_SCANCODE_KP_ENTER}, CPrintDialog::Answer::PRINT},
        {{SDL_SCANCODE_ESCAPE}, CPrintDialog::Answer::CANCEL},
        {{SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}, CPrintDialog::Answer::CANCEL},
        {{SDL_SCANCODE_A, SDL_SCANCODE_SPACE}, CPrintDialog::Answer::OPEN},
    };
    for (const Case& c : cases) {
        CPrintDialog dialog({{"Office", "", true}});
        platform::DialogWindow window;
        ASSERT_TRUE(window.open(CPrintDialog::title(), CPrintDialogView::WIDTH, 200, 300, 200,
                                [&] { CPrintDialogView::draw(dialog); }));
        window.present();
        for (SDL_Scancode key : c.keys) tandrel::test::pushKey(window.id(), key, true);
        window.pump();
        window.present();
        for (SDL_Scancode key : c.keys) tandrel::test::pushKey(window.id(), key, false);
        window.pump();
        window.present();
        EXPECT_EQ(dialog.getAnswer(), c.answer) << c.keys.front();
    }
}

} // namespace
