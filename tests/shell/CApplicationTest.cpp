#include "shell/CApplication.h"

#include "core/CFile.h"
#include "platform/Drives.h"
#include "platform/PathResolver.h"
#include "shell/CCommandLine6.h"
#include "shell/CScriptSession.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The CD search tries only CD-ROM drives, in letter order, and enters the first that holds the file.
TEST(CApplicationTest, FindCDSearchesTheGivenCdRomDrives) {
    tandrel::test::TempDir disk;
    disk.write("fixed/game.ini", "x");
    disk.write("second/game.ini", "x");
    disk.makeFolder("first");
    const std::string fixed = (disk / "fixed").string();
    const std::string first = (disk / "first").string();
    const std::string second = (disk / "second").string();
    const platform::Drives drives({{'E', fixed, platform::DriveType::Fixed},
                                   {'F', first, platform::DriveType::CdRom},
                                   {'G', second, platform::DriveType::CdRom}});
    tandrel::test::CurrentFolderGuard here(disk.path());
    const CXString before = CFile::getCurrentDirectory();

    EXPECT_FALSE(CApplication::findCD(CXString("missing.ini"), false, drives));
    EXPECT_FALSE(CApplication::findCD(CXString("game.ini"), false, platform::Drives({{'E', fixed, platform::DriveType::Fixed}})));
    EXPECT_EQ(CFile::getCurrentDirectory(), before);
    EXPECT_TRUE(CApplication::findCD(CXString("game.ini"), true, drives));
    EXPECT_EQ(CFile::getCurrentDirectory(), before);  // found, but asked not to move
    EXPECT_TRUE(CApplication::findCD(CXString("GAME.INI"), false, drives));
    EXPECT_EQ(std::string(CFile::getCurrentDirectory().view()), platform::PathResolver::instance().toWindows(second) + "\\");
}

// Script sessions that count how many are alive.
class CountingSession : public CScriptSession {
public:
    explicit CountingSession(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountingSession() override { --m_alive; }
    CMC_Application* application() const override { return nullptr; }
    CMC_StructureParser* parser() const override { return nullptr; }
    void initialize() override {}
    void storeBinary() override {}
    bool domodal() override { return false; }
    CXString getNextGame() override { return CXString(); }
    void setNextGame(const CXString&) override {}

private:
    int& m_alive;
};

class CountingMaker : public CScriptSessionMaker {
public:
    CScriptSession* build(CWindow*, bool) override { return new CountingSession(alive); }
    void setGameIni(CConfig*) override {}
    CConfig* getGameIni() const override { return nullptr; }
    int alive = 0;
};

// Pre-initialising twice builds anew and leaves no first application behind (the leak checker sees the rest).
TEST(CApplicationTest, PreinitializingTwiceReplacesTheFirstApplication) {
    tandrel::test::TempDir game;
    game.makeFolder("Dane");
    tandrel::test::CurrentFolderGuard here(game.path());
    const CXString cdPathBefore = CWindow::getCDPath();
    CScriptSessionMaker* const makerBefore = CApplication::getScriptSessionMaker();
    CountingMaker maker;
    CApplication::setScriptSessionMaker(&maker);
    {
        CWindow window(nullptr, CXString());
        CApplication application(&window, nullptr);
        EXPECT_TRUE(application.preinitializeApplication(true));
        EXPECT_EQ(maker.alive, 1);
        ASSERT_EQ(CFile::chDir(CXString("..")), 0);
        EXPECT_TRUE(application.preinitializeApplication(true));
        EXPECT_EQ(maker.alive, 1);
    }
    EXPECT_EQ(maker.alive, 0);
    CApplication::setScriptSessionMaker(makerBefore);
    CWindow::setCDPath(cdPathBefore);
}

// A session that asks once for another game, and a maker that records the folder each session is built in.
class SwitchingSession : public CScriptSession {
public:
    explicit SwitchingSession(const char* next) : m_next(next) {}
    CMC_Application* application() const override { return nullptr; }
    CMC_StructureParser* parser() const override { return nullptr; }
    void initialize() override {}
    void storeBinary() override {}
    bool domodal() override { return m_next.IsString(); }
    CXString getNextGame() override { return m_next; }
    void setNextGame(const CXString& name) override { m_next = name; }

private:
    CXString m_next;
};

class SwitchingMaker : public CScriptSessionMaker {
public:
    CScriptSession* build(CWindow*, bool) override {
        builtIn.push_back(CFile::getCurrentDirectory().str());
        return new SwitchingSession(builtIn.size() == 1 ? "GAME2" : "");
    }
    void setGameIni(CConfig*) override {}
    CConfig* getGameIni() const override { return nullptr; }
    std::vector<std::string> builtIn;
};

// A web game runs from its own folder beside the other games in the launcher's start folder: a script's
// switch to another game looks for that game in the start folder, not inside the running game's folder.
TEST(CApplicationTest, AnotherGameIsLookedForInTheLaunchersStartFolder) {
    tandrel::test::TempDir root;
    for (const char* folder : {"launcher/GAME1/Dane", "launcher/GAME1/GAME2/Dane", "launcher/GAME2/Dane"})
        root.makeFolder(folder);
    tandrel::test::CurrentFolderGuard here(root.path() / "launcher");
    const CXString start = CFile::getCurrentDirectory();
    ASSERT_EQ(CFile::chDir(CXString("GAME1")), 0);  // the web game's folder is current when the window is built
    const CXString cdPathBefore = CWindow::getCDPath();
    CScriptSessionMaker* const makerBefore = CApplication::getScriptSessionMaker();
    SwitchingMaker maker;
    CApplication::setScriptSessionMaker(&maker);
    {
        CWindow window(nullptr, start);
        CApplication application(&window, nullptr);
        ASSERT_TRUE(application.preinitializeApplication(true));
        EXPECT_FALSE(application.domodal());
        ASSERT_EQ(maker.builtIn.size(), 2u);
        EXPECT_EQ(maker.builtIn[1], (start + "GAME2\\Dane\\").str());
        EXPECT_EQ(CWindow::getCDPath().str(), (start + "GAME2\\").str());
    }
    CApplication::setScriptSessionMaker(makerBefore);
    CWindow::setCDPath(cdPathBefore);
}

} // namespace
