// A button reached through the window's mouse routing: faces, sounds and
// control events in their order, and the edge cases of its set-up and state.
#include "tests/controls/ButtonFixture.h"

#include <algorithm>

namespace controlstest {
namespace {

// It spans x 10 to 60 and y 10 to 40, so the tests use 20,20 as a point on the button and 500,500
// as one well off it.
const CXRect kRect(10, 10, 60, 40);

// Only whole lines match, so a sound's "stop" line never adds to the count of its "play" line.
int count(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Compares the whole log after each mouse call, so an extra line or a changed order fails as well
// as a missing one.
TEST_F(ButtonTest, AFullLeftClickGivesFacesSoundsAndEventsInOrder) {
    auto b = button(kRect);
    Face* standard = face("S", kRect);
    Face* onMove = face("M", kRect);
    Face* onClick = face("C", kRect);
    b->Set(standard, nullptr, true, false);
    b->SetOnMove(onMove, &moveSound);
    b->SetOnClick(onClick, &clickSound);
    // Setting the faces can log shows and hides of its own. Emptying the log here leaves only what
    // the mouse causes.
    log.clear();

    move(20, 20);
    // One move tells OnMove twice, before the faces change and again after the sound, and FocusOn
    // comes last.
    EXPECT_EQ(log.lines, (Lines{"OnMove", "S hide", "M show", "moveSound play", "OnMove", "FocusOn"}));
    log.clear();
    press(20, 20);
    // The click sound plays twice in one press, first before Clicked is told and again once the
    // click face is up. The sound table further down counts on these two plays.
    EXPECT_EQ(log.lines, (Lines{"clickSound play", "Clicked", "M hide", "C show", "clickSound play"}));
    log.clear();
    // The release point differs from the press point, so getClick giving 21,22 proves that the
    // button keeps the place of the release and not the 20,20 of the press.
    release(21, 22);
    EXPECT_EQ(log.lines, (Lines{"C hide", "M show", "Released", "Action"}));
    EXPECT_EQ(b->getClick().x, 21);
    EXPECT_EQ(b->getClick().y, 22);
    EXPECT_TRUE(onMove->IsVisible());
    EXPECT_FALSE(onClick->IsVisible());

    // The release cleared the mouse-over flag: the next move enters again, without the on-move sound.
    log.clear();
    move(22, 22);
    EXPECT_EQ(count(log.lines, "FocusOn"), 1);
    EXPECT_EQ(count(log.lines, "moveSound play"), 0);
}

// With no on-click face to swap in, the press leaves the standard face alone and logs no hide. The
// release still shows it once more.
TEST_F(ButtonTest, AButtonWithOnlyAStandardFaceShowsItAgainOnRelease) {
    auto b = button(kRect);
    Face* standard = face("S", kRect);
    b->Set(standard, nullptr, true, false);
    move(20, 20);
    log.clear();
    press(20, 20);
    EXPECT_EQ(log.lines, Lines{"Clicked"});
    log.clear();
    release(20, 20);
    EXPECT_EQ(log.lines, (Lines{"S show", "Released", "Action"}));
    EXPECT_TRUE(standard->IsVisible());
}

TEST_F(ButtonTest, SetMakesTheStandardFaceTheShapeOnlyWithoutAnActiveRectangle) {
    struct Case {
        CXRect rect;
        bool faceIsShape;
    };
    // The third rectangle is 30 high but runs from x 10 to x 10. With no width it counts as no
    // active rectangle, just like the default one.
    for (const Case& c : {Case{kRect, false}, Case{CXRect(), true}, Case{CXRect(10, 10, 10, 40), true}}) {
        SCOPED_TRACE(c.faceIsShape);
        auto b = button(c.rect);
        // The face lies away from kRect, so a move to 110,110 can only enter the button when the
        // face itself has become its shape.
        Face* standard = face("S", CXRect(100, 100, 120, 120));
        EXPECT_TRUE(b->Set(standard, nullptr, true, false));
        EXPECT_EQ(screen()->GetPriority(standard), 0);
        CGraphicsObject* shape = c.faceIsShape ? standard : nullptr;
        EXPECT_EQ(b->GetAccent(), shape);
        EXPECT_EQ(b->GetDragging(), shape);
        // The cast brings both sides to the same pointer type, and a null shape stays null through
        // it.
        EXPECT_EQ(b->getHotSpot()->getGraphic(), static_cast<CScreenItem*>(shape));
        log.clear();
        move(110, 110);  // over the face only
        EXPECT_EQ(count(log.lines, "FocusOn"), c.faceIsShape ? 1 : 0);
        // Leaves the face before this pass ends, so the button of the next pass starts without the
        // mouse on it.
        move(500, 500);
    }
}

TEST_F(ButtonTest, WhileTheUnitDragsOnlyRightPressesAndFocusOffReachTheButton) {
    auto b = button(kRect);
    Face* standard = face("S", kRect);
    Face* onMove = face("M", kRect);
    b->Set(standard, nullptr, true, false);
    b->SetOnMove(onMove, &moveSound);
    Face carried(&window, log, "G", CXRect(200, 200, 210, 210));
    screen()->put(&carried, 3);
    // The drag is started on the unit itself and not by pressing the button, so the button is a
    // bystander that must hold back while another graphic is carried.
    ASSERT_TRUE(unit.onStartDragging(&carried, CXPoint(0, 0), nullptr));
    log.clear();

    move(20, 20);        // focus-on does nothing (the move itself still reaches the notifiers)
    press(20, 20);       // nothing
    rightPress(20, 20);  // still reaches onRClick
    move(500, 500);      // focus-off reaches only the notifiers
    EXPECT_EQ(log.lines, (Lines{"OnMove", "Popup", "FocusOff"}));
    EXPECT_TRUE(standard->IsVisible());
    EXPECT_FALSE(onMove->IsVisible());

    // This drop also has to come before the test ends, because the carried face is a local that
    // goes out of scope here.
    release(20, 20);  // the unit drops (release mode); the button takes no release while dragging
    EXPECT_FALSE(unit.isDragging());
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Released"), 0);
    // The drop gives the graphic back the priority 3 at which it was put on the screen.
    EXPECT_EQ(screen()->GetPriority(&carried), 3);
}

// Freezing holds whatever face is up at that moment, so the mouse has to be on the button first.
// Leaving then changes no face, and the on-move face goes only when the freeze is lifted.
TEST_F(ButtonTest, AFrozenButtonKeepsItsOnMoveFaceAfterTheMouseLeaves) {
    auto b = button(kRect);
    Face* standard = face("S", kRect);
    Face* onMove = face("M", kRect);
    b->Set(standard, nullptr, true, false);
    b->SetOnMove(onMove, nullptr);
    move(20, 20);
    b->Freeze(true);
    move(500, 500);
    EXPECT_TRUE(onMove->IsVisible());
    EXPECT_FALSE(standard->IsVisible());
    b->Freeze(false);
    EXPECT_FALSE(onMove->IsVisible());
}

TEST_F(ButtonTest, SoundsFollowTheLockAndTheSilenceRule) {
    struct Case {
        const char* name;
        bool silence;
        bool locked;
        bool inUnit;
        int movePlays;
        int clickPlays;
    };
    // The last two numbers count the plays over one full pass of enter, press, release and leave.
    // A plain button plays the move sound once and the click sound twice. The silence rule drops
    // the move sound and one of the two click plays, but only for a button in a unit. The lock
    // drops them all.
    const Case cases[] = {
        {"plain", false, false, true, 1, 2},
        {"silence in a unit", true, false, true, 0, 1},  // OnClick still plays the click sound
        {"silence without a unit", true, false, false, 1, 2},
        {"locked", false, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = button(kRect);
        // The fixture's button() has already put the button in the unit, so this row has to take
        // it out again.
        if (!c.inUnit) b->setUnit(nullptr);
        b->SetOnMove(nullptr, &moveSound);
        b->SetOnClick(nullptr, &clickSound);
        b->SetPlaySoundOnlyWhenSilence(c.silence);
        b->LockSound(c.locked);
        EXPECT_EQ(b->IsSoundLocked(), c.locked);
        log.clear();
        move(20, 20);
        press(20, 20);
        release(20, 20);
        move(500, 500);
        EXPECT_EQ(count(log.lines, "moveSound play"), c.movePlays);
        EXPECT_EQ(count(log.lines, "clickSound play"), c.clickPlays);
    }
}

TEST_F(ButtonTest, FocusOffStopsAPlayingOnMoveSound) {
    auto b = button(kRect);
    b->SetOnMove(nullptr, &moveSound);
    move(20, 20);
    ASSERT_TRUE(moveSound.IsPlaying());
    move(500, 500);
    EXPECT_FALSE(moveSound.IsPlaying());
    // The sound is already stopped when the notifiers hear of the focus-off, since FocusOff is the
    // last line of the log.
    EXPECT_EQ(log.lines.back(), "FocusOff");
}

TEST_F(ButtonTest, MovingAButtonMovesEachGraphicOnceAndTheRectangleOnlyWithoutAccent) {
    // With an accent: the faces and the accent move, the active rectangle stays.
    auto b = button(kRect);
    Face* standard = face("S", kRect);
    Face* onMove = face("M", kRect);
    b->Set(standard, nullptr, true, false);
    b->SetOnMove(onMove, nullptr);
    Face accent(&window, log, "A", CXRect(10, 10, 20, 20));
    b->Accent(&accent, true);
    // The faces and the accent start at 10,10, so a shift of 5,3 takes them to 15,13. The active
    // rectangle has to read the same as before.
    b->Move(5, 3);
    EXPECT_EQ(standard->GetPosition().x, 15);
    EXPECT_EQ(onMove->GetPosition().y, 13);
    EXPECT_EQ(accent.GetPosition().x, 15);
    EXPECT_EQ(b->getActiveRect(), kRect);

    // The standard face as accent and dragging graphic moves once; without accent the rectangle follows.
    auto plain = button(CXRect());
    Face* face2 = face("T", kRect);
    plain->Set(face2, nullptr, true, false);
    plain->Move(CXPoint(5, 3));
    // This face has three roles here: standard face, accent and dragging graphic. One move gives
    // 10 + 5 = 15, while a move for each role would give 25.
    EXPECT_EQ(face2->GetPosition().x, 15);
    EXPECT_EQ(face2->GetPosition().y, 13);

    auto bare = button(kRect);
    bare->Move(5, 3);
    // Both corners shift by 5,3: 10,10 becomes 15,13 and 60,40 becomes 65,43. The hot spot has to
    // follow, or the mouse would still find the button at its old place.
    EXPECT_EQ(bare->getActiveRect(), CXRect(15, 13, 65, 43));
    EXPECT_EQ(bare->getHotSpot()->GetActiveRect(), CXRect(15, 13, 65, 43));
}

TEST_F(ButtonTest, SetOnMoveWithoutAGraphicChangesOnlyTheSound) {
    auto b = button(kRect);
    Face* onMove = face("M", kRect);
    b->SetOnMove(onMove, &moveSound);
    EXPECT_TRUE(b->SetOnMove(nullptr, &clickSound));
    EXPECT_EQ(b->GetOnMove(), onMove);
    EXPECT_EQ(b->GetSOOnMove(), &clickSound);
    b->SetSound(SOUND_ONCLICK, &moveSound);
    // The value 5 picks neither of the two sounds, so the null passed with it must not replace
    // one. Both are read back below.
    b->SetSound(static_cast<_soundtype>(5), nullptr);
    EXPECT_EQ(b->GetSOOnClick(), &moveSound);
    EXPECT_EQ(b->GetSOOnMove(), &clickSound);
}

TEST_F(ButtonTest, DisablingHidesTheFacesAndDisableButVisibleKeepsTheStandardOne) {
    auto b = button(kRect);
    Face* standard = face("S", kRect);
    Face* onMove = face("M", kRect);
    b->Set(standard, nullptr, true, false);
    b->SetOnMove(onMove, nullptr);
    // The button is frozen first to show that disabling also ends the freeze and hides both faces
    // in spite of it.
    b->Freeze(true);
    b->Enable(false);
    EXPECT_FALSE(standard->IsVisible());
    EXPECT_FALSE(onMove->IsVisible());
    EXPECT_FALSE(b->isFrozen());
    EXPECT_FALSE(b->getHotSpot()->IsEnabled());
    log.clear();
    move(20, 20);
    press(20, 20);
    // Not even OnMove is logged, because the hot spot is disabled along with the button. A button
    // held back by a drag still tells its moves.
    EXPECT_TRUE(log.lines.empty());

    b->Enable(true);
    b->DisableButVisible();
    EXPECT_TRUE(standard->IsVisible());
    EXPECT_FALSE(b->IsEnabled());
    EXPECT_FALSE(b->getHotSpot()->IsEnabled());
}

TEST_F(ButtonTest, AKeySequenceOrAnyKeyEndsTheUnitWithTheButtonsCode) {
    struct Case {
        const char* sequence;
        bool endsUnit;
        std::string keys;
        std::vector<int> codes;  // the unit's return code after each key
    };
    // In the first row the x matches nothing, and the lower-case abc then completes "ABC", so the
    // code 9 appears at the fourth key. In the second row the X breaks the run after "ab", and the
    // c alone does not finish it. With <ANY> the first key is enough, but only if the button ends
    // the unit.
    const Case cases[] = {
        {"ABC", true, "xabc", {0, 0, 0, 9}},
        {"ABC", true, "abXc", {0, 0, 0, 0}},
        {"<ANY>", true, "q", {9}},
        {"<ANY>", false, "q", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sequence) + " " + c.keys);
        auto b = button(kRect);
        b->setKeySequence(CXString(c.sequence));
        b->setEndsUnit(c.endsUnit, 9);
        // All rows share one unit, so the 9 left by an earlier row would otherwise spoil the zeros
        // expected in the next.
        unit.setRetCode(0);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            b->onKeyDown(static_cast<unsigned char>(c.keys[i]));
            EXPECT_EQ(unit.getRetCode(), c.codes[i]) << "after key " << i;
        }
    }
    unit.setRetCode(0);
}

TEST_F(ButtonTest, AnActionOfAButtonThatEndsTheUnitSetsItsCode) {
    auto b = button(kRect);
    b->setEndsUnit(true, 4);
    press(20, 20);
    // The action follows the release, so the test needs the full click before the unit has the
    // code 4.
    release(20, 20);
    EXPECT_EQ(unit.getRetCode(), 4);
    EXPECT_TRUE(unit.domodal());
    unit.setRetCode(0);
}

TEST_F(ButtonTest, TheHotSpotCarriesIdPriorityAndScriptButton) {
    auto b = button(kRect);
    // The id 7 is the one that the fixture's button() passes in.
    EXPECT_EQ(b->getId(), 7);
    EXPECT_EQ(b->GetID(), 7);
    EXPECT_EQ(b->getPriority(), 71);
    b->SetID(12);
    b->setPriority(300);
    // The new id is read from the hot spot and not from the button, which shows that SetID passes
    // it on.
    EXPECT_EQ(b->getHotSpot()->GetID(), 12);
    EXPECT_EQ(b->getPriority(), 300);
    EXPECT_EQ(b->getHotSpot()->getEventCode(), 3);
    EXPECT_EQ(b->getHotSpot()->getUnit(), &unit);
}

}  // namespace
}  // namespace controlstest
