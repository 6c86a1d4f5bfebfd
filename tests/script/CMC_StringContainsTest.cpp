/*
 * Checks a string search over a mixed array: case is ignored, also for Polish letters given as
 * Windows-1250 bytes, and the null entry and the value of another type are passed over.
 */
#include "core/CXArray.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <gtest/gtest.h>

namespace {

TEST(CMC_StringContainsTest, MatchesAStringValueIgnoringCase) {
    CMC_String seq(CXString("s"), CXString("Intro_Seq"));
    CMC_String polish(CXString("p"), CXString("\xB3\xF3\x64\x9F"));  // łódź
    CMC_Integer number(5);
    CXArray array;
    array.add(static_cast<CMC_Variable*>(&number));
    array.add(static_cast<void*>(nullptr));
    array.add(static_cast<CMC_Variable*>(&seq));
    array.add(static_cast<CMC_Variable*>(&polish));

    EXPECT_TRUE(CMC_String::containsString(array, CXString("INTRO_SEQ")));
    EXPECT_TRUE(CMC_String::containsString(array, CXString("intro_seq")));
    EXPECT_TRUE(CMC_String::containsString(array, CXString("\xA3\xD3\x44\x8F")));  // ŁÓDŹ
    // The whole value must match: Intro is only the first part of Intro_Seq, so it does not count.
    EXPECT_FALSE(CMC_String::containsString(array, CXString("Intro")));
    // Only STRING values take part: the INTEGER 5 is not the text 5.
    EXPECT_FALSE(CMC_String::containsString(array, CXString("5")));
    CXArray empty;
    EXPECT_FALSE(CMC_String::containsString(empty, CXString("")));
}

} // namespace
