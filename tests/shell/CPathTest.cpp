/*
 * Exercises CPath in three layers: joining parts with backslashes, expanding script names that
 * carry "$", "&" or "?", and accepting or refusing names by the folder they lead to. Results
 * depend on state outside the object: the process's current folder, the CD path and
 * CWindow::rootPath. Tests therefore set these first, compute the expected strings from them, and
 * put the two static paths back at the end. The checks are EXPECTs, which carry on after a
 * failure, so those closing lines are still reached.
 */
#include "core/CFile.h"
#include "platform/PathResolver.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"
#include "tests/support/EngineLayout.h"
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
    // The two-part join adds a backslash only when the first part is non-empty and lacks one. An
    // empty second part still leaves the separator: "C:\x" and "" give "C:\x\".
    const Case twoParts[] = {
        {"C:\\x", "a.txt", nullptr, "C:\\x\\a.txt"}, {"C:\\x\\", "a.txt", nullptr, "C:\\x\\a.txt"},
        {"", "a.txt", nullptr, "a.txt"},           {"C:\\x", "", nullptr, "C:\\x\\"},
    };
    for (const Case& c : twoParts) EXPECT_EQ(CPath::getFullPath(c.a, c.b), c.expected) << c.a << "+" << c.b;
    // With three parts the first separator is added unconditionally, so "C:\x\" ends up with a
    // doubled backslash and an empty first part gives a leading one. An empty middle part does not
    // add a second separator.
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
    // "$" and "&" count only as the first character and are replaced by the CD path; "x$y" stays
    // as it is. "?" parts folder from file and anchors both at the current folder, with a doubled
    // backslash because `current` already ends in one. Whatever follows a second "?" is dropped,
    // so "a?b?c" ends in "\a\b". In "$sub?file" the marker is expanded first and the current
    // folder still goes in front.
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
    // The CD path is static and would otherwise leak into the tests that run later in this
    // process.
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
    // Two arguments go through the three-part form, hence the doubled backslash that the single
    // "Wavs" above does not get.
    EXPECT_EQ(path.GetFullPath("Dane", "a.cnv").str(), current + "\\Dane\\a.cnv");
}

TEST(CPathTest, ScriptNamesFromTheRootPath) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const std::string current = platform::PathResolver::instance().toWindows(dir.path().string()) + "\\";
    CWindow::setCDPath("D:\\Game\\");
    const CXString rootBefore = CWindow::rootPath;
    // Differs from the CD path on purpose, so a resolver that reads the wrong one of the two shows
    // up in the result.
    CWindow::rootPath = "C:\\Root\\";
    struct Case {
        const char* name;
        std::string expected;
    };
    // The marker is swapped for the root path by plain concatenation: "$\a.wav" keeps its own
    // backslash after the one that ends "C:\Root\". Names with "?" still count from the current
    // folder, not from the root.
    const Case cases[] = {
        {"$COMMON\\x.def", "C:\\Root\\COMMON\\x.def"},
        {"&a.wav", "C:\\Root\\a.wav"},
        {"$\\a.wav", "C:\\Root\\\\a.wav"},
        {"Dane\\plain.txt", "Dane\\plain.txt"},
        {"folder?file.txt", current + "\\folder\\file.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(CPath::resolveFileNameEx(nullptr, c.name).str(), c.expected) << c.name;
    // The variant without Ex must go on using the CD path even while a root path is set.
    EXPECT_EQ(CPath::resolveFileName(nullptr, "$a.wav").str(), "D:\\Game\\a.wav");
    CWindow::rootPath = rootBefore;
    CWindow::setCDPath("");
}

TEST(CPathTest, GameNamesStayInsideTheGame) {
    TempDir dir;
    dir.write("game/Dane/a.txt", "a");
    dir.write("game/top.txt", "t");
    dir.write("outside/s.txt", "s");
    // A link inside the game that leads out of it: the text of "out\s.txt" looks harmless, so only
    // following the link on disk can tell where it ends.
    std::filesystem::create_directory_symlink(dir / "outside", dir / "game/Dane/out");
    const std::string game = platform::PathResolver::instance().toWindows((dir / "game").string()) + "\\";
    const CXString rootBefore = CWindow::rootPath;
    CWindow::rootPath = CXString(game.c_str());
    // One level below the game folder, so that "..\top.txt" names a file which exists inside the
    // game and is refused all the same: a plain name may not climb above the current folder.
    CurrentFolderGuard here(dir / "game" / "Dane");
    // Files need not exist, and ".." is fine while the name stays under its base.
    // "$Dane\..\top.txt" passes because its base is the root path, not the current folder.
    const char* accepted[] = {"a.txt", "new.txt", "sub\\..\\a.txt", "./a.txt", "$top.txt", "&\\Dane\\a.txt",
                              "$Dane\\..\\top.txt", "x?y.txt"};
    for (const char* name : accepted) {
        CXString path;
        EXPECT_TRUE(CPath::resolveGameFileNameEx(nullptr, name, &path)) << name;
        // The accepted path is exactly what the unchecked resolver returns; dots and doubled
        // backslashes are not tidied up.
        EXPECT_EQ(path, CPath::resolveFileNameEx(nullptr, name)) << name;
    }
    // Besides names that climb out, this covers absolute names, anything with a colon, a marker
    // combined with "?", and names through the link. "out\new.txt" does not exist, so the link has
    // to be followed even when the last part is missing.
    const char* refused[] = {"", "..\\top.txt", "a\\..\\..\\top.txt", "\\a.txt", "/a.txt", "C:\\a.txt", "C:a.txt",
                             "a.txt:s", "$..\\outside\\s.txt", "&sub?x", "..?x", "x?..\\..\\y", "out\\s.txt",
                             "out\\new.txt"};
    for (const char* name : refused) {
        // The output must be written only on success; a caller's earlier value survives a refusal.
        CXString path("untouched");
        EXPECT_FALSE(CPath::resolveGameFileNameEx(nullptr, name, &path)) << name;
        EXPECT_EQ(path, "untouched") << name;
    }
    // Without a root path, "$" names count from the current folder.
    CWindow::rootPath = CXString();
    CXString path;
    EXPECT_TRUE(CPath::resolveGameFileNameEx(nullptr, "$a.txt", &path));
    EXPECT_EQ(path, "a.txt");
    // With an empty root the marker simply falls away, leaving "\a.txt", which is refused as a
    // name starting with a backslash.
    EXPECT_FALSE(CPath::resolveGameFileNameEx(nullptr, "$\\a.txt", &path));
    CWindow::rootPath = rootBefore;
}

TEST(CPathTest, GameNamesForTheFileSearchCountFromTheCDPath) {
    TempDir dir;
    dir.write("game/Dane/a.txt", "a");
    dir.write("game/top.txt", "t");
    dir.write("outside/s.txt", "s");
    std::filesystem::create_directory_symlink(dir / "outside", dir / "game/Dane/out");
    const std::string game = platform::PathResolver::instance().toWindows((dir / "game").string()) + "\\";
    const CXString rootBefore = CWindow::rootPath;
    // Points away from the game, so the "$" names below can pass only if the check uses the CD
    // path.
    CWindow::rootPath = CXString("C:\\elsewhere\\");
    CWindow::setCDPath(CXString(game.c_str()));
    CurrentFolderGuard here(dir / "game" / "Dane");
    const char* accepted[] = {"a.txt", "new.txt", "sub\\..\\a.txt", "$top.txt", "&\\Dane\\a.txt", "$Dane\\..\\top.txt",
                              "x?y.txt"};
    for (const char* name : accepted) {
        CXString path;
        EXPECT_TRUE(CPath::resolveGameFileName(nullptr, name, &path)) << name;
        EXPECT_EQ(path, CPath::resolveFileName(nullptr, name)) << name;
    }
    EXPECT_EQ(CPath::resolveFileName(nullptr, "$top.txt").str(), game + "top.txt");
    const char* refused[] = {"", "..\\top.txt", "\\a.txt", "C:\\a.txt", "a.txt:s", "$..\\outside\\s.txt", "&sub?x",
                             "out\\s.txt", "out\\new.txt"};
    for (const char* name : refused) {
        CXString path("untouched");
        EXPECT_FALSE(CPath::resolveGameFileName(nullptr, name, &path)) << name;
        EXPECT_EQ(path, "untouched") << name;
    }
    CWindow::setCDPath("");
    CWindow::rootPath = rootBefore;
}

TEST(CPathTest, WriteNamesStayOffTheEngineFiles) {
    // The game's folder is the program's, with "modules" in it: both roots lead there.
    TempDir dir;
    tandrel::test::EngineLayout layout(dir.path());
    dir.write("Dane/a.txt", "a");
    const std::string root = platform::PathResolver::instance().toWindows(dir.path().string()) + "\\";
    const CXString rootBefore = CWindow::rootPath;
    CWindow::rootPath = CXString(root.c_str());
    CWindow::setCDPath(CXString(root.c_str()));
    CurrentFolderGuard here(dir / "Dane");
    // Both resolvers get the same names, since the write rule has to hold whichever root expands
    // the marker.
    for (bool ex : {false, true}) {
        SCOPED_TRACE(ex ? "root path" : "CD path");
        const auto resolve = [&](const char* name, CXString* path) {
            return ex ? CPath::resolveGameWriteNameEx(nullptr, name, path)
                      : CPath::resolveGameWriteName(nullptr, name, path);
        };
        // The rule guards the top of the root folder, not every folder of that name:
        // "$Dane\modules\x.so" is allowed although "$modules\evil.so" is not.
        for (const char* name : {"a.txt", "new.txt", "$Dane\\new.txt", "$Dane\\modules\\x.so", "$saves\\1.dat"}) {
            CXString path;
            EXPECT_TRUE(resolve(name, &path)) << name;
            EXPECT_EQ(path, ex ? CPath::resolveFileNameEx(nullptr, name) : CPath::resolveFileName(nullptr, name)) << name;
        }
        // Case is ignored ("$MODULES", "&Modules"), and the rule looks at where the name ends up:
        // "$Dane\..\tandrel" is refused like "$tandrel". At the top level a library or program
        // name such as "$new.so" or "$copy.exe" is refused as well.
        for (const char* name : {"$modules\\evil.so", "$MODULES\\moda.so", "$modules", "&Modules\\a\\b.so",
                                 "$tandrel", "$libTandrelWEB.so", "$copy.exe", "$new.so", "$Dane\\..\\tandrel",
                                 "..\\modules\\evil.so", ""}) {
            CXString path("untouched");
            EXPECT_FALSE(resolve(name, &path)) << name;
            EXPECT_EQ(path, "untouched") << name;
        }
    }
    // The names a game reads from are not the write rule's business.
    CXString path;
    EXPECT_TRUE(CPath::resolveGameFileNameEx(nullptr, "$modules\\moda.so", &path));
    EXPECT_TRUE(CPath::resolveGameFileName(nullptr, "$tandrel", &path));
    CWindow::setCDPath("");
    CWindow::rootPath = rootBefore;
}

TEST(CPathTest, AFileNameObject) {
    struct Case {
        const char* name;
        const char* extension;
        const char* newExtension;
        const char* renamed;
    };
    // Without a dot the whole name counts as the extension, so giving "README" the extension "txt"
    // leaves just "txt". A trailing dot means an empty extension, and the new one is put after it.
    const Case cases[] = {
        {"intro.ann", "ann", "img", "intro.img"},
        {"a.b.c", "c", "x", "a.x"},  // the extension after the last dot, the cut after the first
        {"README", "README", "txt", "txt"},
        {"Dane\\x.", "", "wav", "Dane\\x.wav"},
        {"", "", "wav", "wav"},
    };
    for (const Case& c : cases) {
        CPath path(nullptr, c.name);
        EXPECT_EQ(path.getFileName(), c.name);
        EXPECT_EQ(path.getExtension(), c.extension) << c.name;
        // An object built from a name does not pick up the current folder, unlike one built
        // without a name.
        EXPECT_EQ(path.getCurrentPath(), "");
        EXPECT_EQ(path.SetExtension(c.newExtension), c.renamed) << c.name;
        EXPECT_EQ(path.getFileName(), c.renamed);
        EXPECT_EQ(path.getExtension(), c.extension);  // not changed by SetExtension
        EXPECT_FALSE(path.isCD());                     // no folder held
    }
    // The current folder lies on C:, a fixed disk.
    EXPECT_FALSE(CPath(nullptr).isCD());
    CWindow::setCDPath("D:\\Game\\");
    // Called on an object, it resolves the argument against the CD path; the object's own name "x"
    // plays no part.
    EXPECT_EQ(CPath(nullptr, "x").resolveFileName("$a.wav"), "D:\\Game\\a.wav");
    CWindow::setCDPath("");
}

// Names a script reads stay inside the folders the file search looks in: the current folder, the CD path
// and the engine's root path.
TEST(CPathTest, ReadNamesStayInsideTheSearchFolders) {
    // The folders are nested, root over game over Dane, so a name can climb out of the current
    // folder and still land in an allowed one. "outside" lies next to root, beyond all three.
    TempDir dir;
    dir.write("root/engine.txt", "e");
    dir.write("root/game/top.txt", "t");
    dir.write("root/game/Dane/a.txt", "a");
    dir.write("outside/s.txt", "s");
    std::filesystem::create_directory_symlink(dir / "outside", dir / "root/game/Dane/out");
    auto windows = [](const std::filesystem::path& p) { return platform::PathResolver::instance().toWindows(p.string()); };
    const std::string root = windows(dir / "root") + "\\";
    const std::string game = windows(dir / "root/game") + "\\";
    const CXString rootBefore = CWindow::rootPath;
    CWindow::rootPath = CXString(root.c_str());
    CWindow::setCDPath(CXString(game.c_str()));
    CurrentFolderGuard here(dir / "root" / "game" / "Dane");
    // No trailing backslash here, unlike `root` and `game`; the expected strings for "?" names
    // spell out both backslashes themselves.
    const std::string current = windows(dir / "root/game/Dane");
    struct Case {
        std::string name;
        std::string resolved;  // empty: refused
    };
    // Where a name ends up decides, not whether it climbs: from Dane, "..\..\engine.txt" reaches
    // root and passes, while one more ".." leaves it. In "x?..\..\..\..\y" the first ".." only
    // cancels "x", and the fourth steps above root. An absolute name passes when it lies in one of
    // the folders, as game + "top.txt" does.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"new.txt", "new.txt"},  // need not exist
        {"..\\top.txt", "..\\top.txt"},
        {"..\\..\\engine.txt", "..\\..\\engine.txt"},
        {"$top.txt", game + "top.txt"},
        {"&Dane\\a.txt", game + "Dane\\a.txt"},
        {"$..\\engine.txt", game + "..\\engine.txt"},
        {"x?y.txt", current + "\\\\x\\y.txt"},
        {"..?top.txt", current + "\\\\..\\top.txt"},
        {game + "top.txt", game + "top.txt"},
        {"", ""},
        {"..\\..\\..\\outside\\s.txt", ""},
        {"$..\\..\\outside\\s.txt", ""},
        {"&..\\..\\..\\x", ""},
        {"\\etc\\passwd", "\\etc\\passwd"},  // the file search reads it from the current folder
        {"C:\\etc\\passwd", ""},
        {"C:a.txt", ""},
        {"a.txt:stream", ""},
        {"out\\s.txt", ""},  // through a link that leads out
        {"x?..\\..\\..\\..\\y", ""},
    };
    for (const Case& c : cases) {
        CXString path("untouched");
        const bool accepted = CPath::resolveReadFileName(nullptr, CXString(c.name.c_str()), &path);
        EXPECT_EQ(accepted, !c.resolved.empty()) << c.name;
        EXPECT_EQ(path.str(), accepted ? c.resolved : "untouched") << c.name;
        // Acceptance must not alter the path: it has to match the unchecked resolver, with any
        // ".." left in.
        if (accepted) EXPECT_EQ(path, CPath::resolveFileName(nullptr, CXString(c.name.c_str()))) << c.name;
    }
    CWindow::rootPath = rootBefore;
    CWindow::setCDPath("");
}

} // namespace
