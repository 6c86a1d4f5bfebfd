#include "core/CSafeName.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// One table for the three rules, so their differences stand side by side.
TEST(CSafeNameTest, NamesFromOutsideStayInsideTheirFolder) {
    struct Case {
        std::string_view name;
        bool staysBelow;
        bool isFileBelow;
        bool isSingleName;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"GAME", true, true, true},
        {"a.b", true, true, true},
        {"..x", true, true, true},
        {"x..", true, true, true},
        {"Dane\\Scenes\\a.cnv", true, true, false},
        {"a/b", true, true, false},
        {"a\\\\b", true, true, false},     // an empty part between separators stays
        {".\\a", true, true, false},
        {"", true, false, false},          // the folder itself
        {".", true, false, false},
        {"a\\", true, false, false},       // a folder, not a file
        {"a\\.", true, false, false},
        {"..", false, false, false},
        {"a\\..\\b", false, false, false},  // even when it comes back down
        {"a/../b", false, false, false},
        {"a\\..", false, false, false},
        {"\\GAME", false, false, false},
        {"/tmp", false, false, false},
        {"C:GAME", false, false, false},
        {"C:\\GAME", false, false, false},
        {"a:stream", false, false, false},
        {"a\tb", true, true, false},       // control characters only matter for single names
        {"a\0b"sv, true, true, false},
        {"Za\xBF\xF3\xB3\xE6", true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSafeName::staysBelow(c.name), c.staysBelow) << c.name;
        EXPECT_EQ(CSafeName::isFileBelow(c.name), c.isFileBelow) << c.name;
        EXPECT_EQ(CSafeName::isSingleName(c.name), c.isSingleName) << c.name;
    }
}

} // namespace
