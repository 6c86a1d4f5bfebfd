/*
 * Checks the order in which first-in-first-out and last-in-first-out queues give back what was
 * pushed, both for CXObject pointers and for void pointers. The drain helper serves both families,
 * and its one pop beyond the pushes shows that an empty queue answers with null. The other tests
 * mix pushes with pops and push far more elements than the starting capacity.
 */
#include "core/CQuene.h"
#include "core/CXQuene.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Pushes every object, then pops until the queue gives null; the popped
// order, with the final null.
template <class Queue, class Element>
std::vector<Element> drain(Queue& queue, const std::vector<Element>& pushed) {
    for (Element e : pushed) queue.push(e);
    std::vector<Element> popped;
    for (std::size_t i = 0; i <= pushed.size(); ++i) popped.push_back(queue.pop());
    return popped;
}

TEST(QueueTest, ObjectQueuesPopInTheirOrderThenNull) {
    CXObject a, b, c;
    CXFifoQuene fifo;
    CXLifoQuene lifo;
    EXPECT_EQ(fifo.getCapacity(), 101);
    const std::vector<CXObject*> pushed = {&a, &b, &c};
    const std::vector<CXObject*> fifoOrder = {&a, &b, &c, nullptr};
    const std::vector<CXObject*> lifoOrder = {&c, &b, &a, nullptr};
    // Naming the base class as the template argument makes drain call push and pop through a base
    // reference, so the order must come from the derived queue's own behaviour.
    EXPECT_EQ(drain<CXQuene>(fifo, pushed), fifoOrder);
    EXPECT_EQ(drain<CXQuene>(lifo, pushed), lifoOrder);
    EXPECT_EQ(fifo.getSize(), 0);
    EXPECT_EQ(lifo.pop(), nullptr);
}

TEST(QueueTest, PointerQueuesPopInTheirOrderThenNull) {
    // The three values are equal on purpose or not, it does not matter: the queues are judged by
    // addresses alone.
    int a = 0, b = 0, c = 0;
    CFifoQuene fifo;
    CLifoQuene lifo;
    EXPECT_EQ(lifo.getCapacity(), 101);
    const std::vector<void*> pushed = {&a, &b, &c};
    const std::vector<void*> fifoOrder = {&a, &b, &c, nullptr};
    const std::vector<void*> lifoOrder = {&c, &b, &a, nullptr};
    EXPECT_EQ(drain<CQuene>(fifo, pushed), fifoOrder);
    EXPECT_EQ(drain<CQuene>(lifo, pushed), lifoOrder);
    EXPECT_EQ(fifo.pop(), nullptr);
}

TEST(QueueTest, InterleavedPushAndPop) {
    CXObject a, b, c;
    CXFifoQuene fifo;
    fifo.push(&a);
    fifo.push(&b);
    EXPECT_EQ(fifo.pop(), &a);
    // Pushed while b still waits, so c must come out after it; the lifo below gives the newer c
    // before the older a.
    fifo.push(&c);
    EXPECT_EQ(fifo.pop(), &b);
    EXPECT_EQ(fifo.pop(), &c);
    EXPECT_EQ(fifo.pop(), nullptr);

    CXLifoQuene lifo;
    lifo.push(&a);
    lifo.push(&b);
    EXPECT_EQ(lifo.pop(), &b);
    lifo.push(&c);
    EXPECT_EQ(lifo.pop(), &c);
    EXPECT_EQ(lifo.pop(), &a);
    EXPECT_EQ(lifo.pop(), nullptr);
}

TEST(QueueTest, ManyElementsPassThroughGrowth) {
    // Sized once and never resized, so the addresses handed to the queue stay valid. 300 exceeds
    // the initial capacity of 101, so the queue must grow while holding elements and keep their
    // order.
    std::vector<CXObject> items(300);
    CXFifoQuene fifo;
    for (CXObject& item : items) fifo.push(&item);
    EXPECT_EQ(fifo.getSize(), 300);
    for (CXObject& item : items) ASSERT_EQ(fifo.pop(), &item);
    EXPECT_EQ(fifo.pop(), nullptr);
}

} // namespace
