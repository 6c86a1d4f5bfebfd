// A clone shows the faces and plays the sounds of its original without owning
// them; whichever of the two goes first, nothing is freed while still shown.
#include "tests/controls/ButtonFixture.h"

namespace controlstest {
namespace {

const CXRect kRect(10, 10, 60, 40);

TEST_F(ButtonTest, ACloneCopiesTheButtonButNotItsIdentityOrArea) {
    auto b = button(kRect);
    Face* standard = face("S", kRect);
    b->Set(standard, nullptr, true, false);
    b->SetOnClick(nullptr, &clickSound);
    b->SetFlags(6);
    b->setKeySequence(CXString("OK"));
    b->setEndsUnit(true, 3);
    b->EnableDragging(true);
    std::unique_ptr<CButton> copy(static_cast<CButton*>(b->clone()));
    EXPECT_EQ(copy->getId(), 0);
    EXPECT_EQ(copy->GetFlags(), 6);
    EXPECT_EQ(copy->getActiveRect(), kRect);
    EXPECT_TRUE(copy->getHotSpot()->GetActiveRect().IsEmpty());
    EXPECT_EQ(copy->getHotSpot()->getGraphic(), nullptr);
    EXPECT_EQ(copy->getHotSpot()->getMCButton(), nullptr);
    EXPECT_EQ(copy->getUnit(), nullptr);
    EXPECT_EQ(copy->GetStandard(), standard);
    EXPECT_EQ(copy->GetSOOnClick(), &clickSound);
    EXPECT_EQ(copy->getKeySequence().view(), "OK");
    EXPECT_EQ(copy->getReturnCode(), 3);
    EXPECT_TRUE(copy->IsDraggingEnabled());
}

TEST_F(ButtonTest, FacesAndSoundsLiveUntilTheLastOfOriginalAndClonesGoes) {
    for (const bool originalFirst : {true, false}) {
        SCOPED_TRACE(originalFirst ? "original first" : "clone first");
        auto b = button(kRect);
        Face* standard = face("S", kRect);
        Face* onMove = face("M", kRect);
        b->Set(standard, nullptr, true, false);
        b->SetOnMove(onMove, new Sound(&window, log, "owned"));
        b->SetDeleteFlags(true, true);
        std::unique_ptr<CButton> copy(static_cast<CButton*>(b->clone()));
        std::unique_ptr<CButton> second(static_cast<CButton*>(copy->clone()));
        std::unique_ptr<CButton>& survivor = originalFirst ? copy : b;
        (originalFirst ? b : copy).reset();
        second.reset();
        // The survivor still shows and moves its faces and plays its sound (ASan checks each access).
        EXPECT_EQ(survivor->GetStandard(), standard);
        EXPECT_TRUE(standard->IsVisible());
        EXPECT_GE(screen()->GetPriority(standard), 0);
        survivor->Move(1, 1);
        survivor->Freeze(true);
        survivor->GetSOOnMove()->Play();
        // The last one frees them (LeakSanitizer checks that they are freed once).
        survivor.reset();
        EXPECT_EQ(screen()->getIndex(standard), -1);
    }
}

TEST_F(ButtonTest, ASharedFaceIsFreedOnce) {
    auto b = button(kRect);
    Face* both = face("B", kRect);
    b->Set(both, nullptr, true, false);
    b->SetOnMove(both, nullptr);
    b->SetOnClick(both, nullptr);
    b.reset();  // ASan: no double free
    SUCCEED();
}

}  // namespace
}  // namespace controlstest
