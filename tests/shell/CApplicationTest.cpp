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

// A game name is one folder name under the games' root: never a path, a drive or a parent folder.
TEST(CApplicationTest, AGameNameIsOneFolderName) {
    for (const char* name : {"GAME", "My Game", "gra-2", "..x", "a.b"}) EXPECT_TRUE(CApplication::isGameName(CXString(name))) << name;
    for (const char* name : {"", ".", "..", "a\\b", "a/b", "\\GAME", "/tmp", "C:GAME", "C:\\GAME", "GAME\\", "a\tb"})
        EXPECT_FALSE(CApplication::isGameName(CXString(name))) << name;
}

// Without a game there is no script application: the step does nothing and no error is set before it.
TEST(CApplicationTest, WithoutAScriptApplicationTheStepDoesNothing) {
    CWindow window(nullptr, CXString("C:\\"));
    CApplication application(&window, CXString(), CXString(), nullptr);
    EXPECT_EQ(application.GetConfigInterface(), nullptr);
    EXPECT_EQ(application.getMCApplicationIfc(), nullptr);
    EXPECT_FALSE(application.domodal());
    EXPECT_FALSE(window.domodal());
    window.quit();
    EXPECT_TRUE(window.domodal());
}

} // namespace
