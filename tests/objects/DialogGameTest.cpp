// DIALOG objects in a running headless game: items lifted above the
// background, SHOW and HIDE, a drag of the strip with the mouse delivered
// through the window, items and backgrounds whose owners go away, the
// stored form, and the screen of a dragged dialog over a scene.
#include "controls/CButton.h"
#include "controls/CButtonHotSpot.h"
#include "controls/CXDialog.h"
#include "core/CXSize.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/interactive/CMC_Button.h"
#include "objects/interactive/CMC_Dialog.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Application.h"
#include "script/CMC_ObjectHandle.h"
#include "shell/CUnit6.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace tandrel::test {
namespace {

// A 16-bit picture of one colour with a band of another colour along its top (band 0: none).
std::string bandedImageBytes(int width, int height, uint16_t fill, int band, uint16_t bandColour) {
    CGraphicsObject picture(nullptr, CXSize(width, height), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
    if (pixels == nullptr) return std::string();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * picture.GetPitch() + x] = y < band ? bandColour : fill;
    CWholeFileWriter memory{CXString()};
    if (picture.Save(&memory, COMPRESSION_NONE) != 0) return std::string();
    return memory.data();
}

// The scene's picture SCN under everything; the dialog's background BG (160 × 100 at (40, 30), a blue band
// along its top, read at once also from the binary form), an IMAGE IT at priority 5, a BUTTON B showing the
// IMAGE BTN at priority 7, a TEXT TXT at priority 2, a MOUSE, an INTEGER N and the DIALOG D.
const char kScene[] =
    "OBJECT=SCN\nSCN:TYPE=IMAGE\nSCN:FILENAME=scene.img\nSCN:TOCANVAS=TRUE\nSCN:VISIBLE=TRUE\nSCN:PRIORITY=1\n"
    "OBJECT=BG\nBG:TYPE=IMAGE\nBG:FILENAME=panel.img\nBG:TOCANVAS=TRUE\nBG:VISIBLE=TRUE\nBG:PRIORITY=10\n"
    "BG:PRELOAD=TRUE\n"
    "OBJECT=IT\nIT:TYPE=IMAGE\nIT:FILENAME=item.img\nIT:TOCANVAS=TRUE\nIT:VISIBLE=TRUE\nIT:PRIORITY=5\n"
    "OBJECT=BTN\nBTN:TYPE=IMAGE\nBTN:FILENAME=button.img\nBTN:TOCANVAS=TRUE\nBTN:VISIBLE=TRUE\nBTN:PRIORITY=7\n"
    "OBJECT=B\nB:TYPE=BUTTON\nB:GFXSTANDARD=BTN\nB:ENABLE=TRUE\n"
    "OBJECT=TXT\nTXT:TYPE=TEXT\nTXT:FONT=F\nTXT:TOCANVAS=TRUE\nTXT:VISIBLE=TRUE\nTXT:PRIORITY=2\n"
    "TXT:RECT=50,60,190,76\nTXT:TEXT=Drag me by the band\n"
    "OBJECT=M\nM:TYPE=MOUSE\n"
    "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=3\n"
    "OBJECT=D\nD:TYPE=DIALOG\n";

class DialogGameTest : public TextGameFixture {
protected:
    void SetUp() override {
        TextGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        // The frames give the scene unit its first update, as the engine's start-up arranges.
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
        game().writeFile("GAME/Dane/S1/scene.img", bandedImageBytes(320, 200, 0x18E3, 0, 0));
        game().writeFile("GAME/Dane/S1/panel.img", bandedImageBytes(160, 100, 0x8410, 30, 0x001F));
        game().writeFile("GAME/Dane/S1/panel2.img", bandedImageBytes(160, 60, 0x8410, 30, 0x7800));
        game().writeFile("GAME/Dane/S1/item.img", bandedImageBytes(30, 20, 0xF800, 0, 0));
        game().writeFile("GAME/Dane/S1/button.img", bandedImageBytes(40, 16, 0x07E0, 0, 0));
    }
    void TearDown() override {
        TextGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
    // Enters the scene (the fonts, kScene and the extra text) with BG at (40, 30), IT at (60, 80) and BTN at
    // (120, 100).
    bool enterScene(const std::string& extra = std::string()) {
        if (!enter(kDejaVu + std::string(kScene) + extra)) return false;
        game().run("BG^SETPOSITION(40, 30)");
        game().run("IT^SETPOSITION(60, 80)");
        game().run("BTN^SETPOSITION(120, 100)");
        game().frame();
        return dialog() != nullptr;
    }
    // Background, the three items and the button in the dialog.
    void fill() {
        game().run("D^SETBACKGROUND(\"BG\")");
        game().run("D^ADD(\"IT\")");
        game().run("D^ADD(\"B\")");
        game().run("D^ADD(\"TXT\")");
    }
    CXDialog* dialog() {
        auto* d = dynamic_cast<CMC_Dialog*>(object("D"));
        return d != nullptr ? d->getDialog() : nullptr;
    }
    CGraphicsObject* picture(const char* name) {
        auto* image = dynamic_cast<CMC_Image*>(object(name));
        return image != nullptr ? image->getImage() : nullptr;
    }
    CMultilineText6* engineText(const char* name) {
        CMC_Text* t = text(name);
        return t != nullptr ? t->getText() : nullptr;
    }
    CButton* engineButton() { return dynamic_cast<CMC_Button*>(object("B"))->getButton(); }
    CUnit6* unit() { return CMC_Scene::getDefUnit(); }
    void move(int x, int y) { game().window()->OnMouseMove(CXPoint(x, y), 0); }
    void press(int x, int y) { game().window()->OnLButtonDown(CXPoint(x, y), 0); }
    void release(int x, int y) { game().window()->OnLButtonUp(CXPoint(x, y), 0); }
    // A drag of the mouse from one point to another, pressed and released there.
    void drag(CXPoint from, CXPoint to) {
        move(from.x, from.y);
        press(from.x, from.y);
        move(to.x, to.y);
        release(to.x, to.y);
    }
    // Takes the object out of the scene and ends it as a release does: finalised and discarded (the frame
    // trash destroys it at the next frame step).
    void destroy(const char* name) {
        CMC_Object* gone = object(name);
        ASSERT_NE(gone, nullptr);
        game().scene()->removeObject(gone);
        gone->done(true);
        gone->discard();
    }
    static std::string at(CXPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    static std::string rect(CXRect r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
};

TEST_F(DialogGameTest, ItemsAreLiftedAboveTheBackgroundOnce) {
    ASSERT_TRUE(enterScene());
    CXDialog* d = dialog();
    EXPECT_EQ(d->getBackground(), nullptr);
    EXPECT_EQ(d->getDragBar(), nullptr);
    fill();
    EXPECT_EQ(screen()->GetPriority(picture("BG")), 100000);
    EXPECT_EQ(screen()->GetPriority(picture("IT")), 100006);
    EXPECT_EQ(screen()->GetPriority(picture("BTN")), 100008);
    EXPECT_EQ(screen()->GetPriority(engineText("TXT")), 100003);
    // A second ADD of the same item, names of other types and names of nothing change nothing.
    for (const char* line : {"D^ADD(\"IT\")", "D^ADD(\"B\")", "D^ADD(\"TXT\")", "D^ADD(\"N\")", "D^ADD(\"NOBODY\")",
                             "D^ADD()", "D^SETBACKGROUND(\"N\")", "D^SETBACKGROUND(\"NOBODY\")", "D^SETBACKGROUND()"})
        game().run(line);
    EXPECT_EQ(screen()->GetPriority(picture("IT")), 100006);
    EXPECT_EQ(screen()->GetPriority(picture("BTN")), 100008);
    EXPECT_EQ(screen()->GetPriority(engineText("TXT")), 100003);
    EXPECT_EQ(d->getGraphics().size(), 2u);
    EXPECT_EQ(d->getButtons().size(), 1u);
    EXPECT_EQ(d->getBackground(), picture("BG"));
    // The strip: over the background's top 30 pixels, dragging, in the shared unit, showing the background
    // without owning it.
    CButton* strip = d->getDragBar();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(rect(strip->getActiveRect()), "40,30,200,60");
    EXPECT_EQ(strip->GetID(), CXDialog::STRIP_ID);
    EXPECT_TRUE(strip->IsDraggingEnabled());
    EXPECT_EQ(strip->getUnit(), unit());
    EXPECT_EQ(strip->GetStandard(), picture("BG"));
    EXPECT_EQ(d->getDragPoint().x, 40);
    EXPECT_EQ(d->getDragPoint().y, 30);
    // CLONE makes no copy.
    game().run("D^CLONE(1)");
    EXPECT_EQ(object("D_1"), nullptr);
}

TEST_F(DialogGameTest, HideAndShowTheItemsTheBackgroundStaysHidden) {
    ASSERT_TRUE(enterScene());
    fill();
    game().run("D^HIDE()");
    EXPECT_FALSE(picture("BG")->IsVisible());
    EXPECT_FALSE(picture("IT")->IsVisible());
    EXPECT_FALSE(engineText("TXT")->IsVisible());
    EXPECT_FALSE(engineButton()->IsEnabled());
    EXPECT_FALSE(picture("BTN")->IsVisible());
    // The strip stays active while the dialog is hidden.
    EXPECT_TRUE(dialog()->getDragBar()->IsEnabled());
    game().run("D^SHOW()");
    EXPECT_FALSE(picture("BG")->IsVisible());
    EXPECT_TRUE(picture("IT")->IsVisible());
    EXPECT_TRUE(engineText("TXT")->IsVisible());
    EXPECT_TRUE(engineButton()->IsEnabled());
    EXPECT_TRUE(picture("BTN")->IsVisible());
}

// A dialog without background has no strip but moves, shows and hides its items.
TEST_F(DialogGameTest, WithoutBackgroundTheItemsStillMoveShowAndHide) {
    ASSERT_TRUE(enterScene());
    game().run("D^ADD(\"IT\")");
    game().run("D^ADD(\"B\")");
    game().run("D^HIDE()");
    EXPECT_FALSE(picture("IT")->IsVisible());
    EXPECT_FALSE(engineButton()->IsEnabled());
    game().run("D^SHOW()");
    EXPECT_TRUE(picture("IT")->IsVisible());
    EXPECT_TRUE(engineButton()->IsEnabled());
    dialog()->move(5, -5);
    EXPECT_EQ(at(picture("IT")->GetPosition()), "65,75");
    EXPECT_EQ(at(picture("BTN")->GetPosition()), "125,95");
    drag(CXPoint(45, 35), CXPoint(65, 55));
    EXPECT_EQ(at(picture("BG")->GetPosition()), "40,30");
    EXPECT_EQ(at(picture("IT")->GetPosition()), "65,75");
}

TEST_F(DialogGameTest, DraggingTheStripMovesEverythingAndPlacesTheStripAgain) {
    ASSERT_TRUE(enterScene());
    fill();
    const CXRect textBefore = engineText("TXT")->GetBoundingBox();
    move(100, 40);
    press(100, 40);
    ASSERT_TRUE(unit()->isDragging());
    EXPECT_EQ(screen()->GetPriority(picture("BG")), 10000);
    move(130, 60);
    move(160, 80);
    EXPECT_EQ(at(picture("BG")->GetPosition()), "100,70");
    EXPECT_EQ(at(picture("IT")->GetPosition()), "120,120");
    EXPECT_EQ(at(picture("BTN")->GetPosition()), "180,140");
    EXPECT_EQ(rect(engineText("TXT")->GetBoundingBox()), rect(textBefore + CXPoint(60, 40)));
    release(160, 80);
    EXPECT_FALSE(unit()->isDragging());
    EXPECT_EQ(screen()->GetPriority(picture("BG")), 100000);
    EXPECT_EQ(rect(dialog()->getDragBar()->getActiveRect()), "100,70,260,100");
    // The button went along: it answers at its new place only.
    EXPECT_TRUE(engineButton()->getHotSpot()->TestHit(CXPoint(185, 145)));
    EXPECT_FALSE(engineButton()->getHotSpot()->TestHit(CXPoint(125, 105)));
    // The next drag starts from the strip's new place only.
    drag(CXPoint(100, 40), CXPoint(110, 50));
    EXPECT_EQ(at(picture("BG")->GetPosition()), "100,70");
    drag(CXPoint(250, 95), CXPoint(240, 85));
    EXPECT_EQ(at(picture("BG")->GetPosition()), "90,60");
    EXPECT_EQ(at(picture("IT")->GetPosition()), "110,110");
    EXPECT_EQ(rect(dialog()->getDragBar()->getActiveRect()), "90,60,250,90");
}

// A drag that would take the strip out of the picture stops at the edge: the strip's height and a part of its
// width stay inside, the items keep their places on the background, and the strip is dragged back from there.
TEST_F(DialogGameTest, TheStripStaysReachableInsideThePicture) {
    ASSERT_TRUE(enterScene());
    fill();
    const CXSize screen = game().window()->GetScreenSize();
    ASSERT_GT(screen.width, 200);
    ASSERT_GT(screen.height, 100);
    struct Case {
        CXPoint to;     // where the pointer goes, far outside
        CXPoint where;  // where the background stops
    };
    // The press is 10 below the top, in the middle of the strip's part inside the picture.
    const int keptX = screen.width - CXDialog::KEPT_INSIDE, keptY = screen.height - CXDialog::STRIP_HEIGHT;
    const Case cases[] = {
        {CXPoint(screen.width + 5000, screen.height + 5000), CXPoint(keptX, keptY)},
        {CXPoint(-5000, -5000), CXPoint(CXDialog::KEPT_INSIDE - 160, 0)},
        {CXPoint(-5000, 200), CXPoint(CXDialog::KEPT_INSIDE - 160, 190)},
        {CXPoint(300, screen.height + 40), CXPoint(155, keptY)},  // held 145 right of the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(at(c.to));
        const CXPoint bg = picture("BG")->GetPosition();
        const CXPoint grab((std::max(bg.x, 0) + std::min(bg.x + 160, screen.width)) / 2, bg.y + 10);
        move(grab.x, grab.y);
        press(grab.x, grab.y);
        ASSERT_TRUE(unit()->isDragging());
        move((grab.x + c.to.x) / 2, (grab.y + c.to.y) / 2);
        move(c.to.x, c.to.y);
        release(c.to.x, c.to.y);
        EXPECT_EQ(at(picture("BG")->GetPosition()), at(c.where));
        // The items went as far as the background.
        EXPECT_EQ(at(picture("IT")->GetPosition()), at(c.where + CXPoint(20, 50)));
        EXPECT_EQ(at(picture("BTN")->GetPosition()), at(c.where + CXPoint(80, 70)));
        // The strip lies over the part of the background's top inside the picture.
        EXPECT_EQ(rect(dialog()->getDragBar()->getActiveRect()),
                  rect(CXRect(std::max(c.where.x, 0), c.where.y, std::min(c.where.x + 160, screen.width),
                              c.where.y + CXDialog::STRIP_HEIGHT)));
    }
    // From the edge the strip is dragged back in, following the pointer from where it was taken.
    const CXPoint bg = picture("BG")->GetPosition();
    drag(CXPoint(bg.x + 100, bg.y + 5), CXPoint(bg.x + 100 - 40, bg.y + 5 - 30));
    EXPECT_EQ(at(picture("BG")->GetPosition()), at(bg + CXPoint(-40, -30)));
    EXPECT_EQ(at(picture("IT")->GetPosition()), at(bg + CXPoint(-20, 20)));
}

// A second SETBACKGROUND frees the first strip with its hot spot: a press there drags nothing.
TEST_F(DialogGameTest, ASecondBackgroundFreesTheFirstStrip) {
    ASSERT_TRUE(
        enterScene("OBJECT=BG2\nBG2:TYPE=IMAGE\nBG2:FILENAME=panel2.img\nBG2:TOCANVAS=TRUE\nBG2:VISIBLE=TRUE\n"));
    game().run("BG2^SETPOSITION(150, 120)");
    fill();
    std::shared_ptr<const bool> first = dialog()->getDragBar()->lifeToken();
    game().run("D^SETBACKGROUND(\"BG2\")");
    EXPECT_FALSE(*first);
    EXPECT_EQ(dialog()->getBackground(), picture("BG2"));
    EXPECT_EQ(rect(dialog()->getDragBar()->getActiveRect()), "150,120,310,150");
    // The first background stays on the screen where it was.
    EXPECT_EQ(screen()->GetPriority(picture("BG")), 100000);
    drag(CXPoint(100, 40), CXPoint(120, 50));
    EXPECT_EQ(at(picture("BG")->GetPosition()), "40,30");
    EXPECT_EQ(at(picture("IT")->GetPosition()), "60,80");
    drag(CXPoint(160, 125), CXPoint(150, 135));
    EXPECT_EQ(at(picture("BG2")->GetPosition()), "140,130");
    EXPECT_EQ(at(picture("IT")->GetPosition()), "50,90");
    EXPECT_EQ(at(picture("BG")->GetPosition()), "40,30");
}

// Items whose owners go leave the dialog; SHOW, HIDE and a drag afterwards reach only what is left.
TEST_F(DialogGameTest, DestroyedItemsLeaveTheDialog) {
    ASSERT_TRUE(enterScene());
    fill();
    const CXRect textBefore = engineText("TXT")->GetBoundingBox();
    destroy("IT");
    destroy("B");
    game().frame();
    EXPECT_EQ(dialog()->getGraphics().size(), 1u);
    EXPECT_TRUE(dialog()->getButtons().empty());
    game().run("D^HIDE()");
    game().run("D^SHOW()");
    drag(CXPoint(100, 40), CXPoint(110, 45));
    EXPECT_EQ(at(picture("BG")->GetPosition()), "50,35");
    EXPECT_EQ(rect(engineText("TXT")->GetBoundingBox()), rect(textBefore + CXPoint(10, 5)));
    game().frame();
}

// A background whose owner goes takes the strip along: also in the middle of a drag, and when it was an
// item of the dialog before it became the background.
TEST_F(DialogGameTest, ADestroyedBackgroundTakesItsStripAlong) {
    struct Case {
        const char* name;
        bool dragging;
        bool itemFirst;
    };
    for (const Case& c : {Case{"at rest", false, false}, Case{"while dragged", true, false},
                          Case{"an item before", false, true}, Case{"an item before, while dragged", true, true}}) {
        SCOPED_TRACE(c.name);
        const bool dragging = c.dragging;
        ASSERT_TRUE(enterScene());
        if (c.itemFirst) game().run("D^ADD(\"BG\")");
        fill();
        std::shared_ptr<const bool> strip = dialog()->getDragBar()->lifeToken();
        if (dragging) {
            move(100, 40);
            press(100, 40);
            move(110, 50);
            ASSERT_TRUE(unit()->isDragging());
        }
        destroy("BG");
        game().frame();
        EXPECT_FALSE(*strip);
        EXPECT_EQ(dialog()->getBackground(), nullptr);
        EXPECT_EQ(dialog()->getDragBar(), nullptr);
        EXPECT_FALSE(unit()->isDragging());
        release(110, 50);
        const std::string before = at(picture("IT")->GetPosition());
        drag(CXPoint(100, 40), CXPoint(120, 60));
        EXPECT_EQ(at(picture("IT")->GetPosition()), before);
        game().run("D^HIDE()");
        game().run("D^SHOW()");
        game().frame();
    }
}

// A DIALOG that is finished lets go of its strip at once, ending a drag of it; the items stay where they are.
TEST_F(DialogGameTest, AFinishedDialogLetsGoOfItsStrip) {
    ASSERT_TRUE(enterScene());
    fill();
    std::shared_ptr<const bool> strip = dialog()->getDragBar()->lifeToken();
    move(100, 40);
    press(100, 40);
    move(110, 50);
    ASSERT_TRUE(unit()->isDragging());
    auto* finished = dynamic_cast<CMC_Dialog*>(object("D"));  // alive until the next frame step
    destroy("D");
    EXPECT_FALSE(*strip);
    EXPECT_FALSE(unit()->isDragging());
    EXPECT_EQ(finished->getDialog(), nullptr);
    EXPECT_EQ(screen()->GetPriority(picture("BG")), 100000);
    EXPECT_EQ(at(picture("IT")->GetPosition()), "70,90");
    release(110, 50);
    game().frame();
    drag(CXPoint(110, 40), CXPoint(130, 60));
    EXPECT_EQ(at(picture("IT")->GetPosition()), "70,90");
}

// The stored form is the common head: a game started from it has a DIALOG with an empty engine dialog, which
// its methods fill and the strip drags.
TEST_F(DialogGameTest, AGameStartedFromItsBinaryFormBuildsTheDialog) {
    const std::string extra = "D:ONINIT={LOG^ADD(\"init|\");}\n";
    ASSERT_TRUE(enterScene(extra));
    EXPECT_EQ(log(), "init|");
    game().run("GAME^STOREBINARY()");
    ASSERT_TRUE(std::filesystem::exists(game().root().path() / "GAME" / "Dane" / "S1" / "S1.bin"));
    ASSERT_TRUE(enterScene(extra));
    ASSERT_TRUE(game().application()->isBinary());
    EXPECT_EQ(log(), "init|");
    CXDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(object("D")->getName().str(), "D");
    EXPECT_EQ(d->getBackground(), nullptr);
    EXPECT_TRUE(d->getGraphics().empty());
    fill();
    EXPECT_EQ(screen()->GetPriority(picture("IT")), 100006);
    drag(CXPoint(100, 40), CXPoint(110, 50));
    EXPECT_EQ(at(picture("BG")->GetPosition()), "50,40");
    EXPECT_EQ(at(picture("IT")->GetPosition()), "70,90");
}

// A background set in ONINIT from an IMAGE without PRELOAD gives the strip the picture's width, from the
// definition and from the binary form alike; the strip then drags the panel.
TEST_F(DialogGameTest, ABackgroundSetInOnInitOfABinaryGameGivesTheStripThePicturesSize) {
    const std::string scene =
        "OBJECT=PANEL\nPANEL:TYPE=IMAGE\nPANEL:FILENAME=panel.img\nPANEL:TOCANVAS=TRUE\nPANEL:VISIBLE=TRUE\n"
        "PANEL:PRIORITY=10\n"
        "OBJECT=M\nM:TYPE=MOUSE\n"
        "OBJECT=DLG\nDLG:TYPE=DIALOG\nDLG:ONINIT={DLG^SETBACKGROUND(\"PANEL\");}\n";
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "definition");
        if (binary) game().run("GAME^STOREBINARY()");
        ASSERT_TRUE(enter(scene));
        ASSERT_EQ(game().application()->isBinary(), binary);
        auto* d = dynamic_cast<CMC_Dialog*>(object("DLG"));
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->getDialog()->getDragBar(), nullptr);
        EXPECT_EQ(rect(d->getDialog()->getDragBar()->getActiveRect()), "0,0,160,30");
        game().frame();
        drag(CXPoint(80, 10), CXPoint(100, 25));
        EXPECT_EQ(at(picture("PANEL")->GetPosition()), "20,15");
    }
}

// A dialog dragged over the scene's picture, drawn above everything: the band, the panel, the item, the
// button and the text at their new places, compared with the reference picture.
TEST_F(DialogGameTest, TheScreenMatchesItsReference) {
    ASSERT_TRUE(enterScene());
    fill();
    game().frame();
    drag(CXPoint(100, 40), CXPoint(160, 80));
    game().frames(2);
    EXPECT_TRUE(matchesReference("dialog_scene.img", screenPart(game().window(), 0, 0, 320, 200)));
}

} // namespace
} // namespace tandrel::test
