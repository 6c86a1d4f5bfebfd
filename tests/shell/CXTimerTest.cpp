#include "shell/CXTimer.h"

#include "platform/Clock.h"
#include "shell/CPublicTrash.h"
#include "shell/CTimerNotificator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records every call with the tick it came at, then runs its action.
class Recorder : public CTimerNotificator {
public:
    void onTimer(int id) override {
        calls.push_back({id, platform::Clock::ticks()});
        if (action) action(id);
    }
    struct Call {
        int id;
        uint32_t at;
        bool operator==(const Call& other) const { return id == other.id && at == other.at; }
    };
    std::vector<Call> calls;
    std::function<void(int)> action;
};

using Calls = std::vector<Recorder::Call>;

class CXTimerTest : public ::testing::Test {
protected:
    platform::FakeClock clock{1000};
    CXTimer timer;
};

TEST_F(CXTimerTest, FiresOncePerPassWhenThePeriodHasElapsed) {
    Recorder r;
    timer.add(7, 100, &r);
    timer.domodal();
    clock.advance(99);
    timer.domodal();
    EXPECT_TRUE(r.calls.empty());
    clock.advance(1);
    timer.domodal();
    // Long overdue: one call per pass, the next period measured from the call.
    clock.advance(350);
    timer.tick();
    timer.tick();
    clock.advance(100);
    timer.tick();
    EXPECT_EQ(r.calls, (Calls{{7, 1100}, {7, 1450}, {7, 1550}}));
    EXPECT_EQ(timer.find(7)->getFiringCount(), 3u);
}

TEST_F(CXTimerTest, PeriodZeroFiresEveryPass) {
    Recorder r;
    timer.add(1, 0, &r);
    timer.domodal();
    timer.domodal();
    EXPECT_EQ(r.calls.size(), 2u);
}

TEST_F(CXTimerTest, RemovedTimersStopAtOnceAndGoAtTheNextPass) {
    Recorder a, b;
    timer.add(1, 10, &a);
    timer.add(2, 10, &b);
    // The first callback removes the second timer: it does not fire later in the same pass.
    a.action = [&](int) { timer.remove(2); };
    clock.advance(10);
    timer.domodal();
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(timer.find(2), nullptr);
    EXPECT_EQ(timer.getCount(), 1);
    // Removing itself from inside its own callback is allowed.
    a.action = [&](int id) { timer.remove(id); };
    clock.advance(10);
    timer.domodal();
    clock.advance(10);
    timer.domodal();
    EXPECT_EQ(a.calls.size(), 2u);
    EXPECT_EQ(timer.getCount(), 0);
    timer.remove(99);  // nothing
}

TEST_F(CXTimerTest, TimersAddedInACallbackWaitForTheNextPass) {
    Recorder a, b;
    timer.add(1, 0, &a);
    a.action = [&](int) {
        if (a.calls.size() == 1) timer.add(2, 0, &b);
    };
    timer.domodal();
    EXPECT_TRUE(b.calls.empty());
    timer.domodal();
    EXPECT_EQ(b.calls.size(), 1u);
}

TEST_F(CXTimerTest, PauseResumeKeepsTheTimeLeftAndDisablingStopsPasses) {
    Recorder r;
    timer.add(5, 5000, &r);
    clock.advance(2000);
    CXTimer::enable(false);
    timer.pause();
    clock.advance(3000);
    timer.domodal();
    timer.resume();
    CXTimer::enable(true);
    clock.advance(2999);
    timer.domodal();
    EXPECT_TRUE(r.calls.empty());
    clock.advance(1);
    timer.domodal();
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(CXTimerTest, ResetRestartsThePeriodAndIdsAreCounters) {
    Recorder r;
    int first = CXTimer::newId();
    int second = CXTimer::newId();
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    timer.add(first, 100, &r);
    clock.advance(90);
    timer.reset(first);
    clock.advance(90);
    timer.domodal();
    EXPECT_TRUE(r.calls.empty());
    clock.advance(10);
    timer.domodal();
    EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(CXTimerTest, TheTickCountWrapDoesNotStopTimers) {
    Recorder r;
    clock.set(0xffffff00u);
    timer.add(1, 0x200, &r);
    clock.advance(0x1ff);
    timer.domodal();
    EXPECT_TRUE(r.calls.empty());
    clock.advance(1);
    timer.domodal();
    EXPECT_EQ(r.calls.size(), 1u);
}

// An object that counts its deletions.
class Doomed : public CXObject {
public:
    explicit Doomed(int* deleted) : m_deleted(deleted) {}
    ~Doomed() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST_F(CXTimerTest, PublicTrashDeletesMarkedMembersEveryTenSeconds) {
    int deleted = 0;
    auto* trash = new CPublicTrash(&timer);
    auto* a = new Doomed(&deleted);
    auto* b = new Doomed(&deleted);
    auto* kept = new Doomed(&deleted);
    trash->add(a);
    trash->add(a);
    trash->add(b);
    trash->add(kept);
    EXPECT_EQ(trash->getSize(), 3);
    a->setToDelete();
    b->setToDelete();
    clock.advance(9999);
    timer.domodal();
    EXPECT_EQ(deleted, 0);
    clock.advance(1);
    timer.domodal();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(trash->getSize(), 1);
    // Going, it deletes the members marked for deletion meanwhile, never the others.
    auto* late = new Doomed(&deleted);
    trash->add(late);
    late->setToDelete();
    delete trash;
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(timer.getCount(), 0);
    delete kept;
}

} // namespace
