#include "shell/CApplication.h"

#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(CApplicationTest, RegistersWithItsWindowForItsLifetime) {
    CWindow window(nullptr, CXString("C:\\"));
    EXPECT_EQ(window.GetApplicationInterface(), nullptr);
    CCommandLine6 line("-code");
    {
        CApplication application(&window, &line);
        EXPECT_EQ(window.GetApplicationInterface(), &application);
        EXPECT_EQ(application.getCommandLine(), &line);
        EXPECT_TRUE(application.getCommandLine()->isToCode());
    }
    EXPECT_EQ(window.GetApplicationInterface(), nullptr);

    CApplication first(&window, nullptr);
    {
        CApplication second(&window, &line);
        EXPECT_EQ(window.GetApplicationInterface(), &second);
        window.SetApplicationInterface(&first);
    }
    EXPECT_EQ(window.GetApplicationInterface(), &first);  // only its own registration is taken back
    EXPECT_EQ(first.getCommandLine(), nullptr);

    CApplication windowless(nullptr, &line);
    EXPECT_EQ(windowless.getCommandLine(), &line);
}

} // namespace
