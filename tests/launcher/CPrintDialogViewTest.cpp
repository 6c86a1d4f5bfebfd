// The print dialog drawn by the launcher: its modal loop ends on the
// system's quit request as on Cancel, and passes the request on to the
// program's own loop.
#include "launcher/CPrintDialogView.h"
#include "platform/DialogWindow.h"
#include "platform/Window.h"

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

// The dialog drawn for two queues of the same name and saving: frames build without a choice or an answer
// being taken by themselves, and the window shows more than its background.
TEST(CPrintDialogViewTest, DrawnDialogLeavesTheChoiceToThePlayer) {
    CPrintDialog dialog({{"Office", "", false}, {"Office", "", true}});
    platform::DialogWindow window;
    ASSERT_TRUE(window.open(CPrintDialog::title(), CPrintDialogView::WIDTH,
                            CPrintDialogView::height(dialog.getChoiceCount()), 300, 200,
                            [&dialog] { CPrintDialogView::draw(dialog); }));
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
    EXPECT_EQ(height, CPrintDialogView::height(3));
    std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GT(colours.size(), 2u);
}

} // namespace
