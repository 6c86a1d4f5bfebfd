/*
 * Fills one array with an integer, a null and two strings, then checks which texts containsString
 * finds in it.
 */
#include "core/CXArray.h"
#include "values/CMC_Integer.h"
#include "values/CMC_String.h"

#include <gtest/gtest.h>

namespace {

TEST(CXArrayContainsStringTest, MatchesAStringValueIgnoringCase) {
    CMC_String seq(CXString("s"), CXString("Intro_Seq"));
    CMC_String polish(CXString("p"), CXString("\xB3\xF3\x64\x9F"));  // łódź
    CMC_Integer number(5);
    CXArray array;
    // Stored as CMC_Variable*, the type containsString casts each element back to.
    array.add(static_cast<CMC_Variable*>(&number));
    array.add(static_cast<void*>(nullptr));
    array.add(static_cast<CMC_Variable*>(&seq));
    array.add(static_cast<CMC_Variable*>(&polish));

    EXPECT_TRUE(array.containsString(CXString("INTRO_SEQ")));
    EXPECT_TRUE(array.containsString(CXString("intro_seq")));
    // Case pairs here differ by 0x10 (B3/A3, 9F/8F) or 0x20 (F3/D3), so ASCII folding alone would
    // fail.
    EXPECT_TRUE(array.containsString(CXString("\xA3\xD3\x44\x8F")));  // ŁÓDŹ
    EXPECT_FALSE(array.containsString(CXString("Intro")));
    // Only STRING values take part: the INTEGER 5 is not the text 5.
    EXPECT_FALSE(array.containsString(CXString("5")));
    EXPECT_FALSE(CXArray().containsString(CXString("")));
}

} // namespace
