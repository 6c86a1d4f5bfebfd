/*
 * Checks what a plain CXObject does before a subclass overrides it, and then its copying, byte
 * swaps, timing and logging. Log text is caught by a local RecordingSink registered through
 * CLog::setSink. That registration is shared state, so the tests put the previous sink back before
 * the local one goes out of scope.
 */
#include "core/CXObject.h"

#include "core/CLog.h"
#include "core/CXString.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(CXObjectTest, RootBehaviour) {
    CXObject a, b;
    EXPECT_FALSE(a.isToDelete());
    EXPECT_EQ(a.LastError(), 0);
    EXPECT_TRUE(a.equals(&a));
    EXPECT_FALSE(a.equals(&b));
    // The result is 1 for the same object and 0 for another: an equality flag, not an ordering as
    // strcmp gives.
    EXPECT_EQ(a.compare(&a), 1);
    EXPECT_EQ(a.compare(&b), 0);
    EXPECT_EQ(a.clone(), nullptr);
    EXPECT_EQ(a.toString().GetLength(), 0);
    EXPECT_EQ(a.processMessage(nullptr), 0);
}

TEST(CXObjectTest, CopyTakesErrorCodeAndMark) {
    CXObject a;
    a.setErrorCode(-997);
    a.setToDelete();
    CXObject b(a);
    EXPECT_EQ(b.LastError(), -997);
    EXPECT_TRUE(b.isToDelete());
    CXObject c;
    c = a;
    EXPECT_EQ(c.LastError(), -997);
    EXPECT_TRUE(c.isToDelete());
}

TEST(CXObjectTest, ByteSwaps) {
    EXPECT_EQ(CXObject::swap_word(0x1234), 0x3412);
    // The argument is negative as a short, so the sign bits must not leak into the swapped low
    // byte.
    EXPECT_EQ(CXObject::swap_word(static_cast<short>(0xFF00)), 0x00FF);
    EXPECT_EQ(CXObject::swap_dword(0x12345678), 0x78563412);
    EXPECT_EQ(CXObject::swap_dword(0x000000FF), static_cast<int>(0xFF000000u));
}

TEST(CXObjectTest, Absolute) {
    EXPECT_EQ(absolute(-5), 5);
    EXPECT_EQ(absolute(0), 0);
    EXPECT_EQ(absolute(7), 7);
    // The positive counterpart does not fit an int, so the value comes back unchanged.
    EXPECT_EQ(absolute(INT_MIN), INT_MIN);
}

struct RecordingSink : CLogSink {
    std::vector<std::string> texts;
    void toLog(const CXString& text, bool) override { texts.emplace_back(const_cast<CXString&>(text).GetBuffer()); }
};

TEST(CXObjectTest, ProfileReportsElapsedTimeOnlyAfterAStart) {
    RecordingSink sink;
    CLogSink* previous = CLog::setSink(&sink);
    // The clock starts at 100 to tell the elapsed 250 ms from the final reading of 350.
    platform::FakeClock clock(100);
    CXObject::profile(nullptr, true);  // nothing started: nothing reported
    EXPECT_TRUE(sink.texts.empty());
    CXObject::profile("load", false);
    clock.advance(250);
    CXObject::profile(nullptr, true);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "Time spend in load: 250 ms.\n");
    CXObject::profile(nullptr, true);  // already stopped
    EXPECT_EQ(sink.texts.size(), 1u);
    CLog::setSink(previous);
}

TEST(CXObjectTest, LogGoesToTheSinkWhenThereIsOne) {
    CXObject object;
    object.log("dropped", true);
    RecordingSink sink;
    CLogSink* previous = CLog::setSink(&sink);
    object.log("kept", false);
    CLog::setSink(previous);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "kept");
}

} // namespace
