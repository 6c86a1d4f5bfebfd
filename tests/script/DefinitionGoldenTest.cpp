// The definition files under fixtures/ must load to the element trees kept
// under golden/ (see DefinitionDump.h for the form).
#include "script/CMElementsLoader.h"

#include "DefinitionDump.h"
#include "script/CMElements.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const std::string kRoot = TANDREL_SCRIPT_FIXTURES;

// The whole contents of a file of the test tree.
std::string contentsOf(const std::string& relative) {
    std::ifstream in(kRoot + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The dump of a fixture loaded by name from the fixtures folder.
std::string loadFixture(const char* name) {
    tandrel::test::CurrentFolderGuard here(kRoot + "/fixtures");
    std::unique_ptr<CMElements> list(CMElementsLoader::load(nullptr, CXString(name)));
    return tandrel::test::dumpElements(list.get());
}

TEST(DefinitionGoldenTest, FixturesLoadToTheirGoldenTrees) {
    struct Case {
        const char* fixture;
        const char* golden;
    };
    const Case cases[] = {
        {"scene.cnv", "golden/scene.txt"},
        // The coded form stores its lines trimmed, so the one continuation line
        // that starts with blanks loses them; everything else is as in the plain file.
        {"scene_coded.cnv", "golden/scene_coded.txt"},
        {"episode_crlf.cnv", "golden/episode.txt"},
        {"nofinal.cnv", "golden/nofinal.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(loadFixture(c.fixture), contentsOf(c.golden)) << c.fixture;
}

TEST(DefinitionGoldenTest, FixturesHaveTheLineEndsTheyClaim) {
    EXPECT_NE(contentsOf("fixtures/episode_crlf.cnv").find("\r\n"), std::string::npos);
    EXPECT_EQ(contentsOf("fixtures/scene.cnv").find('\r'), std::string::npos);
    EXPECT_EQ(contentsOf("fixtures/scene_coded.cnv").rfind("{<C:8>}\r\n", 0), 0u);
}

} // namespace
