/*
 * Drives animations on a fake clock and checks which frames they show and which notices their
 * observers hear. Most playback tests build frames and events with the fixture's helpers, attach a
 * recorder, start the animation and then call run(), which advances the clock and lets the manager
 * step whatever is playing. Play tells its first tick and the start notice before it returns, so
 * an observer has to be attached beforehand to hear them. The later tests cover copying,
 * positions, editing of frames and events, and reloading after a flush.
 */
#include "media/CAnimo6.h"
#include "tests/media/AnimationFixture.h"

#include <memory>

using namespace tandrel::test;

using AnimationPlaybackTest = AnimationFixture;

namespace {

// How one event is set up and what a run of manager steps shows and tells.
struct PlayCase {
    const char* what;
    int frames;
    // Loop bounds are positions in the event's frame list, both inclusive; 0 and 0 mean no loop.
    // The count is the total number of passes, so 2 over 1..3 shows 1 2 3 1 2 3, and 0 repeats
    // without end unless a flag such as LOOP_WHILE_SOUND changes that.
    int loopStart, loopEnd, loopCount;
    uint32_t eventFlags;
    uint32_t animoFlags;
    // Manager passes of 67 ms made after Play. A finished animation adds nothing, so this may be
    // larger than the number of notices.
    int steps;
    const char* heard;   // what the observer hears from Play through the steps
    bool playingAfter;
};

} // namespace

TEST_F(AnimationPlaybackTest, StepTablesOnTheFakeClock) {
    // Play shows the first frame before it tells the start, hence "T0 S" at the front of every
    // row. Ping-pong does not repeat the frame it turns on: 3 is followed by 2, and 1 by 2. The
    // chained row has one event and nowhere to go, so it stays on frame 2 and keeps ticking
    // without an "F".
    const PlayCase cases[] = {
        {"no loop: the step after the last frame finishes", 4, 0, 0, 0, 0, 0, 5, "T0 S T1 T2 T3 F", false},
        {"loop 1..3 twice, then on to position 4", 6, 1, 3, 2, 0, 0, 8, "T0 S T1 T2 T3 T1 T2 T3 F T4", false},
        {"loop count 0 loops for ever", 6, 1, 3, 0, 0, 0, 9, "T0 S T1 T2 T3 T1 T2 T3 T1 T2 T3", true},
        {"ping-pong turns at both ends of the loop", 6, 1, 3, 0, _annEventInfo3::PING_PONG, 0, 9,
         "T0 S T1 T2 T3 T2 T1 T2 T3 T2 T1", true},
        {"chained, at the end of the last event the last position repeats", 3, 0, 0, 0, 0, CAnimo::CHAIN_EVENTS, 6,
         "T0 S T1 T2 T2 T2 T2 T2", true},
        {"loop while the sound plays: without a sound it goes on after the loop and finishes", 4, 1, 2, 0,
         _annEventInfo3::LOOP_WHILE_SOUND, 0, 5, "T0 S T1 T2 T3 F", false},
        {"loop while the sound plays, chained: the end of the last event finishes", 4, 1, 2, 0,
         _annEventInfo3::LOOP_WHILE_SOUND, CAnimo::CHAIN_EVENTS, 6, "T0 S T1 T2 T3 F", false},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CAnimo> animo(frames(c.frames));
        // The event shows frames 0 to n - 1 in order, so the frame numbers in the expected text
        // are also positions and can be compared directly with the loop bounds.
        std::vector<uint16_t> list;
        for (int i = 0; i < c.frames; ++i) list.push_back(static_cast<uint16_t>(i));
        addEvent(*animo, "walk", list, c.loopStart, c.loopEnd, c.loopCount, c.eventFlags);
        animo->SetAnimoFlags(c.animoFlags);
        AnimationRecorder recorder;
        animo->addNotifier(&recorder);
        animo->Play("walk", 0, 0);
        // 67 ms is just above the 66 ms step time at 15 frames per second, so a step is due on
        // each pass.
        run(c.steps, 67);
        EXPECT_EQ(recorder.text(), c.heard);
        EXPECT_EQ(animo->IsPlaying(), c.playingAfter);
    }
}

TEST_F(AnimationPlaybackTest, FifteenFramesPerSecondStepsEverySixtySixMilliseconds) {
    std::unique_ptr<CAnimo> animo(frames(4));
    addEvent(*animo, "a", {0, 1, 2, 3});
    animo->Play(0, 0, 0);
    // 1000 / 15 is 66.67, cut to 66: at 65 ms nothing may move, and one more millisecond makes the
    // step due.
    m_clock.advance(65);
    manager()->domodal();
    EXPECT_EQ(animo->Current(), 0);
    m_clock.advance(1);
    manager()->domodal();
    EXPECT_EQ(animo->Current(), 1);
    // At most one step per pass, however late the pass comes.
    m_clock.advance(1000);
    manager()->domodal();
    EXPECT_EQ(animo->Current(), 2);
    // The first pass shows frame 3, the second finds no position after it and finishes.
    run(2, 66);
    EXPECT_FALSE(animo->IsPlaying());
    EXPECT_EQ(animo->Current(), 3);  // the last frame stays shown
}

TEST_F(AnimationPlaybackTest, ChainingGoesOnWithTheNextEventThatHasFrames) {
    std::unique_ptr<CAnimo> animo(frames(5));
    addEvent(*animo, "first", {0, 1});
    addEvent(*animo, "second", {3, 4});
    animo->SetAnimoFlags(CAnimo::CHAIN_EVENTS);
    AnimationRecorder recorder;
    animo->addNotifier(&recorder);
    animo->Play(0, 0, 0);
    run(5, 67);
    // Ticks carry frame numbers, not positions: T3 is position 0 of the second event, and frame 2
    // belongs to neither event. The move from T1 to T3 takes one ordinary step and tells no
    // finish.
    EXPECT_EQ(recorder.text(), "T0 S T1 T3 T4 T4 T4");
    EXPECT_EQ(animo->GetCurrentEvent(), 1);
    EXPECT_TRUE(animo->IsPlaying());
}

TEST_F(AnimationPlaybackTest, ReverseMakesTheTwinOnceAndPlaysItBackwards) {
    std::unique_ptr<CAnimo> animo(frames(4));
    // In a list of four, the region 1..2 mirrors onto itself (3 - 2 = 1 and 3 - 1 = 2), so the
    // twin's loop has the same bounds and covers frames 2 and 1.
    addEvent(*animo, "walk", {0, 1, 2, 3}, 1, 2, 1);
    AnimationRecorder recorder;
    animo->addNotifier(&recorder);
    animo->playReverse("walk", 0);
    ASSERT_EQ(animo->GetNOE(), 2);
    EXPECT_EQ(std::string(animo->GetEventName(1).c_str()), "walk_reverse");
    const _annEventInfo3* twin = animo->GetEventInfo(1);
    EXPECT_EQ(twin->frames, (std::vector<uint16_t>{3, 2, 1, 0}));
    EXPECT_EQ(twin->loopStart, 1);
    EXPECT_EQ(twin->loopEnd, 2);
    EXPECT_EQ(twin->loopCount, 1);
    run(4, 67);
    // The twin's single loop pass is T2 T1. Leaving the loop tells "F" before the tick of the
    // frame that follows it.
    EXPECT_EQ(recorder.text(), "T3 S T2 T1 F T0");
    // Asked again, the twin is found, not made again; a twin's own name plays it.
    animo->playReverse("walk", 0);
    animo->playReverse("WALK_reverse", -1);
    EXPECT_EQ(animo->GetNOE(), 2);
}

TEST_F(AnimationPlaybackTest, ReverseOfALongNameEndsAndFindsTheTwinAsStored) {
    std::unique_ptr<CAnimo> animo(frames(2));
    const char* longName = "a_rather_long_event_name_of_";  // 28 characters: the twin's name is cut to 31
    addEvent(*animo, longName, {0, 1});
    animo->playReverse(longName, 0);
    ASSERT_EQ(animo->GetNOE(), 2);
    // 28 characters plus the 8 of "_reverse" make 36; the stored name keeps 31 and so ends in
    // "_re".
    EXPECT_EQ(animo->GetEventName(1).GetLength(), 31);
    EXPECT_TRUE(animo->IsPlaying());
    EXPECT_EQ(animo->GetCurrentEvent(), 1);
    animo->Stop();
    animo->playReverse(longName, 0);
    // A search for the uncut 36 characters would never match the stored name, and a third event
    // would appear here.
    EXPECT_EQ(animo->GetNOE(), 2);
    EXPECT_EQ(animo->GetCurrentEvent(), 1);
}

TEST_F(AnimationPlaybackTest, BackwardsWithoutALoopFinishesBeforeTheFirstPosition) {
    std::unique_ptr<CAnimo> animo(frames(3));
    addEvent(*animo, "a", {0, 1, 2});
    AnimationRecorder recorder;
    animo->addNotifier(&recorder);
    // The second argument is the starting position. Position 2 is the last one, which leaves two
    // steps backwards before the finish.
    animo->Play(0, 2, 0);
    animo->SetDirection(1);
    run(3, 67);
    EXPECT_EQ(recorder.text(), "T2 S T1 T0 F");
}

TEST_F(AnimationPlaybackTest, StopPauseAndResume) {
    std::unique_ptr<CAnimo> animo(frames(5));
    addEvent(*animo, "a", {0, 1, 2, 3, 4});
    AnimationRecorder recorder;
    animo->addNotifier(&recorder);
    animo->Pause();  // stopped: nothing
    EXPECT_EQ(animo->GetStatus(), ASTATUS_STOPPED);
    animo->Play(0, 0, 0);
    run(1, 67);
    animo->Pause();
    EXPECT_EQ(animo->GetStatus(), ASTATUS_PAUSED);
    EXPECT_TRUE(animo->isPaused());
    // Time passes while paused, yet the frame stays at 1, and the first pass after Resume moves on
    // by one frame instead of catching up.
    run(3, 67);
    EXPECT_EQ(animo->Current(), 1);
    animo->Resume();
    run(1, 67);
    EXPECT_EQ(animo->Current(), 2);
    animo->Stop();
    animo->Stop();
    run(2, 67);
    EXPECT_EQ(recorder.text(), "T0 S T1 T2");  // resume, pause and stop tell nobody
    animo->stop(true);  // stopped already: still tells finished
    EXPECT_EQ(recorder.heard.back(), "F");
    // Continue plays on at the event's rate without a start notice.
    animo->GetEventInfo(0)->fps = 0;
    animo->Continue();
    // The event's rate was set to 0 above, and Continue takes that as 15 frames per second.
    EXPECT_EQ(animo->getFPS(), 15);
    // No manager pass has run since Continue, so Continue itself moved from frame 2 to 3 and told
    // the tick.
    EXPECT_EQ(animo->Current(), 3);
    EXPECT_TRUE(animo->IsPlaying());
    EXPECT_EQ(recorder.heard.back(), "T3");
}

TEST_F(AnimationPlaybackTest, AStartIsRefusedWhileANoRestartEventPlays) {
    std::unique_ptr<CAnimo> animo(frames(3));
    addEvent(*animo, "locked", {0, 1}, 0, 0, 0, _annEventInfo3::NO_RESTART);
    addEvent(*animo, "other", {2});
    animo->Play(0, 0, 0);
    // Refused because "locked" is still playing; after Stop the same call is accepted.
    animo->Play(1, 0, 0);
    EXPECT_EQ(animo->GetCurrentEvent(), 0);
    animo->Stop();
    animo->Play(1, 0, 0);
    EXPECT_EQ(animo->GetCurrentEvent(), 1);
    // Refused outright: no event, an event out of range or without frames, an unknown name.
    AnimationRecorder recorder;
    // Attached after the accepted starts, so the empty list at the end covers just Stop and the
    // three refused calls.
    animo->addNotifier(&recorder);
    animo->Stop();
    addEvent(*animo, "empty", {});
    animo->Play(2, 0, 0);
    animo->Play(9, 0, 0);
    animo->Play("nothing", 0, 0);
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(AnimationPlaybackTest, TheManagerStepsOnlyWhatIsStillRegisteredAndSurvivesDeletionInANotice) {
    // An observer that deletes the animation it hears from, at its first tick after the start.
    struct Deleter : CPlayableObserver {
        CAnimo* victim = nullptr;
        // The tick for the starting frame comes before the start notice. Without this flag the
        // deletion would happen inside Play instead of inside a manager pass.
        bool started = false;
        bool onPlayableStarted(CPlayable*) override { return started = true, false; }
        bool onPlayableTick(CPlayable*) override {
            if (started && victim != nullptr) {
                CAnimo* going = victim;
                // Cleared before the delete, so a notice arriving during or after the destruction
                // cannot delete the animation a second time.
                victim = nullptr;
                delete going;
            }
            return false;
        }
    };
    // A plain pointer, because the observer deletes this animation; a unique_ptr would free it
    // again at the end of the test.
    CAnimo* first = frames(3);
    addEvent(*first, "a", {0, 1, 2});
    std::unique_ptr<CAnimo> second(frames(3));
    addEvent(*second, "a", {0, 1, 2});
    Deleter deleter;
    deleter.victim = first;
    first->addNotifier(&deleter);
    first->Play(0, 0, 0);
    second->Play(0, 0, 0);
    EXPECT_EQ(manager()->getCount(), 2);
    run(1, 67);
    EXPECT_EQ(manager()->getCount(), 1);
    // The second animation still gets its step in the pass during which the first one was deleted.
    EXPECT_EQ(second->Current(), 1);
}

TEST_F(AnimationPlaybackTest, ACopySharesFramesAndOutlivesItsSource) {
    auto* source = new CAnimo6(&m_window);
    addFrame(*source, 3, 2, 500);
    addFrame(*source, 3, 2, 600);
    addEvent(*source, "a", {0, 1});
    source->SetEventFrame(0, 1);
    std::unique_ptr<CAnimo6> copy(static_cast<CAnimo6*>(static_cast<CGraphicsObject*>(source->clone())));
    // The same pointer on both sides: the frames are shared, not duplicated. The current position
    // is carried over too, as the next check shows.
    EXPECT_EQ(copy->GetFrame(0), source->GetFrame(0));
    EXPECT_EQ(copy->Current(), 1);
    copy->Flush();
    EXPECT_EQ(source->GetNOF(), 2);  // flushing a copy keeps the source's frames
    std::unique_ptr<CAnimo6> second(new CAnimo6(*source));
    delete source;
    ASSERT_EQ(second->GetNOF(), 2);
    second->Play(0, 0, 0);
    run(1, 67);
    // GetFrame(-1) gives the frame being shown. After one step that is frame 1, filled from 600
    // upwards, so its first pixel proves the data outlived the source.
    const auto* pixels = reinterpret_cast<const uint16_t*>(second->GetFrame(-1)->GetDataPtr());
    EXPECT_EQ(pixels[0], 600);
}

TEST_F(AnimationPlaybackTest, PositionsFollowFrameOffsetsAndTheGlobalPosition) {
    std::unique_ptr<CAnimo> animo(frames(2));
    addEvent(*animo, "a", {0, 1});
    animo->GetFrameInfo(0, 1)->offsetX = 5;
    animo->SetPosition(10, 20);
    animo->SetGlobalPosition(100, 200);
    animo->SetEventFrame(0, 1);
    // x is 10 + 5 + 100: own position, frame offset and global position; y is 20 + 0 + 200. The
    // box adds the 2 x 2 frame size to that corner.
    EXPECT_EQ(animo->GetPosition(), CXPoint(115, 220));
    const CXRect box = animo->GetBoundingBox();
    EXPECT_EQ(box, CXRect(115, 220, 117, 222));
    animo->Move(1, 1);
    EXPECT_EQ(animo->GetGlobalPosition(), CXPoint(101, 201));
    animo->SetFrame(0);  // the frame position alone
    // Frame 0 has no offset, so x drops the 5 and becomes 10 + 101; y is 20 + 201.
    EXPECT_EQ(animo->GetPosition(), CXPoint(111, 221));
}

TEST_F(AnimationPlaybackTest, QueriesAndEditing) {
    std::unique_ptr<CAnimo> animo(frames(6));
    addEvent(*animo, "Stand", {0, 1, 2});
    addEvent(*animo, "Walk", {3, 4, 2, 1});
    animo->GetFrameInfo(1, 0)->name = CXString("Step");
    // The default text "Default" is replaced by one built from the number asked for, while another
    // default comes back unchanged.
    EXPECT_EQ(std::string(animo->GetName(0, 3, CXString("Default")).c_str()), "Frame 3");
    EXPECT_EQ(std::string(animo->GetName(0, 3, CXString("x")).c_str()), "x");
    // Despite its name this looks up an event, ignoring case. An unknown name gives 0, the same as
    // the first event, whereas GetEventNo gives -1.
    EXPECT_EQ(animo->getFrameNo(CXString("walk")), 1);
    EXPECT_EQ(animo->getFrameNo(CXString("run")), 0);
    EXPECT_EQ(animo->GetEventNo(CXString("run")), -1);
    // This lookup of a name within an event respects case; getFrame below ignores it.
    EXPECT_EQ(animo->GetFrameNo(1, CXString("Step")), 0);
    EXPECT_EQ(animo->GetFrameNo(1, CXString("STEP")), -1);
    EXPECT_EQ(animo->getFrame(CXString("STEP")), animo->GetFrame(3));
    EXPECT_EQ(animo->SetEventFrame(1, CXString("frame 2")), 2);
    EXPECT_EQ(animo->Current(), 2);
    // Frame 2 is shown by both events: it stays. Frame 5 is used by none: it goes and nothing moves.
    EXPECT_FALSE(animo->RemoveFrame(2));
    EXPECT_EQ(animo->GetNOF(), 6);
    EXPECT_TRUE(animo->RemoveFrame(5));
    // With two arguments a position leaves an event; with one, a frame leaves the animation. Stand
    // is now {1, 2} and Walk {3, 4, 2}, so frame 0 is unused and can go, and the higher numbers
    // drop by one: {0, 1} and {2, 3, 1}.
    animo->RemoveFrame(1, 3);  // position 3 of Walk (frame 1)
    animo->RemoveFrame(0, 0);  // position 0 of Stand (frame 0)
    ASSERT_TRUE(animo->RemoveFrame(0));
    EXPECT_EQ(animo->GetEventInfo(0)->frames, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(animo->GetEventInfo(1)->frames, (std::vector<uint16_t>{2, 3, 1}));
    animo->ExchangeFrames(1, 0, 2);
    EXPECT_EQ(animo->GetEventInfo(1)->frames, (std::vector<uint16_t>{1, 3, 2}));
    // The name belongs to the position's record and moved with it from position 0 to 2.
    EXPECT_EQ(animo->GetFrameNo(1, CXString("Step")), 2);
}

TEST_F(AnimationPlaybackTest, RemovingAnEventKeepsTheCurrentEventValid) {
    std::unique_ptr<CAnimo> animo(frames(3));
    addEvent(*animo, "a", {0});
    addEvent(*animo, "b", {1});
    addEvent(*animo, "c", {2, 0});
    animo->Play(2, 1, 0);
    animo->RemoveEvent(0);
    EXPECT_EQ(animo->GetNOE(), 2);
    // Event "c" was at index 2 and moved down to 1; the current index follows it.
    EXPECT_EQ(animo->GetCurrentEvent(), 1);
    EXPECT_EQ(std::string(animo->getCurrentEventName().c_str()), "c");
    // This removes the current event itself, which is also the last, so the index falls back to 0.
    // Playback stood at position 1, but "b" has just one frame.
    animo->RemoveEvent(1);
    EXPECT_EQ(animo->GetNOE(), 1);
    EXPECT_EQ(animo->GetCurrentEvent(), 0);
    run(3, 67);  // steps on a shorter event stay inside it
    animo->RemoveAllEvents();
    EXPECT_EQ(animo->GetNOE(), 0);
    // With no events left, a pass has nothing to show; the test asks just that stepping returns.
    run(2, 67);
}

TEST_F(AnimationPlaybackTest, HideWithReleaseAfterUseFlushesAndShowReloads) {
    TempDir dir;
    std::unique_ptr<CAnimo> made(frames(3));
    addEvent(*made, "a", {0, 1, 2});
    // The frames must come from a file, since show() has to load them again after the flush.
    const std::string path = dir.write("hide.ann", bytesOf(*made, COMPRESSION_RLE)).string();
    CAnimo6 animo(&m_window, CXString(platform::PathResolver::instance().toWindows(path).c_str()));
    ASSERT_EQ(animo.GetNOF(), 3);
    animo.toRelease(true);
    animo.hide();
    EXPECT_EQ(animo.GetNOF(), 0);
    EXPECT_FALSE(animo.IsVisible());
    animo.show();
    EXPECT_EQ(animo.GetNOF(), 3);
    EXPECT_TRUE(animo.IsVisible());
}
