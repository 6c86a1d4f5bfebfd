#pragma once
// A test fixture base: the engine's window on a real system window in window
// mode (under a virtual X display in the tests), with its display, an event
// pump that takes its input, and a first game frame of the test's pattern on
// screen. Fixtures call openWindow in their SetUp and closeWindow in their
// TearDown, after letting go of what they made on top of it.
#include "core/CXString.h"
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CScreenSetup.h"
#include "platform/Display.h"
#include "platform/EventPump.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"
#include "shell/CCommandLine6.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace tandrel::test {

class RealWindowTest : public testing::Test {
protected:
    // The window's owner hears nothing.
    class NoEvents : public platform::WindowEvents {
    public:
        void onActivate(bool) override {}
        void onDoubleClick(int, int) override {}
        void onCloseRequest() override {}
    };

    /// Makes the system window (shown), the engine window and its display, the pump (the mouse acquired,
    /// buffering 256 records), and shows a frame whose pixel at (x, y) the pattern gives; a failure fails the
    /// test (check HasFatalFailure).
    void openWindow(const char* title, int width, int height, const std::function<uint16_t(int, int)>& pattern) {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        ASSERT_TRUE(system.create(title, width, height, false)) << system.error();
        system.show();
        window = std::make_unique<CWindow>(&system, &commandLine, nullptr, CXSize(width, height), nullptr,
                                           CXString("C:\\"), true);
        ASSERT_EQ(window->CreateSurface(nullptr), 0);
        auto* screen = dynamic_cast<CDirectDrawSurface*>(window->GetSurface()->getScreenObject());
        ASSERT_NE(screen, nullptr);
        display = screen->GetDirectDrawSurfaceInterface();
        ASSERT_NE(display, nullptr);
        pump = std::make_unique<platform::EventPump>(system, *window->getDIIfc(), events);
        window->getDIIfc()->mouse().setBufferSize(256);
        window->getDIIfc()->mouse().acquire();
        pump->pump();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) display->pixels()[y * display->pitch() + x] = pattern(x, y);
        window->GetSurface()->flipFrame();
        window->GetSurface()->presentCopies();
    }
    /// Lets go of the pump and the engine window, and of the screen factory.
    void closeWindow() {
        pump.reset();
        window.reset();
        CWindow::setScreenFactory(nullptr);
    }

    CCommandLine6 commandLine{"-window"};
    platform::Window system;
    std::unique_ptr<CWindow> window;
    platform::Display* display = nullptr;
    NoEvents events;
    std::unique_ptr<platform::EventPump> pump;
};

} // namespace tandrel::test
