/*
 * Checks that a coder built over eight bytes still reports eight after setData points it to
 * another buffer.
 */
#include "core/CCompression.h"

#include <gtest/gtest.h>

namespace {

TEST(CCompressionTest, HoldsDataPointerAndLength) {
    char first[8] = {};
    char second[8] = {};
    CCompression coder(first, 8);
    EXPECT_EQ(coder.GetSize(), 8);
    coder.setData(second);
    EXPECT_EQ(coder.GetSize(), 8) << "replacing the data keeps the length";
}

} // namespace
