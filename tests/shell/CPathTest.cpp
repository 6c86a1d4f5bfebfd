#include "core/CFile.h"
#include "platform/PathResolver.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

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

} // namespace
