/*
 * Checks how a version is read from text, printed, and compared with a required one. The type
 * number carries the edition through all of it: parsing turns a tag into a type, toString turns
 * the type into a name, and verify weighs it against the requirement. The last test joins these
 * steps on the engine's own version.
 */
#include "core/CXVersion.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    int type, major, minor, build;
};

TEST(CXVersionTest, ParsesTagAndNumbers) {
    const ParseCase cases[] = {
        {"TW.1.0.5", 3, 1, 0, 5}, {"T.2.3", 2, 2, 3, 0},      {"X.1.1.1", 1, 1, 1, 1},
        {"Q.1.1.1", 1, 1, 1, 1},  {"1.2.3", 0, 1, 2, 3},      {"", 0, 0, 0, 0},
        {"TW", 3, 0, 0, 0},       {"tw.1.2.3", 1, 1, 2, 3},   {"Tandrel WEB.1.0.5", 1, 1, 0, 5},
        {"X.1.2.3", 1, 1, 2, 3},  {"\xA3.4.5.6", 0, 0, 4, 5}, {"1..2", 0, 1, 2, 0},
    };
    for (const auto& c : cases) {
        CXVersion v{CXString(c.text)};
        EXPECT_EQ(v.getType(), c.type) << c.text;
        EXPECT_EQ(v.getMajor(), c.major) << c.text;
        EXPECT_EQ(v.getMinor(), c.minor) << c.text;
        EXPECT_EQ(v.getBuild(), c.build) << c.text;
    }
}

// Printing and parsing are not inverses: "Tandrel WEB.1.0.5" is printed for type 3 but reads back
// as type 1 in the table above. Type 0 prints under the same name as type 3.
TEST(CXVersionTest, PrintsTheEditionName) {
    EXPECT_EQ(CXVersion(3, 1, 0, 5).toString(), "Tandrel WEB.1.0.5");
    EXPECT_EQ(CXVersion(2, 1, 0, 5).toString(), "Tandrel.1.0.5");
    EXPECT_EQ(CXVersion(1, 1, 2, 3).toString(), "X.1.2.3");
    EXPECT_EQ(CXVersion(0, 1, 2, 3).toString(), "Tandrel WEB.1.2.3");
}

struct VerifyCase {
    CXVersion have;
    CXVersion required;
    bool satisfied;
};

TEST(CXVersionTest, VerifyComparesEditionMajorMinor) {
    // A higher major settles the matter before the minor is looked at: 2.0 satisfies 1.9, while
    // 0.9 fails 1.0.
    const VerifyCase cases[] = {
        {{3, 1, 0, 5}, {3, 1, 0, 9}, true},  // builds ignored
        {{3, 1, 0, 5}, {0, 9, 9, 9}, true},  // untyped requirement always passes
        {{3, 1, 0, 5}, {3, 1, 1, 0}, false},
        {{3, 1, 0, 5}, {2, 1, 0, 0}, false}, // other edition
        {{3, 2, 0, 0}, {3, 1, 9, 0}, true},
        {{3, 0, 9, 0}, {3, 1, 0, 0}, false},
        {{1, 1, 0, 0}, {3, 0, 5, 0}, true},  // a foreign tag passes any edition
        {{1, 1, 2, 0}, {2, 1, 2, 0}, true},
        {{1, 1, 2, 0}, {2, 1, 3, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.have.verify(&c.required), c.satisfied)
            << c.have.toString().c_str() << " vs " << c.required.toString().c_str();
}

TEST(CXVersionTest, EngineVersionIsTheWebEdition) {
    CXVersion* engine = CXVersion::getCurrentVersion();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->toString(), "Tandrel WEB.1.0.5");
    // The required build 9 is above the engine's 5 and still passes, since verify leaves builds
    // out.
    CXVersion required(CXString("TW.1.0.9"));
    EXPECT_TRUE(engine->verify(&required));
}

} // namespace
