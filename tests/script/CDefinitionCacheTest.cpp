// The game's cache of parsed definition files: a text read again is not
// parsed again (whatever file it comes from), a file changed on disk is,
// files whose opening writes copies are never kept, and the bounds drop the
// least recently used texts.
#include "script/CDefinitionCache.h"

#include "script/CMElement.h"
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

class DefinitionCacheTest : public ::testing::Test {
protected:
    DefinitionCacheTest() : inRoot(dir.path()), window(nullptr, CXString(dir.path().string().c_str())) {}

    std::shared_ptr<CMElements> load(const char* name) { return cache.load(&window, CXString(name)); }
    // The value of the key of the element of that name in the list ("" when either is missing).
    static std::string value(const std::shared_ptr<CMElements>& list, const char* name, const char* key) {
        CMElement* element = list != nullptr ? list->get(CXString(name)) : nullptr;
        return element != nullptr ? std::string(element->getPropertyValue(CXString(key)).c_str()) : std::string();
    }

    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard inRoot;
    CWindow window;
    CDefinitionCache cache;
};

TEST_F(DefinitionCacheTest, TheSameTextGivesTheKeptElementsFromAnyFile) {
    dir.write("a.cnv", "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n");
    dir.write("b.cnv", "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n");
    const auto first = load("a.cnv");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(value(first, "A", "VALUE"), "1");
    EXPECT_EQ(load("a.cnv"), first);
    EXPECT_EQ(load("b.cnv"), first);
    EXPECT_EQ(cache.size(), 1u);
}

// A file rewritten (even with a text of the same length, at once) is parsed anew; its old text stays kept.
TEST_F(DefinitionCacheTest, AFileChangedOnDiskIsParsedAnew) {
    dir.write("a.cnv", "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n");
    const auto first = load("a.cnv");
    dir.write("a.cnv", "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=2\n");
    const auto second = load("a.cnv");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(value(second, "A", "VALUE"), "2");
    EXPECT_EQ(value(first, "A", "VALUE"), "1");  // a list handed out stays as it was
    dir.write("a.cnv", "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n");
    EXPECT_EQ(load("a.cnv"), first);
    fs::remove(dir / "a.cnv");
    EXPECT_EQ(load("a.cnv"), nullptr);
}

// A coded file that writes its plain copy whenever it is opened writes it every time; nothing is kept.
TEST_F(DefinitionCacheTest, AFileThatWritesACopyWhenOpenedIsNeverKept) {
    const std::string plain = "OBJECT=A\nA:TYPE=INTEGER\n";
    CTextCoder source(nullptr, new CTextFileReader(nullptr, plain.data(), static_cast<int>(plain.size())), true);
    std::string coded;
    ASSERT_TRUE(CTextCoder::codedCopy(source, 3, coded));
    ASSERT_EQ(coded.rfind("{<C:", 0), 0u);
    coded[2] = 'D';
    dir.write("d.cnv", coded);
    for (int i = 0; i < 2; ++i) {
        const auto list = load("d.cnv");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getSize(), 1);
        ASSERT_TRUE(fs::exists(dir / "d.cnv.decoded"));
        fs::remove(dir / "d.cnv.decoded");
    }
    EXPECT_EQ(cache.size(), 0u);
}

// With the "code" switch every opening writes the coded copy: nothing is kept either.
TEST_F(DefinitionCacheTest, WithTheCodeSwitchEveryOpeningWritesItsCopy) {
    CCommandLine6 line("-code");
    CApplication application(&window, &line);
    dir.write("a.cnv", "OBJECT=A\nA:TYPE=INTEGER\n");
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(load("a.cnv"), nullptr);
        ASSERT_TRUE(fs::exists(dir / "a.cnv.coded"));
        fs::remove(dir / "a.cnv.coded");
    }
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(DefinitionCacheTest, TheLeastRecentlyUsedTextsGoBeyondTheBound) {
    const int files = static_cast<int>(CDefinitionCache::KEPT_FILES) + 1;
    for (int i = 0; i < files; ++i) dir.write("f" + std::to_string(i) + ".cnv", "OBJECT=F" + std::to_string(i) + "\n");
    const auto first = load("f0.cnv");
    for (int i = 1; i < files; ++i) {
        load(("f" + std::to_string(i) + ".cnv").c_str());
        if (i == 1) EXPECT_EQ(load("f0.cnv"), first);  // used again: f1 is now the oldest
    }
    EXPECT_EQ(cache.size(), CDefinitionCache::KEPT_FILES);
    EXPECT_EQ(load("f0.cnv"), first);
    const auto again = load("f1.cnv");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getSize(), 1);
    EXPECT_EQ(cache.size(), CDefinitionCache::KEPT_FILES);
}

} // namespace
