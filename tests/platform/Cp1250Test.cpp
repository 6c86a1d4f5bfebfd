#include "platform/Cp1250.h"

#include <gtest/gtest.h>

using platform::Cp1250;

TEST(Cp1250Test, PolishLettersConvertBothWays) {
    // "Zażółć gęślą jaźń" in Windows-1250 and in UTF-8.
    const std::string cp = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
    const std::string utf8 = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
    EXPECT_EQ(Cp1250::toUtf8(cp), utf8);
    EXPECT_EQ(Cp1250::fromUtf8(utf8), cp);
    EXPECT_EQ(Cp1250::toUtf8("\xA3\xA5\x8C"), "\xC5\x81\xC4\x84\xC5\x9A");
}

TEST(Cp1250Test, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Cp1250::fromUtf8(Cp1250::toUtf8(all)), all);
}

TEST(Cp1250Test, ForeignAndBrokenTextBecomesQuestionMarks) {
    EXPECT_EQ(Cp1250::fromUtf8("\xE2\x82\xAC"), "\x80");        // the euro sign exists
    EXPECT_EQ(Cp1250::fromUtf8("\xE6\x97\xA5"), "?");           // a CJK character does not
    EXPECT_EQ(Cp1250::fromUtf8("a\xC5"), "a?");                 // cut-off sequence
    EXPECT_EQ(Cp1250::fromUtf8("\xFF" "b"), "?b");              // not a lead byte
    EXPECT_EQ(Cp1250::fromUtf8("\xF0\x9F\x98\x80"), "?");       // outside the basic plane
}
