/*
 * Checks CFolder, a walker that makes a folder the current one and then lists, searches or moves
 * from there. It works through the same current folder that CFile reports, so the tests check both
 * the walker's answers and CFile::getCurrentDirectory after a move. Searches it starts are counted
 * by CFindHandles, and comparing that count before and after shows whether one was left open.
 */
#include "core/CFile.h"
#include "core/CFindHandles.h"
#include "core/CFolder.h"
#include "core/CXArray.h"
#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Only a pointer to the window is needed here, so a declaration is enough.
class CWindow;

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

CXString windowsName(const std::filesystem::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

// Copies the strings out and then releases the list, so a list passed here must not be used again.
// It must not be null either: a search without matches is expected to give an empty list.
std::vector<std::string> names(CXArray* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->getSize(); ++i) out.push_back(list->stringAt(i)->str());
    CFolder::releaseFilesList(list);
    return out;
}

TEST(CFolderTest, TheEnginesFolderNames) {
    EXPECT_EQ(CFolder::DATA_FOLDER, "Dane");
    EXPECT_EQ(CFolder::WAVS_FOLDER, "WAVS");
    EXPECT_EQ(CFolder::SFX_FOLDER, "Wavs\\Sfx");
    EXPECT_EQ(CFolder::COMMON_FOLDER, "COMMON");
}

TEST(CFolderTest, ListingAFolderItEnters) {
    TempDir dir;
    dir.write("Game/b.txt", "b");
    dir.write("Game/a.txt", "a");
    CurrentFolderGuard here(dir.path());
    const int openBefore = CFindHandles::openCount();
    {
        CFolder folder(nullptr, "game");
        EXPECT_EQ(folder.getPath(), windowsName(dir / "Game") + "\\");
        EXPECT_EQ(CFile::getCurrentDirectory(), windowsName(dir / "Game") + "\\");
        EXPECT_EQ(names(folder.list("*.*")), (std::vector<std::string>{".", "..", "a.txt", "b.txt"}));
        // No match gives an empty list, not null, or the size call in names would fail.
        EXPECT_EQ(names(folder.list("*.cnv")), std::vector<std::string>{});
        EXPECT_EQ(folder.GetSize("B.TXT"), 1);
        // A missing file has size 0, so the size alone does not tell whether a file exists.
        EXPECT_EQ(folder.GetSize("none"), 0);
        // Listing and asking for sizes close their own searches; only GetFileName below keeps one
        // open, because GetNextFileName continues it.
        EXPECT_EQ(CFindHandles::openCount(), openBefore);

        // A search left open goes with the walker.
        EXPECT_EQ(folder.GetFileName("*.txt"), "a.txt");
        EXPECT_EQ(CFindHandles::openCount(), openBefore + 1);
        EXPECT_EQ(folder.GetNextFileName(), "b.txt");
        EXPECT_EQ(folder.GetFileName("*.txt"), "a.txt");  // replaces the previous search
        EXPECT_EQ(CFindHandles::openCount(), openBefore + 1);
        // The folder to go back to is the one that was current before the constructor entered
        // "game".
        folder.back();
        EXPECT_EQ(CFile::getCurrentDirectory(), windowsName(dir.path()) + "\\");
    }
    EXPECT_EQ(CFindHandles::openCount(), openBefore);
}

// When the folder cannot be entered, the current folder stays where it was. The walker has to
// remember the failure, or it would list that unrelated folder: "here.txt" exists there and still
// must not be found.
TEST(CFolderTest, AFailedChangeListsNothing) {
    TempDir dir;
    dir.write("here.txt", "x");
    CurrentFolderGuard here(dir.path());
    CFolder folder(nullptr, "\\tandrel-no-such-folder");
    EXPECT_EQ(folder.getPath(), "\\tandrel-no-such-folder");  // a name from the root is kept as given
    EXPECT_EQ(CFile::getCurrentDirectory(), windowsName(dir.path()) + "\\");
    EXPECT_EQ(names(folder.list("*.*")), std::vector<std::string>{});
    EXPECT_EQ(folder.GetFileName("here.txt"), "");
    EXPECT_EQ(folder.GetNextFileName(), "");

    // A later change that works makes the walker list again.
    folder.back();
    EXPECT_EQ(folder.GetFileName("here.txt"), "here.txt");
}

// GoTo takes a number for the first letter, 0 for "A" and 1 for "B", and returns what follows the
// dot in the folder's name without a leading "+": "B.+menu" gives "menu". An empty result can mean
// a folder without a type or a move that failed.
TEST(CFolderTest, LetteredSubFolders) {
    TempDir dir;
    dir.makeFolder("Walk/A.s");
    dir.makeFolder("Walk/B.+menu");
    dir.write("Walk/C.txt", "a file, not a folder");
    CurrentFolderGuard here(dir.path());
    const CXString walk = windowsName(dir / "Walk");
    CFolder folder(nullptr, walk);
    EXPECT_EQ(folder.GoTo(0), "s");
    EXPECT_EQ(CFile::getCurrentDirectory(), walk + "\\A.s\\");
    EXPECT_EQ(folder.GoUp(), "");  // "Walk" has no type
    EXPECT_EQ(CFile::getCurrentDirectory(), walk + "\\");
    EXPECT_EQ(folder.GoTo(1), "menu");
    // GoStart returns to the folder the walker was built with.
    folder.GoStart();
    EXPECT_EQ(CFile::getCurrentDirectory(), walk + "\\");
    EXPECT_EQ(folder.GoTo(2), "");  // C.txt is no folder: the walker stays
    EXPECT_EQ(CFile::getCurrentDirectory(), walk + "\\");
    EXPECT_EQ(folder.GetFolderName("*.*"), ".");
}

TEST(CFolderTest, IsDirectory) {
    TempDir dir;
    dir.write("Folder/file.txt", "x");
    CurrentFolderGuard here(dir.path());
    const int openBefore = CFindHandles::openCount();
    EXPECT_TRUE(CFolder::IsDirectory("FOLDER"));
    EXPECT_FALSE(CFolder::IsDirectory("folder\\file.txt"));
    EXPECT_FALSE(CFolder::IsDirectory("missing"));
    EXPECT_EQ(CFindHandles::openCount(), openBefore);
}

TEST(CFolderTest, AWalkerForTheCurrentFolder) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    char standIn;
    // The address of a char only serves as a pointer that is not null; this constructor must not
    // use it as a window object. The two constructions differ in the path they report: with a
    // window it ends in a backslash, without one it does not.
    CFolder withWindow(reinterpret_cast<CWindow*>(&standIn));
    CFolder without(nullptr);
    EXPECT_EQ(withWindow.getPath(), windowsName(dir.path()) + "\\");
    EXPECT_EQ(without.getPath(), windowsName(dir.path()));
    without.back();  // no previous folder: stays
    EXPECT_EQ(CFile::getCurrentDirectory(), windowsName(dir.path()) + "\\");
}

} // namespace
