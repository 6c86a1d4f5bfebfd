/*
 * Checks that a recording box takes over as the current one when constructed and gives the place
 * back to the previous one when destroyed, also when nested.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using platform::MessageBox;
using platform::RecordingMessageBox;

TEST(MessageBoxTest, ARecordingStandInIsInForceWhileItLivesAndKeepsTheTextsAsGiven) {
    MessageBox* system = &MessageBox::current();
    {
        RecordingMessageBox outer;
        EXPECT_EQ(&MessageBox::current(), &outer);
        {
            RecordingMessageBox inner;
            // The literal is split before the d, which would otherwise be read as another hex
            // digit.
            EXPECT_TRUE(MessageBox::current().show("Tytu\xB3", "B\xB3\xB9" "d", nullptr));
            ASSERT_EQ(inner.shown().size(), 1u);
            EXPECT_EQ(inner.shown()[0].title, "Tytu\xB3");
            EXPECT_EQ(inner.shown()[0].text, "B\xB3\xB9" "d");
            EXPECT_EQ(inner.shown()[0].owner, nullptr);
        }
        EXPECT_EQ(&MessageBox::current(), &outer);
        EXPECT_TRUE(outer.shown().empty());
    }
    EXPECT_EQ(&MessageBox::current(), system);
}

} // namespace
