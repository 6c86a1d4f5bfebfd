/*
 * Drives a minimal playable through its status, events, parameters, parent links and
 * notifications. The playable's play and stop and the observers' callbacks write into one CallLog,
 * so a test reads from it who was called and in what order. A notification goes to the registered
 * observers first and the generic ones after them, and the last answer becomes the result.
 * Playables, observers and parents refer to one another, so several tests destroy one side early,
 * even in the middle of a notification. The log is held by pointer and must outlive whatever
 * writes to it.
 */
#include "graphics/CPlayable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using CallLog = std::vector<std::string>;

// A playable whose pure operations record themselves; seek stores its argument as the position.
class TestPlayable : public CPlayable {
public:
    // The log is borrowed, not owned, which is why each test declares it before its playables and
    // observers.
    explicit TestPlayable(CallLog* log) : CPlayable(nullptr), m_log(log) {}
    using CPlayable::play;
    // The status is recorded at the moment of the call, so the log shows whether it was set before
    // play ran. Overriding this overload would hide the base's play for a named event, and the
    // using-declaration keeps that one callable.
    void play() override { m_log->push_back("play status " + std::to_string(getStatus())); }
    // This only records the call and leaves the status alone, so a status change seen in a test
    // comes from the base class or from setStatus.
    void stop(bool notify) override { m_log->push_back(notify ? "stop notify" : "stop quiet"); }
    void pause() override {}
    void resume() override {}
    // Ten times the argument is stored, so a result can be told apart from the bare argument:
    // previous giving -30 means that seek received -3.
    void seek(int position) override { m_position = position * 10; }
    // Sets the bits directly, without play or pause, so a test can start from a combination it
    // chooses.
    void setStatus(int status) { m_status = status; }
    int volume() const { return m_volume; }
    int panning() const { return m_panning; }
    int frequency() const { return m_frequency; }

private:
    CallLog* m_log;
};

// An observer that records each call with its name and answers as told; it may act while it is told.
class TestObserver : public CPlayableObserver {
public:
    TestObserver(CallLog* log, std::string name, bool answer) : m_log(log), m_name(std::move(name)), m_answer(answer) {}
    bool onPlayableStarted(CPlayable*) override { return record("started"); }
    bool onPlayableTick(CPlayable*) override { return record("tick"); }
    bool onPlayableFinished(CPlayable*) override { return record("finished"); }
    bool onPlayableResumed(CPlayable*) override { return record("resumed"); }
    // Runs after the call has been logged and before the answer is given. An empty function is
    // skipped.
    std::function<void()> action;

private:
    // The answer is read from the member after the action has run, so an action must not destroy
    // the observer it belongs to. It may destroy the playable or another observer.
    bool record(const char* what) {
        m_log->push_back(m_name + " " + what);
        if (action) action();
        return m_answer;
    }
    CallLog* m_log;
    std::string m_name;
    bool m_answer;
};

TEST(CPlayableTest, FreshState) {
    CallLog log;
    TestPlayable playable(&log);
    EXPECT_EQ(playable.getType(), 0);
    EXPECT_EQ(playable.getStatus(), 0);
    EXPECT_FALSE(playable.isPlaying());
    // getPlaying gives the playable itself while it is playing and null otherwise, so here it
    // agrees with isPlaying.
    EXPECT_EQ(playable.getPlaying(), nullptr);
    EXPECT_TRUE(playable.getWaitMode());
    EXPECT_EQ(playable.getMode(), 1);
    EXPECT_EQ(playable.getParentsNo(), 0);
    EXPECT_TRUE(playable.isVisible());
    EXPECT_TRUE(playable.isParent());
    EXPECT_EQ(playable.getFPS(), 10);
    EXPECT_EQ(playable.getNotifiers()->getSize(), 0);
    EXPECT_TRUE(playable.getParam().GetLength() == 0);
    // A playable can itself be told that a playable has finished, and its default answer is false.
    EXPECT_FALSE(playable.onPlayableFinished(&playable));
}

// Bit 1 means playing and bit 2 paused, each read on its own. Status 3 is therefore both, and
// getPlaying still gives the playable then.
TEST(CPlayableTest, StatusBitsAndStepping) {
    CallLog log;
    TestPlayable playable(&log);
    struct StatusCase {
        int status;
        bool playing;
        bool paused;
    };
    for (const StatusCase& c : {StatusCase{0, false, false}, StatusCase{1, true, false}, StatusCase{2, false, true},
                                StatusCase{3, true, true}}) {
        playable.setStatus(c.status);
        EXPECT_EQ(playable.isPlaying(), c.playing) << c.status;
        EXPECT_EQ(playable.isPaused(), c.paused) << c.status;
        EXPECT_EQ(playable.getPlaying(), c.playing ? &playable : nullptr);
    }
    // The results are ten times what seek was given, so previous seeks to -3 and next to -4. These
    // are marker values handed to seek, not steps from the current position.
    EXPECT_EQ(playable.previous(), -30);
    EXPECT_EQ(playable.next(), -40);
}

TEST(CPlayableTest, PlayEvent) {
    CallLog log;
    TestPlayable playable(&log);
    // Starting from paused shows that playing an event sets the whole status: the paused bit is
    // gone by the time play runs.
    playable.setStatus(2);
    playable.addEvent(CXString("Walk"), CXString("A"));
    playable.play(CXString("WALK"));
    // The order matters: the old playback is stopped without notifying, then the status becomes 1,
    // and only then does play run.
    EXPECT_EQ(log, (CallLog{"stop quiet", "play status 1"}));
    EXPECT_STREQ(playable.getParam().c_str(), "A");
    // The name is kept as it was passed to play, not as it was registered with addEvent.
    EXPECT_STREQ(playable.getLastPlayedEvent().c_str(), "WALK");
    // An event without a parameter leaves the current parameter empty and is still recorded.
    playable.play(CXString("RUN"));
    EXPECT_TRUE(playable.getParameter().GetLength() == 0);
    EXPECT_STREQ(playable.getLastPlayedEvent().c_str(), "RUN");
    EXPECT_EQ(playable.getStatus(), 1);
}

// Reading and writing match names differently. A lookup ignores case and takes the first match,
// while a replacement needs the exact spelling and does nothing without it.
TEST(CPlayableTest, EventParameters) {
    CallLog log;
    TestPlayable playable(&log);
    playable.addEvent(CXString("Walk"), CXString("A"));
    playable.addEvent(CXString("walk"), CXString("second"));  // appended; lookups find the first
    EXPECT_STREQ(playable.getParameter(CXString("WALK")).c_str(), "A");
    playable.setParameter(CXString("WALK"), CXString("B"));  // the case differs: nothing changes
    EXPECT_STREQ(playable.getParameter(CXString("walk")).c_str(), "A");
    playable.setParameter(CXString("Walk"), CXString("B"));
    EXPECT_STREQ(playable.getParameter(CXString("walk")).c_str(), "B");
    playable.setParameter(CXString("Jump"), CXString("C"));  // no such pair: none is added
    EXPECT_TRUE(playable.getParameter(CXString("Jump")).GetLength() == 0);
    // Case is ignored through the Windows-1250 table: "\xA5" (A with ogonek) matches "\xB9".
    playable.addEvent(CXString("\xB9"), CXString("ogonek"));
    EXPECT_STREQ(playable.getParameter(CXString("\xA5")).c_str(), "ogonek");
    // With a single argument this sets the current parameter and not a named pair. It is the same
    // value that playing an event fills in.
    playable.setParameter(CXString("current"));
    EXPECT_STREQ(playable.getParam().c_str(), "current");
}

// One notification code and the callback it should lead to.
struct NotifyCase {
    int code;
    const char* call;  // null: nobody is called
};

TEST(CPlayableTest, NotifyCodesAndResult) {
    CallLog log;
    TestPlayable playable(&log);
    // True is the starting value of the result, so it also stands when no observer is registered
    // or the code is unknown.
    EXPECT_TRUE(playable.notify(1));  // nobody told: true
    TestObserver first(&log, "first", true);
    TestObserver last(&log, "last", false);
    playable.addNotifier(&first);
    playable.addNotifier(&last);
    // A second registration of the same observer is ignored. Otherwise "first" would appear twice
    // in each log below.
    playable.addNotifier(&first);  // once
    // Codes 1 to 4 each lead to one callback. 7 and 0 lead to none, although observers are
    // registered.
    const NotifyCase cases[] = {{1, "started"}, {2, "tick"}, {3, "finished"}, {4, "resumed"}, {7, nullptr}, {0, nullptr}};
    for (const NotifyCase& c : cases) {
        log.clear();
        const bool result = playable.notify(c.code);
        if (c.call == nullptr) {
            EXPECT_TRUE(log.empty()) << c.code;
            EXPECT_TRUE(result) << c.code;  // nobody answered
        } else {
            EXPECT_EQ(log, (CallLog{std::string("first ") + c.call, std::string("last ") + c.call})) << c.code;
            // "first" answers true and "last" false, so a false result rules out that one true
            // answer is enough. The generic case below ends in true despite the false in between,
            // so the answers are not combined by "and" either.
            EXPECT_FALSE(result) << c.code;  // the last observer's answer
        }
    }
    // The generic notifier is told last and answers last.
    TestObserver generic(&log, "generic", true);
    playable.setGenericNotifier(&generic);
    log.clear();
    EXPECT_TRUE(playable.notify(3));
    EXPECT_EQ(log, (CallLog{"first finished", "last finished", "generic finished"}));
}

TEST(CPlayableTest, Registration) {
    CallLog log;
    TestPlayable playable(&log);
    TestObserver a(&log, "a", true), b(&log, "b", true), c(&log, "c", true);
    playable.addNotifier(&a);
    playable.addNotifier(&b);
    playable.addNotifier(&c);
    playable.removeNotifier(&b);
    playable.removeNotifier(&b);  // absent: nothing
    EXPECT_EQ(playable.getNotifiers()->getSize(), 2);
    // Replaces the list, here a and c, with this single observer, whereas addNotifier appends.
    playable.setNotifier(&b);
    ASSERT_EQ(playable.getNotifiers()->getSize(), 1);
    EXPECT_EQ(playable.getNotifiers()->at(0), &b);
    playable.clearNotifiers();
    EXPECT_EQ(playable.getNotifiers()->getSize(), 0);
    EXPECT_TRUE(playable.notify(1));
    EXPECT_TRUE(log.empty());
}

// A notification walks over the observers registered when it began. Additions and removals made by
// a callback change the list at once but not the walk under way.
TEST(CPlayableTest, ChangesDuringANotificationCountFromTheNextOne) {
    CallLog log;
    TestPlayable playable(&log);
    TestObserver a(&log, "a", true), b(&log, "b", true), c(&log, "c", true);
    playable.addNotifier(&a);
    playable.addNotifier(&b);
    // a takes itself and b out and brings c in: b is still told this time, c is not.
    a.action = [&] {
        playable.removeNotifier(&a);
        playable.removeNotifier(&b);
        playable.addNotifier(&c);
    };
    playable.notify(3);
    EXPECT_EQ(log, (CallLog{"a finished", "b finished"}));
    log.clear();
    playable.notify(3);
    EXPECT_EQ(log, CallLog{"c finished"});
}

// Removal and destruction differ here: an observer taken out during the walk is still told, but a
// destroyed one cannot be, so the walk has to notice that it is gone.
TEST(CPlayableTest, ObserverDestroyedDuringANotificationIsPassedOver) {
    CallLog log;
    TestPlayable playable(&log);
    TestObserver a(&log, "a", true);
    auto* doomed = new TestObserver(&log, "doomed", false);
    TestObserver c(&log, "c", true);
    playable.addNotifier(&a);
    playable.addNotifier(doomed);
    playable.addNotifier(&c);
    // The same observer is now in the list and in the generic slot, so its destruction has to
    // clear both places.
    playable.setGenericNotifier(doomed);
    a.action = [&] {
        delete doomed;
        // The action runs again in the second notification. With the pointer at null, that delete
        // does nothing.
        doomed = nullptr;
    };
    // The result is c's true. Had "doomed" been asked, its false would have been the last answer,
    // since the generic slot comes after the list.
    EXPECT_TRUE(playable.notify(2));
    EXPECT_EQ(log, (CallLog{"a tick", "c tick"}));
    EXPECT_EQ(playable.getNotifiers()->getSize(), 2);  // it left the list and the generic slot
    log.clear();
    EXPECT_TRUE(playable.notify(2));
    EXPECT_EQ(log, (CallLog{"a tick", "c tick"}));
}

TEST(CPlayableTest, PlayableDestroyedDuringItsNotification) {
    CallLog log;
    auto* playable = new TestPlayable(&log);
    TestObserver a(&log, "a", true), b(&log, "b", true);
    playable->addNotifier(&a);
    playable->addNotifier(&b);
    // The playable is destroyed while its own notify is still running. From here on notify may not
    // touch its members, and b, though registered, is not told.
    a.action = [&] { delete playable; };
    playable->notify(1);  // the walk ends with the playable
    EXPECT_EQ(log, CallLog{"a started"});
}

TEST(CPlayableTest, EitherSideMayGoFirst) {
    CallLog log;
    {
        TestPlayable playable(&log);
        {
            // The observer is the first to go here. Its destructor must take it out of both the
            // list and the generic slot, as the checks after the block show.
            TestObserver brief(&log, "brief", true);
            playable.addNotifier(&brief);
            playable.setGenericNotifier(&brief);
        }
        EXPECT_EQ(playable.getNotifiers()->getSize(), 0);
        EXPECT_TRUE(playable.notify(1));
        EXPECT_TRUE(log.empty());
    }
    // Declared outside the block, this observer outlives the playable and is destroyed at the end
    // of the test, when it must no longer try to leave the playable's list.
    TestObserver survivor(&log, "survivor", true);
    {
        TestPlayable playable(&log);
        playable.addNotifier(&survivor);
        playable.setGenericNotifier(&survivor);
    }
    // The survivor forgot the playable: its end reaches nothing (ASan).
}

// A playable several trees share keeps one extra observer per tree; the tree that plays it picks its own,
// and one that goes leaves the list (and the pick) without touching the others.
TEST(CPlayableTest, ExtraObserversOfASharedPlayable) {
    CallLog log;
    TestPlayable playable(&log);
    TestObserver registered(&log, "registered", true), first(&log, "first", true), second(&log, "second", true);
    playable.addNotifier(&registered);
    playable.addGenericNotifier(&first);
    playable.addGenericNotifier(&second);
    playable.addGenericNotifier(&first);  // once
    struct Case {
        TestObserver* preferred;
        CallLog told;
    };
    // Not added to the playable, this one serves to prefer an observer that is not in the extra
    // list.
    TestObserver stranger(&log, "stranger", true);
    const Case cases[] = {
        {nullptr, {"registered finished", "first finished", "second finished"}},
        {&second, {"registered finished", "second finished"}},
        {&first, {"registered finished", "first finished"}},
        {&stranger, {"registered finished", "first finished", "second finished"}},  // not among them: all
    };
    for (const Case& c : cases) {
        // A preference narrows only the extra observers. The registered one is told in each case.
        playable.preferGenericNotifier(c.preferred);
        log.clear();
        playable.notify(3);
        EXPECT_EQ(log, c.told) << (c.preferred != nullptr ? c.preferred : &registered);
    }
    // The preference is still the stranger, which is not in the list, so the first extra observer
    // is given instead.
    EXPECT_EQ(playable.getGenericNotifier(), &first);
    {
        TestObserver brief(&log, "brief", true);
        playable.addGenericNotifier(&brief);
        // The pick ends together with the observer it names. A pointer left behind here would be
        // used by the next notification.
        playable.preferGenericNotifier(&brief);
        EXPECT_EQ(playable.getGenericNotifier(), &brief);
    }
    // The preferred one went: the others are told again.
    log.clear();
    playable.notify(1);
    EXPECT_EQ(log, (CallLog{"registered started", "first started", "second started"}));
    // setGenericNotifier leaves a single one.
    playable.setGenericNotifier(&second);
    log.clear();
    playable.notify(1);
    EXPECT_EQ(log, (CallLog{"registered started", "second started"}));
}

// isParent is true exactly while no parent is set, so it serves to see whether a link exists.
TEST(CPlayableTest, ParentLinks) {
    CallLog log;
    TestPlayable child(&log);
    auto* parent = new TestPlayable(&log);
    child.setParent(parent);
    EXPECT_FALSE(child.isParent());
    // The child holds only a pointer to its parent, so the parent's destructor has to reset it, or
    // the child would go on pointing to freed memory.
    delete parent;  // the child forgets it
    EXPECT_TRUE(child.isParent());
    TestPlayable other(&log);
    child.setParent(&other);
    child.setParent(nullptr);
    EXPECT_TRUE(child.isParent());
    {
        // The opposite order: the child goes first and must be dropped from the parent's side,
        // because the parent's own end would otherwise write into it.
        TestPlayable shortLived(&log);
        shortLived.setParent(&other);
    }
    // other's end reaches nothing of shortLived (ASan).
}

TEST(CPlayableTest, Settings) {
    CallLog log;
    TestPlayable playable(&log);
    // The values are stored as given, the negative volume included, and are read back through the
    // test class's accessors for the fields.
    playable.setVolume(-2500);
    playable.setPanning(300);
    playable.setFrequency(22050);
    EXPECT_EQ(playable.volume(), -2500);
    EXPECT_EQ(playable.panning(), 300);
    EXPECT_EQ(playable.frequency(), 22050);
    playable.hide();
    EXPECT_FALSE(playable.isVisible());
    playable.show();
    EXPECT_TRUE(playable.isVisible());
    // This is a plain count of parents, 2 - 1 = 1 here, and it moves without any setParent call.
    playable.addParent();
    playable.addParent();
    playable.subParent();
    EXPECT_EQ(playable.getParentsNo(), 1);
    playable.setName(CXString("ANIM"));
    EXPECT_STREQ(playable.getName().c_str(), "ANIM");
    playable.setMode(3);
    playable.setWaitMode(false);
    EXPECT_EQ(playable.getMode(), 3);
    EXPECT_FALSE(playable.getWaitMode());
}

}  // namespace
