// Playing trees of sequenced playables over fake leaves that record what
// happens to them: the three modes, seeking, the queries, the limits on the
// tree's shape and deletion by an observer in the middle of a notification.
#include "media/CMultimediaSequenceCreator.h"
#include "media/CSequencedPlayable.h"
#include "platform/CrtRandom.h"
#include "tests/media/AnimationFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A leaf that plays until told to finish; it writes "<name>+" when started, "<name>-" when stopped.
class FakeLeaf : public CPlayable {
public:
    // The log is borrowed: the pointer is kept and written through at each start and stop, so the
    // vector must outlive the leaf. Here it is a fixture member, while the trees are locals of the
    // test body and go first.
    FakeLeaf(CWindow* window, const char* name, std::vector<std::string>* log) : CPlayable(window), m_log(log) {
        setName(CXString(name));
    }
    // The status and the log entry come before the notification, so an observer that reacts to
    // STARTED already sees the leaf playing, and a leaf started from inside that reaction is
    // logged after this one.
    void play() override {
        m_status = PLAYING;
        m_log->push_back(getName().str() + "+");
        notify(STARTED);
    }
    // Clearing the whole status drops PAUSED together with PLAYING. The notification comes last
    // because an observer may delete the tree, this leaf included, while it is told.
    void stop(bool notifyFinished) override {
        m_status = 0;
        m_log->push_back(getName().str() + "-");
        if (notifyFinished) notify(FINISHED);
    }
    // PAUSED is a bit beside PLAYING, so a paused leaf still counts as playing, and resume clears
    // that one bit without restarting or logging anything.
    void pause() override { m_status |= PAUSED; }
    void resume() override { m_status &= ~PAUSED; }
    void seek(int) override {}
    // The leaf ends by itself.
    void finish() {
        // Unlike stop, this writes no "-" entry. A log of "B+" after A's finish therefore also
        // shows that the sequence did not stop A on its way to B.
        m_status = 0;
        notify(FINISHED);
    }

private:
    std::vector<std::string>* m_log;
};

// Counts the finished notifications of what it watches.
struct FinishCounter : CPlayableObserver {
    int finished = 0;
    bool onPlayableFinished(CPlayable*) override { return ++finished, false; }
};

// Leaves write into the one log and text() reads it, so a test alternates an action on the
// sequence with a check of what that action started or stopped. The window comes from the base
// fixture.
class SequencePlaybackTest : public AnimationFixture {
protected:
    // The new leaf belongs to the caller until a sequence adopts it; a leaf whose adoption is
    // refused has to be freed by the test.
    FakeLeaf* leaf(const char* name) { return new FakeLeaf(&m_window, name, &log); }
    // A sequence of the mode holding new leaves of those names.
    CSequencedPlayable* sequence(int mode, std::initializer_list<const char*> names) {
        auto* made = new CSequencedPlayable(&m_window);
        made->setMode(mode);
        for (const char* name : names) add(made, leaf(name));
        return made;
    }
    static void add(CSequencedPlayable* parent, CPlayable* child) {
        // ASSERT_TRUE returns from the function it stands in, which is why add is void. A refused
        // child ends add alone: the test body goes on with that child missing.
        ASSERT_TRUE(parent->adopt(child, false));
        // Adopting does not count the holder, so the caller does. A child added to two sequences
        // reaches 2 here and falls to 1 when one of them is deleted.
        child->addParent();
    }
    // Gives null when the child at that index is not a leaf, for example a nested sequence. The
    // tests use the result unchecked, so the index must name a leaf.
    FakeLeaf* child(CSequencedPlayable* parent, int i) { return dynamic_cast<FakeLeaf*>(parent->getChild(i)); }
    // Reading empties the log, so each call returns what happened since the call before. Some
    // tests call it without using the result, just to drop earlier entries.
    std::string text() {
        std::string all;
        for (const std::string& entry : log) all += (all.empty() ? "" : " ") + entry;
        log.clear();
        return all;
    }
    std::vector<std::string> log;
};

TEST_F(SequencePlaybackTest, LeavesThatDoNotWaitChainOnlyWhenTheSequenceStarts) {
    std::unique_ptr<CSequencedPlayable> seq(sequence(CSequencedPlayable::SEQUENCE, {"A", "B", "C"}));
    // A still waits, so play stops chaining at A and never reaches B's setting. B starts when A
    // finishes, and by then its wait mode no longer matters.
    child(seq.get(), 1)->setWaitMode(false);
    FinishCounter counter;
    seq->setGenericNotifier(&counter);
    seq->play();
    EXPECT_EQ(text(), "A+");
    child(seq.get(), 0)->finish();
    EXPECT_EQ(text(), "B+");  // B does not wait, but C is not started with it: chaining is play's alone
    child(seq.get(), 1)->finish();
    EXPECT_EQ(text(), "C+");
    EXPECT_EQ(counter.finished, 0);
    child(seq.get(), 2)->finish();
    EXPECT_FALSE(seq->isPlaying());
    EXPECT_EQ(counter.finished, 1);
}

TEST_F(SequencePlaybackTest, LeavesThatNeverWaitAllStartTogether) {
    std::unique_ptr<CSequencedPlayable> seq(sequence(CSequencedPlayable::SEQUENCE, {"A", "B", "C"}));
    // With no leaf waiting, play goes on from each child to the next at once, so one call produces
    // three starts.
    for (int i = 0; i < 3; ++i) child(seq.get(), i)->setWaitMode(false);
    seq->play();
    EXPECT_EQ(text(), "A+ B+ C+");
    EXPECT_TRUE(seq->isPlaying());
}

TEST_F(SequencePlaybackTest, TheFirstParameterCharacterChoosesTheChildAndTheRestGoesDown) {
    std::unique_ptr<CSequencedPlayable> outer(sequence(CSequencedPlayable::PARAMETER, {"X"}));
    CSequencedPlayable* inner = sequence(CSequencedPlayable::PARAMETER, {"Y", "Z"});
    inner->setName(CXString("INNER"));
    add(outer.get(), inner);
    // The outer sequence takes '2', which is index 1 and so the inner one, and hands down "1". The
    // inner one takes '1', index 0, and plays Y with nothing left to pass on.
    outer->setParameter(CXString("21"));
    outer->play();
    EXPECT_EQ(text(), "Y+");
    EXPECT_EQ(inner->getParam(), CXString(""));  // it got "1" and consumed it
    EXPECT_EQ(outer->getCurrent(), 1);
    EXPECT_EQ(inner->getCurrent(), 0);
    // getCurrent answers with an index on its own level, while getPlaying descends through the
    // nested sequence to the leaf.
    EXPECT_EQ(outer->getPlaying(), inner->getChild(0));
}

TEST_F(SequencePlaybackTest, ParameterCharactersSelectByTheirIndex) {
    struct Case {
        const char* parameter;
        int played;          // -1: nothing
        const char* passed;  // what the chosen child receives
    };
    // The characters run '1' to '9' for 0 to 8, 'A' to 'Z' for 9 to 34, then 'a' for 35. The bytes
    // \x80 and \xff are negative where char is signed and must not become an index.
    const Case cases[] = {
        {"1", 0, ""}, {"9", 8, ""}, {"A", 9, ""}, {"Z", 34, ""}, {"a", 35, ""}, {"0", -1, ""},
        {"3xy", 2, "xy"}, {"\x80", -1, ""}, {"\xff", -1, ""}, {"b", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        std::unique_ptr<CSequencedPlayable> seq(new CSequencedPlayable(&m_window));
        seq->setMode(CSequencedPlayable::PARAMETER);
        // With 36 children 'a' selects the last one, index 35, and 'b' finds no child.
        for (int i = 0; i < 36; ++i) add(seq.get(), leaf(std::to_string(i).c_str()));
        seq->setParameter(CXString(c.parameter));
        seq->play();
        if (c.played < 0) {
            EXPECT_EQ(text(), "");
            EXPECT_FALSE(seq->isPlaying());
        } else {
            EXPECT_EQ(text(), std::to_string(c.played) + "+");
            EXPECT_EQ(child(seq.get(), c.played)->getParam(), CXString(c.passed));
        }
    }
}

TEST_F(SequencePlaybackTest, ParameterCharactersOfTheCreatorPlayTheirChild) {
    // The indices sit on both sides of the places where one run of characters ends and the next
    // begins: 8 and 9, 34 and 35.
    for (int index : {0, 8, 9, 34, 35}) {
        SCOPED_TRACE(index);
        const char c = CMultimediaSequenceCreator::getParameter(index);
        EXPECT_EQ(CSequencedPlayable::indexOf(c), index);
    }
    // The round trip above would also pass if both functions were shifted alike, so the characters
    // themselves are pinned down too.
    EXPECT_EQ(CMultimediaSequenceCreator::getParameter(0), '1');
    EXPECT_EQ(CMultimediaSequenceCreator::getParameter(9), 'A');
    EXPECT_EQ(CMultimediaSequenceCreator::getParameter(34), 'Z');
    EXPECT_EQ(CMultimediaSequenceCreator::getParameter(35), 'a');
}

TEST_F(SequencePlaybackTest, SeekingPastEitherEndLeavesNothingPlaying) {
    std::unique_ptr<CSequencedPlayable> seq(sequence(CSequencedPlayable::SEQUENCE, {"A", "B"}));
    seq->play();
    text();
    // The negative positions are commands: -1 goes to the first child, -2 to the last, -3 to the
    // previous and -4 to the next. From A at index 0 there is no previous one, so A is stopped and
    // nothing is current.
    seq->seek(-3);  // before the first
    EXPECT_EQ(text(), "A-");
    EXPECT_EQ(seq->getCurrent(), -1);
    // Going to the last child needs no current one, and as nothing was playing the log holds a
    // start without a stop.
    seq->seek(-2);
    EXPECT_EQ(text(), "B+");
    seq->seek(-4);  // after the last
    EXPECT_EQ(text(), "B-");
    EXPECT_EQ(seq->getCurrent(), -1);
    seq->seek(-1);
    EXPECT_EQ(text(), "A+");
    // Here a next child exists, and the old one is stopped before the new one starts.
    seq->seek(-4);
    EXPECT_EQ(text(), "A- B+");
}

TEST_F(SequencePlaybackTest, AnEmptyRandomSequencePlaysNothing) {
    std::unique_ptr<CSequencedPlayable> empty(new CSequencedPlayable(&m_window));
    empty->setMode(CSequencedPlayable::RANDOM);
    empty->play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(empty->getPlaying(), nullptr);

    // The seed makes the choice repeatable, but the checks ask getCurrent which child was taken
    // instead of relying on a certain one.
    platform::CrtRandom::srand(7);
    std::unique_ptr<CSequencedPlayable> seq(sequence(CSequencedPlayable::RANDOM, {"A", "B", "C"}));
    seq->setParameter(CXString("xy"));
    seq->play();
    ASSERT_GE(seq->getCurrent(), 0);
    EXPECT_EQ(text(), child(seq.get(), seq->getCurrent())->getName().str() + "+");
    // Random mode does not consume a character: the chosen child receives "xy" whole, where
    // parameter mode would pass on "y".
    EXPECT_EQ(child(seq.get(), seq->getCurrent())->getParam(), CXString("xy"));
    FinishCounter counter;
    seq->setGenericNotifier(&counter);
    // A random sequence plays one child for each play, so the end of that child is the end of the
    // sequence.
    child(seq.get(), seq->getCurrent())->finish();
    EXPECT_FALSE(seq->isPlaying());
    EXPECT_EQ(counter.finished, 1);
}

TEST_F(SequencePlaybackTest, TheLastPlayedEventIsFoundThroughNesting) {
    std::unique_ptr<CSequencedPlayable> outer(sequence(CSequencedPlayable::SEQUENCE, {}));
    outer->setName(CXString("OUTER"));
    CSequencedPlayable* inner = sequence(CSequencedPlayable::SEQUENCE, {"LEAF", "OTHER"});
    inner->setName(CXString("INNER"));
    add(outer.get(), inner);
    EXPECT_EQ(outer->getLastPlayedEvent(CXString("")), CXString(""));  // not playing
    outer->play();
    // An empty name asks about the sequence itself. The answer is the name of the leaf at the
    // bottom, not that of the nested sequence between.
    EXPECT_EQ(outer->getLastPlayedEvent(CXString("")), CXString("LEAF"));
    EXPECT_EQ(outer->getLastPlayedEvent(CXString("OUTER")), CXString("LEAF"));
    EXPECT_EQ(outer->getLastPlayedEvent(CXString("INNER")), CXString("LEAF"));
    EXPECT_EQ(outer->getLastPlayedEvent(CXString("NOBODY")), CXString(""));
}

TEST_F(SequencePlaybackTest, GetWalksThePathOfAnEventParameter) {
    std::unique_ptr<CSequencedPlayable> outer(sequence(CSequencedPlayable::PARAMETER, {"X"}));
    CSequencedPlayable* inner = sequence(CSequencedPlayable::PARAMETER, {"Y", "Z"});
    add(outer.get(), inner);
    CSequencedPlayable* plain = sequence(CSequencedPlayable::SEQUENCE, {"P"});
    add(outer.get(), plain);
    outer->addEvent(CXString("DEEP"), CXString("22"));
    outer->addEvent(CXString("HALF"), CXString("2"));
    outer->addEvent(CXString("FIRST"), CXString("3x"));
    outer->addEvent(CXString("OUT"), CXString("9"));
    // The path "22" takes index 1 twice: the inner sequence, then its child Z. With "2" the path
    // ends one level higher, at the inner sequence itself.
    EXPECT_EQ(outer->get(CXString("DEEP")), inner->getChild(1));
    EXPECT_EQ(outer->get(CXString("HALF")), inner);
    EXPECT_EQ(outer->get(CXString("FIRST")), plain->getChild(0));  // a plain sequence goes to its first child
    // Character '9' is index 8 and there are three children, so the walk stays where it is and
    // returns the outer sequence, as it does for an unknown event.
    EXPECT_EQ(outer->get(CXString("OUT")), outer.get());
    EXPECT_EQ(outer->get(CXString("NONE")), outer.get());
}

TEST_F(SequencePlaybackTest, AChildClosingACycleIsRefused) {
    std::unique_ptr<CSequencedPlayable> a(new CSequencedPlayable(&m_window));
    auto* b = new CSequencedPlayable(&m_window);
    auto* c = new CSequencedPlayable(&m_window);
    add(a.get(), b);
    add(b, c);
    // c hangs below b and b below a, so adopting the grandparent, the parent or itself would each
    // close a loop.
    EXPECT_FALSE(c->adopt(a.get(), false));
    EXPECT_FALSE(c->adopt(b, false));
    EXPECT_FALSE(c->adopt(c, false));
    EXPECT_FALSE(b->adopt(nullptr, false));
    EXPECT_EQ(c->getCount(), 0);
    a->play();  // ends: nothing recurses without end
}

TEST_F(SequencePlaybackTest, AChainDeeperThanTheLimitIsCut) {
    std::unique_ptr<CSequencedPlayable> root(new CSequencedPlayable(&m_window));
    CSequencedPlayable* bottom = root.get();
    // The root is the first level, so the count starts at 1 and can be compared with the limit
    // directly.
    int accepted = 1;
    for (int i = 1; i < 100; ++i) {
        auto* next = new CSequencedPlayable(&m_window);
        if (!bottom->adopt(next, false)) {
            // A refused sequence has no holder and is deleted here. The bottom stays the same, so
            // the later rounds are refused as well.
            delete next;
            continue;
        }
        next->addParent();
        bottom = next;
        ++accepted;
    }
    EXPECT_EQ(accepted, CSequencedPlayable::MAX_NESTING);
    std::unique_ptr<FakeLeaf> end(leaf("END"));
    EXPECT_FALSE(bottom->adopt(end.get(), false));  // not even a leaf goes below the deepest level
    root->play();
    EXPECT_EQ(text(), "");
    // Building upward is held to the same limit.
    auto* top = new CSequencedPlayable(&m_window);
    // The root already carries a chain of the full depth, and one more level above it would exceed
    // the limit.
    EXPECT_FALSE(top->adopt(root.get(), false));
    delete top;
}

TEST_F(SequencePlaybackTest, AChildHeldTwiceSurvivesTheFirstHolder) {
    auto* first = new CSequencedPlayable(&m_window);
    std::unique_ptr<CSequencedPlayable> second(new CSequencedPlayable(&m_window));
    CSequencedPlayable* shared = sequence(CSequencedPlayable::SEQUENCE, {"S"});
    add(first, shared);
    add(second.get(), shared);
    delete first;
    EXPECT_EQ(shared->getParentsNo(), 1);
    second->play();
    EXPECT_EQ(text(), "S+");
}

// Deletes the root when it hears the named playable finish.
struct RootDeleter : CPlayableObserver {
    // Cleared after the deletion, which lets the test see that it happened and makes a further
    // notification delete null, which does nothing.
    CPlayable* root = nullptr;
    bool onPlayableFinished(CPlayable*) override {
        delete root;
        root = nullptr;
        return false;
    }
};

TEST_F(SequencePlaybackTest, AnObserverMayDeleteTheTreeWhileItIsTold) {
    auto* seq = sequence(CSequencedPlayable::SEQUENCE, {"A", "B"});
    RootDeleter deleter;
    // The observer takes over the ownership, so the tree is held by a raw pointer: a unique_ptr
    // would delete it a second time.
    deleter.root = seq;
    seq->setGenericNotifier(&deleter);
    seq->play();
    // This only moves the sequence on to B; its observer hears nothing yet, so the tree is still
    // there for the next line.
    child(seq, 0)->finish();
    child(seq, 1)->finish();  // the sequence finishes and is deleted while it tells
    EXPECT_EQ(deleter.root, nullptr);

    auto* stopped = sequence(CSequencedPlayable::SEQUENCE, {"A"});
    deleter.root = stopped;
    stopped->setGenericNotifier(&deleter);
    stopped->play();
    // The second way into the same situation: the notification comes out of stop, not out of a
    // child's end.
    stopped->stop(true);
    EXPECT_EQ(deleter.root, nullptr);
}

TEST_F(SequencePlaybackTest, StoppingWithNotificationTellsFinishedOnce) {
    std::unique_ptr<CSequencedPlayable> seq(sequence(CSequencedPlayable::SEQUENCE, {"A", "B"}));
    FinishCounter counter;
    seq->setGenericNotifier(&counter);
    seq->play();
    seq->stop(true);
    EXPECT_EQ(counter.finished, 1);
    EXPECT_FALSE(seq->isPlaying());
    seq->play();
    child(seq.get(), 0)->finish();
    child(seq.get(), 1)->finish();
    // One notification came from the stop and one from the natural end after the second play.
    EXPECT_EQ(counter.finished, 2);
}

TEST_F(SequencePlaybackTest, PauseAndResumeReachTheCurrentChild) {
    std::unique_ptr<CSequencedPlayable> seq(sequence(CSequencedPlayable::SEQUENCE, {"A", "B"}));
    seq->play();
    seq->pause();
    EXPECT_TRUE(seq->isPaused());
    EXPECT_TRUE(child(seq.get(), 0)->isPaused());
    // The leaf is over, but the paused sequence does not move on. B is therefore not started from
    // this call and has to be picked up later by a step.
    child(seq.get(), 0)->finish();  // ignored while paused
    text();
    seq->resume();
    EXPECT_FALSE(seq->isPaused());
    // The animation manager's step moves on to the next child.
    run(1, 200);
    EXPECT_EQ(text(), "B+");
}

} // namespace
} // namespace tandrel::test
