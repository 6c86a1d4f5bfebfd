// The "code" and "decode" switches, read through the window's application,
// make the loader write copies beside the definition files it opens.
#include "script/CMElementsLoader.h"

#include "script/CMElements.h"
#include "script/CTextCoder.h"
#include "script/CTextFileReader.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The coded form of a plain text with the given cycle.
std::string codedOf(const std::string& plain, int cycle) {
    CTextCoder source(nullptr, new CTextFileReader(nullptr, plain.data(), static_cast<int>(plain.size())), true);
    std::string out;
    EXPECT_TRUE(CTextCoder::codedCopy(source, cycle, out));
    return out;
}

// A game tree with a window made in its root, the current folder inside it.
class LoaderSwitchesTest : public ::testing::Test {
protected:
    LoaderSwitchesTest() : inRoot(dir.path()), window(nullptr, CXString(dir.path().string().c_str())) {}

    // Loads a definition file through the window with the given command line.
    std::unique_ptr<CMElements> loadWith(const char* commandLine, const char* name) {
        CCommandLine6 line(commandLine);
        CApplication application(&window, &line);
        return std::unique_ptr<CMElements>(CMElementsLoader::load(&window, CXString(name)));
    }

    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard inRoot;
    CWindow window;
};

TEST_F(LoaderSwitchesTest, CodeWritesACodedCopyThatLoadsTheSame) {
    dir.write("a.cnv", "OBJECT=A\r\nA:TYPE=IMAGE\r\n");
    const auto list = loadWith("-code", "a.cnv");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getSize(), 1);
    ASSERT_TRUE(fs::exists(dir / "a.cnv.coded"));
    EXPECT_EQ(dir.read("a.cnv.coded").rfind("{<C:" + std::to_string(CMElementsLoader::CODE_CYCLE) + ">}\r\n", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / "a.cnv.decoded"));  // a plain source has no plain copy

    const auto fromCopy = loadWith("", "a.cnv.coded");
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCopy->getSize(), 1);
    EXPECT_FALSE(fs::exists(dir / "a.cnv.coded.coded"));
}

TEST_F(LoaderSwitchesTest, DecodeWritesAPlainCopyOfACodedFile) {
    dir.write("b.cnv", codedOf("OBJECT=B\n\tB:X=1\n", 3));
    const auto list = loadWith("/decode", "b.cnv");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dir.read("b.cnv.decoded"), "OBJECT=B\r\nB:X=1\r\n\r\n");
    EXPECT_FALSE(fs::exists(dir / "b.cnv.coded"));  // a coded source is not coded again
}

TEST_F(LoaderSwitchesTest, NoSwitchesNoCopies) {
    dir.write("c.cnv", "OBJECT=C\n");
    for (const char* line : {"", "code decode", "-Code", "-res 1 1 -code"}) EXPECT_NE(loadWith(line, "c.cnv"), nullptr);
    EXPECT_NE(std::unique_ptr<CMElements>(CMElementsLoader::load(nullptr, CXString("c.cnv"))), nullptr);
    {
        CCommandLine6 line("-code -decode");
        CApplication application(nullptr, &line);  // not registered with any window
        std::unique_ptr<CMElements> list(CMElementsLoader::load(&window, CXString("c.cnv")));
    }
    EXPECT_EQ(window.GetApplicationInterface(), nullptr);
    EXPECT_FALSE(fs::exists(dir / "c.cnv.coded"));
    EXPECT_FALSE(fs::exists(dir / "c.cnv.decoded"));
}

TEST_F(LoaderSwitchesTest, AMissingFileGivesNullAndNoCopies) {
    EXPECT_EQ(loadWith("-code -decode", "missing.cnv"), nullptr);
    EXPECT_EQ(fs::directory_iterator(dir.path()), fs::directory_iterator());
}

TEST_F(LoaderSwitchesTest, CopiesGoBesideTheFileThatWasRead) {
    // The window's root holds an (empty) data folder; the game's own data
    // folder, where the file is found, lies below the current folder.
    dir.makeFolder("Dane");
    dir.write("game/Dane/x.cnv", "OBJECT=X\n");
    tandrel::test::CurrentFolderGuard inGame(dir / "game");
    ASSERT_NE(loadWith("-code", "Dane\\x.cnv"), nullptr);
    EXPECT_TRUE(fs::exists(dir / "game/Dane/x.cnv.coded"));
    EXPECT_TRUE(fs::is_empty(dir / "Dane"));
}

TEST_F(LoaderSwitchesTest, ADecodeHeaderWritesItsPlainCopyOnLoad) {
    std::string coded = codedOf("OBJECT=D\n", 2);
    coded[2] = 'D';
    dir.write("d.cnv", coded);
    ASSERT_NE(loadWith("", "d.cnv"), nullptr);
    EXPECT_EQ(dir.read("d.cnv.decoded"), "OBJECT=D\r\n\r\n");
}

} // namespace
