/*
 * Checks that a thread can learn the limits of its own stack and tell whether an address lies
 * inside them. look runs on the thread under test and fills a Seen with the bounds and some sample
 * positions; the main thread compares them afterwards, once any other thread has been joined.
 */
#include "platform/StackBounds.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <thread>

using platform::StackBounds;

namespace {

// The stack position a few calls deeper than the caller.
[[gnu::noinline]] uintptr_t deeper(int calls) {
    // The volatile array, read after the inner call, gives each level a real frame and keeps the
    // recursion from becoming a loop; its zero leaves the result as it was.
    volatile char pad[64] = {};
    uintptr_t position = calls > 0 ? deeper(calls - 1) : StackBounds::here();
    return position + pad[0];
}

// What a thread sees of its own stack.
struct Seen {
    StackBounds bounds;
    uintptr_t here = 0;
    uintptr_t local = 0;
    uintptr_t deeper = 0;
};

void look(Seen* seen) {
    int local = 0;
    seen->bounds = StackBounds::ofThisThread();
    seen->here = StackBounds::here();
    seen->local = reinterpret_cast<uintptr_t>(&local);
    // Goes nine frames down, for calls 8 to 0, so the position differs clearly from the one taken
    // here.
    seen->deeper = deeper(8);
}

void* lookFromThread(void* seen) {
    look(static_cast<Seen*>(seen));
    return nullptr;
}

} // namespace

TEST(StackBoundsTest, TheMainThreadsStackHoldsItsFramesAndGrowsDown) {
    Seen seen;
    look(&seen);
    ASSERT_TRUE(seen.bounds.known());
    EXPECT_TRUE(seen.bounds.contains(seen.here));
    EXPECT_TRUE(seen.bounds.contains(seen.deeper));
    EXPECT_LT(seen.deeper, seen.here);
    EXPECT_GE(seen.bounds.size(), 256u * 1024u);
    EXPECT_EQ(seen.bounds.size(), seen.bounds.high() - seen.bounds.low());
    // Asked once: the same answer every time.
    EXPECT_EQ(StackBounds::ofThisThread().low(), seen.bounds.low());
    EXPECT_EQ(StackBounds::ofThisThread().high(), seen.bounds.high());
}

TEST(StackBoundsTest, AThreadSeesItsOwnStackOfTheSizeItWasGiven) {
    constexpr std::size_t kSize = 512 * 1024;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSize), 0);
    Seen seen;
    pthread_t thread;
    // The new thread writes into this function's Seen, so the join has to come before the first
    // read.
    ASSERT_EQ(pthread_create(&thread, &attributes, lookFromThread, &seen), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);

    ASSERT_TRUE(seen.bounds.known());
    EXPECT_TRUE(seen.bounds.contains(seen.here));
    EXPECT_TRUE(seen.bounds.contains(seen.deeper));
    // Leaves 64 KiB of room either way: 448 to 576 KiB passes for the 512 KiB asked for.
    EXPECT_GE(seen.bounds.size(), kSize - 64 * 1024);
    EXPECT_LE(seen.bounds.size(), kSize + 64 * 1024);
    EXPECT_FALSE(StackBounds::ofThisThread().contains(seen.here));
}

TEST(StackBoundsTest, EveryThreadHasBoundsOfItsOwn) {
    Seen first;
    Seen second;
    // The second thread may get the stack memory the first one left, so the two ranges are not
    // compared with each other.
    std::thread([&first] { look(&first); }).join();
    std::thread([&second] { look(&second); }).join();
    ASSERT_TRUE(first.bounds.known());
    ASSERT_TRUE(second.bounds.known());
    EXPECT_TRUE(first.bounds.contains(first.local) || first.bounds.contains(first.here));
    EXPECT_TRUE(second.bounds.contains(second.here));
    EXPECT_FALSE(StackBounds::ofThisThread().contains(first.here));
}

TEST(StackBoundsTest, UnknownBoundsHoldNothing) {
    StackBounds none;
    EXPECT_FALSE(none.known());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_FALSE(none.contains(StackBounds::here()));
}
