#include "core/CFile.h"
#include "platform/PathResolver.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CWindow.h"
#include "tests/shell/EnvironmentGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::EnvironmentGuard;
using tandrel::test::TempDir;

std::string windowsName(const std::filesystem::path& path) {
    return platform::PathResolver::instance().toWindows(path.string());
}

// A game installed on the local disk, authored on a case-insensitive file
// system (two spellings of the data folder, upper-case extensions, a Polish
// file name, a Polish language folder in lower case), and its CD copy.
void makeGameTree(const TempDir& dir) {
    dir.write("game/dane/Scenes/A.cnv", "scene A");
    dir.write("game/dane/Scenes/pol/A.cnv", "scene A, POL");
    dir.write("game/dane/Scenes/pol/intro.txt", "intro, POL only");
    dir.write("game/DANE/WAVS/x.WAV", "wave x");
    dir.write("game/dane/Scenes/\xC5\xBB\xC3\xB3\xC5\x82w.txt", "turtle");  // "Żółw.txt" in UTF-8
    dir.write("cd/Dane/Scenes/A.cnv", "scene A, CD");
    dir.write("cd/Dane/Scenes/only-cd.txt", "CD only");
    dir.write("cd/Dane/Scenes/POL/only-cd.txt", "CD only, POL");
    dir.makeFolder("elsewhere");
}

// Which copy each engine name opens, with and without a language object (POL)
// and a CD path. The window is built in the game folder (its root folder);
// the name is opened from the folder in the "from" column.
//
// The game lies on C:, a fixed disk, so Open tries L(F), F, L(cd(F)), cd(F)
// with a language object and getLocalPath(F), F without; a name on a drive
// that is no fixed disk (Q:) tries L(getLocalPath(F)), getLocalPath(F), L(F), F.
TEST(GameTreeSearchTest, WhichCandidateWins) {
    struct Case {
        const char* name;  // Windows-1250
        const char* from;
        const char* languageAndCd;
        const char* languageOnly;
        const char* cdOnly;
        const char* neither;
    };
    const Case cases[] = {
        // L(F) is the language folder's copy; without a language the root copy.
        {"Dane\\Scenes\\a.CNV", "game", "scene A, POL", "scene A, POL", "scene A", "scene A"},
        // Both spellings of the data folder exist; the one holding the file is found.
        {"Dane\\WAVS\\X.wav", "game", "wave x", "wave x", "wave x", "wave x"},
        {"dane\\wavs\\x.wav", "game", "wave x", "wave x", "wave x", "wave x"},
        // Polish letters in any case ("ŻÓŁW.TXT" in Windows-1250).
        {"Dane\\Scenes\\\xAF\xD3\xA3W.TXT", "game", "turtle", "turtle", "turtle", "turtle"},
        // Only the language folder has it.
        {"Dane\\Scenes\\intro.txt", "game", "intro, POL only", "intro, POL only", "", ""},
        // Only the CD has it: its localised copy first; not found without a CD path or a language.
        {"Dane\\Scenes\\only-cd.txt", "game", "CD only, POL", "", "", ""},
        // From another folder: without a language the root copy is found; with one, F is
        // tried there, then the CD.
        {"Dane\\Scenes\\A.cnv", "elsewhere", "scene A, CD", "", "scene A", "scene A"},
        // "$" names the CD path (with none set, the name is relative).
        {"$Dane\\Scenes\\A.cnv", "game", "scene A, CD", "scene A, POL", "scene A", "scene A"},
        // A drive that is no fixed disk: the root folder's copies come first.
        {"Q:\\Dane\\Scenes\\a.cnv", "elsewhere", "scene A, POL", "scene A, POL", "scene A", "scene A"},
    };
    for (const Case& c : cases) {
        const char* expected[] = {c.languageAndCd, c.languageOnly, c.cdOnly, c.neither};
        for (int column = 0; column < 4; ++column) {
            const bool withLanguage = column < 2;
            const bool withCd = column % 2 == 0;
            TempDir dir;
            makeGameTree(dir);
            EnvironmentGuard environment{{"LC_ALL", "en_US.UTF-8"}};
            CLanguageOSVer language;
            language.setLanguageFolder("0415");
            std::unique_ptr<CWindow> window;
            {
                CurrentFolderGuard inGame(dir / "game");
                window = std::make_unique<CWindow>(withLanguage ? &language : nullptr, CXString());
            }
            CWindow::setCDPath(withCd ? CXString(windowsName(dir / "cd") + "\\") : CXString());
            CurrentFolderGuard here(dir / c.from);

            CFile file(window.get(), c.name, 0x11);
            char buffer[64] = {};
            const int n = file.LastError() == 0 ? file.Read(buffer, sizeof buffer) : 0;
            EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), expected[column])
                << c.name << " from " << c.from << (withLanguage ? ", POL" : ", no language")
                << (withCd ? ", CD path" : ", no CD path");
            window.reset();
            CWindow::setCDPath("");
        }
    }
}

// getPath: L(getLocalPath(F)), L(F), getLocalPath(F), F; the name found is returned.
TEST(GameTreeSearchTest, GetPathReturnsTheNameFound) {
    TempDir dir;
    makeGameTree(dir);
    EnvironmentGuard environment{{"LC_ALL", "pl_PL.UTF-8"}};
    CLanguageOSVer language;
    ASSERT_EQ(language.getLanguageFolder(), "POL");
    std::unique_ptr<CWindow> window;
    {
        CurrentFolderGuard inGame(dir / "game");
        window = std::make_unique<CWindow>(&language, CXString("C:\\launcher"));
    }
    const std::string root = windowsName(dir / "game") + "\\";
    EXPECT_EQ(CWindow::rootPath.str(), root);
    EXPECT_EQ(CWindow::exePath, "C:\\launcher");
    CurrentFolderGuard here(dir / "elsewhere");
    EXPECT_EQ(CFile::getPath(window.get(), "Dane\\Scenes\\a.CNV").str(), root + "Dane\\Scenes\\POL\\a.CNV");
    EXPECT_EQ(CFile::getPath(window.get(), "Dane\\WAVS\\x.wav").str(), root + "Dane\\WAVS\\x.wav");
    EXPECT_EQ(CFile::getPath(window.get(), "Dane\\Scenes\\missing.cnv"), "");
}

TEST(GameTreeSearchTest, TheWindowAnswersOnlyWhileItExists) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    CFileSearchHost& fallback = CFile::searchHost();
    CLanguageOSVer language;
    {
        CWindow window(&language, CXString());
        EXPECT_EQ(window.getLangIfc(), &language);
        EXPECT_NE(&CFile::searchHost(), &fallback);
        CWindow::setCDPath("D:\\Game\\");
        EXPECT_EQ(CFile::getCDPath("C:\\x\\Dane\\a.cnv"), "D:\\Game\\Dane\\a.cnv");
        CWindow::setCDPath("");
    }
    EXPECT_EQ(&CFile::searchHost(), &fallback);
}

} // namespace
