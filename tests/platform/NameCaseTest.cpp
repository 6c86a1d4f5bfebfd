#include "platform/NameCase.h"

#include <gtest/gtest.h>

using platform::NameCase;

TEST(NameCaseTest, FoldsAsciiAndThePolishPairsOnly) {
    const struct {
        unsigned char lower, upper;
    } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0x9C, 0x8C}, {0x9F, 0x8F}, {0xB3, 0xA3}, {0xB9, 0xA5}, {0xBF, 0xAF},
                 {0xE6, 0xC6}, {0xEA, 0xCA}, {0xF1, 0xD1}, {0xF3, 0xD3}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(NameCase::fold(pair.lower), pair.upper) << int(pair.lower);
        EXPECT_EQ(NameCase::fold(pair.upper), pair.upper) << int(pair.upper);
    }
    // Letters outside the table (á, ö, š) and other bytes stay as they are.
    for (int other : {0xE1, 0xF6, 0x9A, int('_'), int('1'), 0xFF}) EXPECT_EQ(NameCase::fold(static_cast<unsigned char>(other)), other) << other;
}

TEST(NameCaseTest, ComparesWholeNamesIgnoringCase) {
    EXPECT_TRUE(NameCase::equal("Dane\\Scenes", "DANE\\scenes"));
    EXPECT_TRUE(NameCase::equal("\xA3\xF3" "d\x9F", "\xB3\xD3" "D\x8F")); // Łódź, łÓDŹ
    EXPECT_FALSE(NameCase::equal("abc", "abd"));
    EXPECT_FALSE(NameCase::equal("abc", "ab"));
    EXPECT_EQ(NameCase::compare("abc", "ABC"), 0);
    EXPECT_LT(NameCase::compare("abc", "ABD"), 0);
    EXPECT_LT(NameCase::compare("ab", "ABC"), 0);
    // Ordered by the upper-case form, so '_' comes after every letter.
    EXPECT_GT(NameCase::compare("_a", "zz"), 0);
}
