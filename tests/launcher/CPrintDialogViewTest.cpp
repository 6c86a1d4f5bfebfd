// The print dialog drawn by the launcher: its modal loop ends on the
// system's quit request as on Cancel, and passes the request on to the
// program's own loop.
#include "launcher/CPrintDialogView.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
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

} // namespace
