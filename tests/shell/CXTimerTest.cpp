#include "shell/CXTimer.h"

#include "platform/Clock.h"
#include "shell/CPublicTrash.h"
#include "shell/CTimerNotificator.h"
#include "shell/CUnit6.h"
#include "shell/CUnitScene.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// A scene unit that records its timer calls.
class TimedUnit : public CUnit6 {
public:
    TimedUnit() : CUnit6(nullptr, CXString("Default")) {}
    void onTimer(int id) override { calls.push_back(id); }
    std::vector<int> calls;
};

// A scene that starts no music.
class QuietScene : public CUnitScene {
public:
    bool shouldMusicBeStarted() override { return false; }
    CXString getMusicFilename() override { return CXString(); }
};

TEST_F(CXTimerTest, AUnitTimerOnlyWhileActiveWaitsForAnActiveUpdatedUnitButKeepsCounting) {
    TimedUnit unit;
    QuietScene scene;
    timer.add(1, 100, &unit, true);
    timer.add(2, 100, &unit, false);
    clock.advance(100);
    timer.domodal();  // not attached: only the unconditional timer calls
    unit.initialize(&scene, nullptr);
    clock.advance(100);
    timer.domodal();  // attached, not yet updated
    EXPECT_EQ(unit.calls, (std::vector<int>{2, 2}));
    EXPECT_EQ(timer.find(1)->getFiringCount(), 2u);
    EXPECT_TRUE(timer.find(1)->isOnlyWhileActive());
    unit.onInitialUpdate();
    clock.advance(99);
    timer.domodal();  // the period still counts from the last silent firing
    clock.advance(1);
    timer.domodal();
    EXPECT_EQ(unit.calls, (std::vector<int>{2, 2, 1, 2}));
}

// A headless window that records its own timer calls.
class TimedWindow : public CWindow {
public:
    TimedWindow() : CWindow(nullptr, CXString()) {}
    int OnTimer(int id) override {
        calls.push_back(id);
        return 0;
    }
    std::vector<int> calls;
};

TEST_F(CXTimerTest, WindowTimersCallOnTimerAndUnitTimersGoThroughTheWindow) {
    TimedWindow window;
    window.OnCreate();  // its own 1 ms timer, id 0
    window.SetTimer(5, 20, nullptr, true);
    TimedUnit unit;
    window.SetTimer(6, 20, &unit, false);
    clock.advance(20);
    window.Tick();
    EXPECT_EQ(window.calls, (std::vector<int>{0, 5}));
    EXPECT_EQ(unit.calls, (std::vector<int>{6}));
    window.KillTimer(5);
    unit.killTimer(6);  // a unit without a window has none to ask: nothing
    unit.setTimer(7, 0, false);
    clock.advance(20);
    window.Tick();
    EXPECT_EQ(window.calls, (std::vector<int>{0, 5, 0}));
    EXPECT_EQ(unit.calls, (std::vector<int>{6, 6}));
}

TEST_F(CXTimerTest, ATargetThatGoesTakesItsTimersWithIt) {
    Recorder kept;
    auto gone = std::make_unique<Recorder>();
    auto unit = std::make_unique<TimedUnit>();
    CXTimer other;
    timer.add(1, 0, gone.get());
    timer.add(2, 0, &kept);
    other.add(3, 0, gone.get());
    timer.add(4, 0, unit.get(), false);
    timer.add(5, 0, unit.get(), false);
    // Going in the middle of a pass, the first target must not be called later in it.
    kept.action = [&](int) { gone.reset(); unit.reset(); };
    timer.domodal();
    EXPECT_EQ(timer.getCount(), 1);
    EXPECT_EQ(other.getCount(), 0);
    timer.domodal();
    other.domodal();
    EXPECT_EQ(kept.calls.size(), 2u);
    kept.action = nullptr;
    // Removed by its owner first, a target leaves nothing for its destructor to do.
    {
        Recorder brief;
        timer.add(8, 0, &brief);
        timer.remove(8);
    }
    timer.domodal();
    EXPECT_EQ(timer.getCount(), 1);
}

TEST_F(CXTimerTest, ATimerAcrossTheWrapKeepsItsPeriodAfterPauseAndResume) {
    Recorder r;
    clock.set(0xfffff000u);
    timer.add(1, 0x2000, &r);
    clock.advance(0x800);
    CXTimer::enable(false);
    timer.pause();
    clock.advance(0x10000);  // the pause spans the wrap
    timer.resume();
    CXTimer::enable(true);
    clock.advance(0x17ff);
    timer.domodal();
    EXPECT_TRUE(r.calls.empty());
    clock.advance(1);
    timer.domodal();
    EXPECT_EQ(r.calls.size(), 1u);
}

} // namespace
