/*
 * Checks the order, lookup and removal of a queue that sorts graphics objects by priority, reading
 * it both by position and by object.
 */
#include "graphics/CValidationQuene.h"

#include "graphics/CGraphicsObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CValidationQueneTest, AscendingPriorityLaterEqualsOnTop) {
    std::vector<CGraphicsObject*> objects;
    for (int i = 0; i < 6; ++i) objects.push_back(new CGraphicsObject(nullptr));
    CValidationQuene queue;
    const int priorities[] = {5, -1, 5, 0, 100, 5};
    for (int i = 0; i < 6; ++i) queue.add(objects[i], priorities[i], 77);
    queue.add(nullptr, 3, 0);  // ignored
    ASSERT_EQ(queue.getSize(), 6);
    // Indices into objects, lowest priority first: -1 (1), 0 (3), the three 5s in the order they
    // were added (0, 2, 5), then 100 (4).
    const int expected[] = {1, 3, 0, 2, 5, 4};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(queue.elementAt(i)->getObject(), objects[expected[i]]) << i;
        EXPECT_EQ(queue.getIndex(objects[expected[i]]), i);
    }
    EXPECT_EQ(queue.find(objects[4])->getPriority(), 100);
    EXPECT_EQ(queue.find(objects[4])->getFlags(), 0);  // flags start at 0 whatever is passed
    EXPECT_FALSE(queue.find(objects[4])->isDrawn());
    EXPECT_EQ(queue.elementAt(6), nullptr);
    EXPECT_EQ(queue.elementAt(-1), nullptr);

    CGraphicsObject absent(nullptr);
    EXPECT_EQ(queue.find(&absent), nullptr);
    EXPECT_EQ(queue.getIndex(&absent), -1);
    // Removing an object that was not added must change nothing, so the size below falls from 6 to
    // 5 through objects[0] alone.
    queue.remove(&absent);
    queue.remove(objects[0]);
    EXPECT_EQ(queue.getSize(), 5);
    // objects[2] stood at 3, behind objects[0], and moves down to close the gap.
    EXPECT_EQ(queue.getIndex(objects[2]), 2);
    queue.removeAll();
    EXPECT_EQ(queue.getSize(), 0);
    queue.add(objects[0], 1, 0);  // the queue's end deletes what is left (LSan)
    // The test owns the objects, removed or still queued; the queue is destroyed after this loop,
    // so its cleanup must not touch them.
    for (CGraphicsObject* object : objects) delete object;
}

}  // namespace
