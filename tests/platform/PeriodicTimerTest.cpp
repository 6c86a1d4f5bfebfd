#include "platform/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

using platform::PeriodicTimer;

namespace {

// A one-time gate: wait() blocks until open().
class Gate {
public:
    void open() { m_promise.set_value(); }
    void wait() { m_future.wait(); }
    // Whether it opens within the time (only a guard against hanging the test run).
    bool opensWithin(std::chrono::seconds limit) { return m_future.wait_for(limit) == std::future_status::ready; }

private:
    std::promise<void> m_promise;
    std::shared_future<void> m_future = m_promise.get_future().share();
};

constexpr uint32_t kHour = 3600u * 1000u;

} // namespace

// Stopping no longer joins the thread: with the thread held on its way out, stop (and the timer's end)
// still return; the thread then ends on what it owns.
TEST(PeriodicTimerTest, StopDoesNotWaitForTheThreadToWakeAndEnd) {
    auto held = std::make_shared<Gate>();
    auto ending = std::make_shared<Gate>();
    auto ended = std::make_shared<Gate>();
    Gate stopped;
    auto timer = std::make_unique<PeriodicTimer>();
    timer->setThreadEndForTesting([=] {
        ending->open();
        held->wait();
        ended->open();
    });
    ASSERT_TRUE(timer->start(kHour, [] {}));
    EXPECT_TRUE(timer->running());
    std::thread stopper([&] {
        timer->stop();
        EXPECT_FALSE(timer->running());
        timer.reset();
        stopped.open();
    });
    ASSERT_TRUE(ending->opensWithin(std::chrono::seconds(30)));
    const bool stopReturned = stopped.opensWithin(std::chrono::seconds(30));
    held->open();
    stopper.join();
    EXPECT_TRUE(stopReturned) << "stop waited for the timer's thread to end";
    EXPECT_TRUE(ended->opensWithin(std::chrono::seconds(30)));
}

// A call under way finishes before stop returns, and none starts after it.
TEST(PeriodicTimerTest, StopWaitsForACallUnderWayAndNoCallStartsAfterIt) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto entered = std::make_shared<Gate>();
    auto release = std::make_shared<Gate>();
    auto ended = std::make_shared<Gate>();
    PeriodicTimer timer;
    timer.setThreadEndForTesting([=] { ended->open(); });
    ASSERT_TRUE(timer.start(1, [=] {
        if (++*calls == 1) {
            entered->open();
            release->wait();
            *finished = true;
        }
    }));
    entered->wait();
    bool finishedAtReturn = false;
    int callsAtReturn = 0;
    std::thread stopper([&] {
        timer.stop();
        finishedAtReturn = *finished;
        callsAtReturn = *calls;
    });
    release->open();
    stopper.join();
    EXPECT_TRUE(finishedAtReturn);
    ASSERT_TRUE(ended->opensWithin(std::chrono::seconds(30)));
    EXPECT_EQ(*calls, callsAtReturn);
    EXPECT_FALSE(timer.running());
}

// Stopped from inside its own call, the timer ends once that call returns; it can be started again.
TEST(PeriodicTimerTest, StoppedFromItsOwnCallEndsAfterItAndStartsAgain) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto ended = std::make_shared<Gate>();
    PeriodicTimer timer;
    timer.setThreadEndForTesting([=] { ended->open(); });
    ASSERT_TRUE(timer.start(1, [&timer, calls] {
        ++*calls;
        timer.stop();
    }));
    ASSERT_TRUE(ended->opensWithin(std::chrono::seconds(30)));
    EXPECT_EQ(*calls, 1);
    EXPECT_FALSE(timer.running());

    auto again = std::make_shared<Gate>();
    auto once = std::make_shared<std::atomic<bool>>(false);
    timer.setThreadEndForTesting(nullptr);
    ASSERT_TRUE(timer.start(1, [=] {
        if (!once->exchange(true)) again->open();
    }));
    EXPECT_FALSE(timer.start(1, [] {}));  // already runs
    EXPECT_TRUE(again->opensWithin(std::chrono::seconds(30)));
    timer.stop();
    EXPECT_FALSE(timer.running());
}

TEST(PeriodicTimerTest, NoPeriodOrNoFunctionDoesNotStart) {
    PeriodicTimer timer;
    EXPECT_FALSE(timer.start(0, [] {}));
    EXPECT_FALSE(timer.start(10, nullptr));
    EXPECT_FALSE(timer.running());
    timer.stop();  // nothing to stop
}
