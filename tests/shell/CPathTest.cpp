#include "core/CFile.h"
#include "platform/PathResolver.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

TEST(CPathTest, Joins) {
    struct Case {
        const char *a, *b, *c, *expected;
    };
    const Case twoParts[] = {
        {"C:\\x", "a.txt", nullptr, "C:\\x\\a.txt"}, {"C:\\x\\", "a.txt", nullptr, "C:\\x\\a.txt"},
        {"", "a.txt", nullptr, "a.txt"},           {"C:\\x", "", nullptr, "C:\\x\\"},
    };
    for (const Case& c : twoParts) EXPECT_EQ(CPath::getFullPath(c.a, c.b), c.expected) << c.a << "+" << c.b;
    const Case threeParts[] = {
        {"C:\\x\\", "sub", "a", "C:\\x\\\\sub\\a"}, {"", "sub", "a", "\\sub\\a"}, {"C:\\x", "", "a", "C:\\x\\a"},
        {"C:\\x", "sub", "", "C:\\x\\sub\\"},
    };
    for (const Case& c : threeParts) EXPECT_EQ(CPath::getFullPath(c.a, c.b, c.c), c.expected) << c.a << "+" << c.b << "+" << c.c;
}

TEST(CPathTest, ScriptNames) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string current = platform::PathResolver::instance().toWindows(dir.path().string()) + "\\";
    CWindow::setCDPath("D:\\Game\\");
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"$COMMON\\CLASSES\\x.def", "D:\\Game\\COMMON\\CLASSES\\x.def"},
        {"&a.wav", "D:\\Game\\a.wav"},
        {"Dane\\plain.txt", "Dane\\plain.txt"},
        {"x$y", "x$y"},
        {"folder?file.txt", current + "\\folder\\file.txt"},
        {"a?b?c", current + "\\a\\b"},
        {"?file.txt", current + "\\file.txt"},
        {"$sub?file", current + "\\D:\\Game\\sub\\file"},
    };
    for (const Case& c : cases) EXPECT_EQ(CPath::resolveFileName(nullptr, c.name).str(), c.expected) << c.name;
    CWindow::setCDPath("");
}

TEST(CPathTest, AnObjectHoldsTheCurrentFolder) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string current = platform::PathResolver::instance().toWindows(dir.path().string()) + "\\";
    CPath path(nullptr);
    EXPECT_EQ(path.getCurrentPath().str(), current);
    EXPECT_EQ(path.GetFullPath("").str(), current);
    EXPECT_EQ(path.GetFullPath("Wavs").str(), current + "Wavs");
    EXPECT_EQ(path.GetFullPath("Dane", "a.cnv").str(), current + "\\Dane\\a.cnv");
}

TEST(CPathTest, ScriptNamesFromTheRootPath) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string current = platform::PathResolver::instance().toWindows(dir.path().string()) + "\\";
    CWindow::setCDPath("D:\\Game\\");
    const CXString rootBefore = CWindow::rootPath;
    CWindow::rootPath = "C:\\Root\\";
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"$COMMON\\x.def", "C:\\Root\\COMMON\\x.def"},
        {"&a.wav", "C:\\Root\\a.wav"},
        {"$\\a.wav", "C:\\Root\\\\a.wav"},
        {"Dane\\plain.txt", "Dane\\plain.txt"},
        {"folder?file.txt", current + "\\folder\\file.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(CPath::resolveFileNameEx(nullptr, c.name).str(), c.expected) << c.name;
    EXPECT_EQ(CPath::resolveFileName(nullptr, "$a.wav").str(), "D:\\Game\\a.wav");
    CWindow::rootPath = rootBefore;
    CWindow::setCDPath("");
}

TEST(CPathTest, GameNamesStayInsideTheGame) {
    TempDir dir;
    dir.write("game/Dane/a.txt", "a");
    dir.write("game/top.txt", "t");
    dir.write("outside/s.txt", "s");
    std::filesystem::create_directory_symlink(dir / "outside", dir / "game/Dane/out");
    const std::string game = platform::PathResolver::instance().toWindows((dir / "game").string()) + "\\";
    const CXString rootBefore = CWindow::rootPath;
    CWindow::rootPath = CXString(game.c_str());
    CurrentFolderGuard here(dir / "game" / "Dane");
    const char* accepted[] = {"a.txt", "new.txt", "sub\\..\\a.txt", "./a.txt", "$top.txt", "&\\Dane\\a.txt",
                              "$Dane\\..\\top.txt", "x?y.txt"};
    for (const char* name : accepted) {
        CXString path;
        EXPECT_TRUE(CPath::resolveGameFileNameEx(nullptr, name, &path)) << name;
        EXPECT_EQ(path, CPath::resolveFileNameEx(nullptr, name)) << name;
    }
    const char* refused[] = {"", "..\\top.txt", "a\\..\\..\\top.txt", "\\a.txt", "/a.txt", "C:\\a.txt", "C:a.txt",
                             "a.txt:s", "$..\\outside\\s.txt", "&sub?x", "..?x", "x?..\\..\\y", "out\\s.txt",
                             "out\\new.txt"};
    for (const char* name : refused) {
        CXString path("untouched");
        EXPECT_FALSE(CPath::resolveGameFileNameEx(nullptr, name, &path)) << name;
        EXPECT_EQ(path, "untouched") << name;
    }
    // Without a root path, "$" names count from the current folder.
    CWindow::rootPath = CXString();
    CXString path;
    EXPECT_TRUE(CPath::resolveGameFileNameEx(nullptr, "$a.txt", &path));
    EXPECT_EQ(path, "a.txt");
    EXPECT_FALSE(CPath::resolveGameFileNameEx(nullptr, "$\\a.txt", &path));
    CWindow::rootPath = rootBefore;
}

} // namespace
