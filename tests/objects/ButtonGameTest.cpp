// BUTTON objects in a running headless game: the mouse delivered through
// the window (entry, press, release, drags), the MOUSE object's injected
// clicks, the clickable area, the methods, the stored form, and faces or
// sounds whose owners go away while the button still lends them.
#include "controls/CButton.h"
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "core/CXVector.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CImage.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Sound.h"
#include "objects/interactive/CMC_Button.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "shell/CUnit6.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

// Every event of B logged by its own mark.
const char kLogged[] =
    "B:ONFOCUSON={LOG^ADD(\"on|\");}\nB:ONFOCUSOFF={LOG^ADD(\"off|\");}\nB:ONCLICKED={LOG^ADD(\"clicked|\");}\n"
    "B:ONCLICKED^LEFT={LOG^ADD(\"left|\");}\nB:ONRELEASED={LOG^ADD(\"released|\");}\n"
    "B:ONACTION={LOG^ADD(\"action|\");}\nB:ONSTARTDRAGGING={LOG^ADD(\"start|\");}\n"
    "B:ONDRAGGING={LOG^ADD(\"drag|\");}\nB:ONENDDRAGGING={LOG^ADD(\"end|\");}\nB:ONPAUSED={LOG^ADD(\"paused|\");}\n";

// A 50 × 20 picture A at (100, 50), shown and drawn at 30; B and C hidden pictures of other sizes.
const char kPictures[] =
    "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=30\n"
    "OBJECT=MOVEFACE\nMOVEFACE:TYPE=IMAGE\nMOVEFACE:FILENAME=other.img\nMOVEFACE:TOCANVAS=TRUE\nMOVEFACE:PRIORITY=31\n"
    "OBJECT=CLICKFACE\nCLICKFACE:TYPE=IMAGE\nCLICKFACE:FILENAME=third.img\nCLICKFACE:TOCANVAS=TRUE\n"
    "OBJECT=M\nM:TYPE=MOUSE\nM:ONCLICK={LOG^ADD(\"mouse|\");}\nM:ONRELEASE={LOG^ADD(\"mouseup|\");}\n";

class ButtonGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        // The frames give the scene unit its first update, as the engine's start-up arranges.
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
        game().writeFile("GAME/Dane/S1/other.img", testImageBytes(8, 4, 0x2000));
        game().writeFile("GAME/Dane/S1/third.img", testImageBytes(3, 3, 0x3000));
    }
    void TearDown() override {
        AnimoGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
    // Enters a scene of the pictures, a MOUSE and the text; A is placed at (100, 50).
    bool enterWith(const std::string& text) {
        if (!enter(std::string(kPictures) + text)) return false;
        game().run("A^SETPOSITION(100, 50)");
        game().frame();
        log();
        return true;
    }
    CMC_Object* object(const char* name) {
        return game().scene()->CMC_ObjectsContainer::getObject(CXString(name));
    }
    CMC_Button* button(const char* name = "B") { return dynamic_cast<CMC_Button*>(object(name)); }
    CGraphicsObject* picture(const char* name) { return dynamic_cast<CMC_Image*>(object(name))->getImage(); }
    void move(int x, int y) { game().window()->OnMouseMove(CXPoint(x, y), 0); }
    void press(int x, int y) { game().window()->OnLButtonDown(CXPoint(x, y), 0); }
    void release(int x, int y) { game().window()->OnLButtonUp(CXPoint(x, y), 0); }
    // Takes the object out of the scene and ends it as a release does: finalised and discarded (the frame
    // trash destroys it at the next frame step).
    void destroy(const char* name) {
        CMC_Object* gone = object(name);
        ASSERT_NE(gone, nullptr);
        game().scene()->removeObject(gone);
        gone->done(true);
        gone->discard();
    }
};

TEST_F(ButtonGameTest, EntryPressReleaseAndExitFireInOrder) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:RECT=10,20,110,60\nB:ENABLE=TRUE\n" + std::string(kLogged)));
    move(5, 5);
    EXPECT_EQ(log(), "");
    move(50, 40);
    EXPECT_EQ(log(), "on|");
    move(60, 41);  // still inside: no second entry
    EXPECT_EQ(log(), "");
    move(200, 200);
    EXPECT_EQ(log(), "off|");
    move(60, 41);
    EXPECT_EQ(log(), "on|");
    press(60, 41);
    // The "^" binding never runs; the button takes the press, so the MOUSE below does not hear it.
    EXPECT_EQ(log(), "clicked|");
    release(60, 41);
    EXPECT_EQ(log(), "released|action|mouseup|");
    // The release ends the mouse's stay: leaving now tells nothing, coming back is a new entry.
    move(200, 200);
    EXPECT_EQ(log(), "");
    move(60, 41);
    EXPECT_EQ(log(), "on|");
    EXPECT_EQ(game().scene()->getDraggedName().str(), "");
}

TEST_F(ButtonGameTest, MouseClicksOverTheButtonAndOverEmptySpace) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:RECT=10,20,110,60\nB:ENABLE=TRUE\n" + std::string(kLogged)));
    struct Case {
        const char* line;
        const char* log;
    };
    const Case cases[] = {
        {"M^CLICK(50, 40)", "clicked|"},
        {"M^MOUSERELEASE(50, 40)", "released|action|mouseup|"},
        {"M^CLICK(300, 300)", "mouse|"},
        {"M^MOUSERELEASE(300, 300)", "mouseup|"},
        {"M^CLICK(50, 40, \"RIGHT\")", "mouse|"},  // a right press reaches the button's popup, which does nothing
    };
    for (const Case& c : cases) {
        game().run(c.line);
        EXPECT_EQ(log(), c.log) << c.line;
    }
}

TEST_F(ButtonGameTest, TheRectangleHoldsItsLeftAndTopEdgesButNotItsRightAndBottom) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:RECT=10 20 110 60\nB:ENABLE=TRUE\n" + std::string(kLogged)));
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{10, 20, true},  {109, 59, true}, {110, 40, false},
                          {50, 60, false}, {9, 40, false},  {50, 19, false}};
    for (const Case& c : cases) {
        press(c.x, c.y);
        release(c.x, c.y);
        EXPECT_EQ(log(), c.inside ? "clicked|released|action|mouseup|" : "mouse|mouseup|")
            << c.x << "," << c.y;
    }
}

TEST_F(ButtonGameTest, DraggingStartsBeforeTheClickAndNamesTheDraggedObject) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:GFXSTANDARD=A\nB:ENABLE=TRUE\nB:DRAGGABLE=TRUE\n" +
                          std::string(kLogged)));
    CMC_Scene* scene = game().scene();
    CGraphicsObject* a = picture("A");
    CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(game().window());
    ASSERT_NE(screen, nullptr);
    move(110, 55);
    EXPECT_EQ(log(), "on|");
    press(110, 55);
    EXPECT_EQ(log(), "start|clicked|");
    EXPECT_EQ(scene->getDraggedName().str(), "A");
    EXPECT_EQ(screen->GetPriority(a), 10000);
    move(130, 65);
    EXPECT_EQ(log(), "drag|");
    EXPECT_EQ(a->GetPosition().x, 120);
    EXPECT_EQ(a->GetPosition().y, 60);
    release(130, 65);
    // The release that drops fires neither "ONRELEASED" nor "ONACTION".
    EXPECT_EQ(log(), "mouseup|end|");  // the MOUSE listens above the scene unit
    EXPECT_EQ(scene->getDraggedName().str(), "");
    EXPECT_EQ(screen->GetPriority(a), 30);
    EXPECT_EQ(a->GetPosition().x, 120);
    EXPECT_TRUE(button()->getButton()->IsEnabled());
    // DISABLEDRAGGING: the next press is a plain click at the new place.
    game().run("B^DISABLEDRAGGING()");
    press(125, 62);
    EXPECT_EQ(log(), "clicked|");
    release(125, 62);
    game().run("B^ENABLEDRAGGING()");
    log();
    press(125, 62);
    EXPECT_EQ(log(), "start|clicked|");
    release(125, 62);
    EXPECT_EQ(log(), "mouseup|end|");  // the MOUSE listens above the scene unit
}

TEST_F(ButtonGameTest, ADraggedGraphicNobodyOwnsIsUnknown) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:RECT=10,20,110,60\nB:ENABLE=TRUE\nB:DRAGGABLE=TRUE\n"
                          "B:DRAG=MOVEFACE\nOBJECT=NAMES\nNAMES:TYPE=STRING\n"
                          "B:ONSTARTDRAGGING={NAMES^SET(\"x\");}\n"));
    CGraphicsObject stray(game().window(), CXSize(4, 4), 16);
    button()->getButton()->SetDragging(&stray);
    press(20, 30);
    EXPECT_EQ(game().text("NAMES"), "x");
    EXPECT_EQ(game().scene()->getDraggedName().str(), "UNKNOWN");
    release(20, 30);
    EXPECT_EQ(game().scene()->getDraggedName().str(), "");
    button()->getButton()->SetDragging(nullptr);
}

// A face shown by a member of a script-class instance is named after the instance: the dragged name and
// the names the GET methods give.
TEST_F(ButtonGameTest, AFaceOfAClassMemberIsNamedAfterTheInstance) {
    game().writeFile("GAME/COMMON/CLASSES/face.def",
                     "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=pic.img\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\n"
                     "OBJECT=FACE\nFACE:TYPE=BEHAVIOUR\nFACE:CODE={P^SETPOSITION(10,20);B^SETSTD(\"P\");}\n");
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:ENABLE=TRUE\nB:DRAGGABLE=TRUE\n"
                          "OBJECT=K\nK:TYPE=CLASS\nK:DEF=face.def\n" + std::string(kLogged)));
    game().run("K^NEW(\"E\")");
    game().run("E^FACE()");
    EXPECT_EQ(value("B^GETSTD()"), "E");
    press(20, 30);
    EXPECT_EQ(log(), "start|clicked|");
    EXPECT_EQ(game().scene()->getDraggedName().str(), "E");
    release(20, 30);
    EXPECT_EQ(game().scene()->getDraggedName().str(), "");
}

TEST_F(ButtonGameTest, EnabledStateAndLooks) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:GFXSTANDARD=A\nB:GFXONMOVE=MOVEFACE\nB:GFXONCLICK=CLICKFACE\n" +
                          std::string(kLogged)));
    CGraphicsObject* a = picture("A");
    CGraphicsObject* onMove = picture("MOVEFACE");
    CGraphicsObject* onClick = picture("CLICKFACE");
    // Without ENABLE the button is disabled and its standard face hidden.
    EXPECT_FALSE(a->IsVisible());
    press(110, 55);
    EXPECT_EQ(log(), "mouse|");
    game().run("B^ENABLE()");
    EXPECT_TRUE(a->IsVisible());
    move(110, 55);
    EXPECT_EQ(log(), "on|");
    EXPECT_TRUE(onMove->IsVisible());
    EXPECT_FALSE(a->IsVisible());
    press(110, 55);
    EXPECT_TRUE(onClick->IsVisible());
    EXPECT_FALSE(onMove->IsVisible());
    EXPECT_EQ(log(), "clicked|");
    game().run("B^DISABLE()");
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(onMove->IsVisible());
    EXPECT_FALSE(onClick->IsVisible());
    release(110, 55);
    EXPECT_EQ(log(), "mouseup|");
    game().run("B^ENABLE()");
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(onMove->IsVisible());
    game().run("B^DISABLEBUTVISIBLE()");
    EXPECT_TRUE(a->IsVisible());
    press(110, 55);
    EXPECT_EQ(log(), "mouse|");
}

TEST_F(ButtonGameTest, DefinitionAreas) {
    ASSERT_TRUE(enterWith(
        "OBJECT=R\nR:TYPE=BUTTON\nR:RECT=A\nR:PRIORITY=7\nR:ENABLE=TRUE\nR:ONCLICKED={LOG^ADD(\"r|\");}\n"
        "OBJECT=N\nN:TYPE=BUTTON\nN:RECT=10,20,110,60\nN:ACCENT=NOTHING\nN:ENABLE=TRUE\n"
        "N:ONCLICKED={LOG^ADD(\"n|\");}\n"
        "OBJECT=S\nS:TYPE=BUTTON\nS:RECT=300,300,310,310\nS:GFXSTANDARD=MOVEFACE\nS:ENABLE=TRUE\n"
        "S:ONCLICKED={LOG^ADD(\"s|\");}\n"));
    // RECT naming an IMAGE: its box and its drawing priority (at the time the button was built).
    EXPECT_EQ(button("R")->definition().priority, 30);
    EXPECT_EQ(value("R^GETPRIORITY()"), "30");
    // ACCENT naming nothing: no area, whatever RECT says.
    struct Case {
        int x, y;
        const char* log;
    };
    // R took A's box at (0, 0), where A stood when R was built.
    const Case cases[] = {{10, 10, "r|"}, {49, 19, "r|"}, {20, 30, "mouse|"}, {305, 305, "s|"}, {120, 55, "mouse|"}};
    game().run("MOVEFACE^SETPOSITION(0, 0)");
    game().run("MOVEFACE^SHOW()");
    for (const Case& c : cases) {
        press(c.x, c.y);
        EXPECT_EQ(log(), c.log) << c.x << "," << c.y;
    }
    EXPECT_EQ(button("S")->getButton()->GetStandard(), picture("MOVEFACE"));
}

TEST_F(ButtonGameTest, MethodsChangeAreaLooksAndPriority) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:ENABLE=TRUE\nB:PRIORITY=5\n"
                          "B:ONCLICKED={LOG^ADD(\"b|\");}\n"));
    struct Step {
        const char* line;
        int x, y;
        const char* log;
    };
    const Step steps[] = {
        {"B^SETRECT(\"A\")", 120, 55, "b|"},                // the image's box
        {"B^SETRECT(\"A\")", 99, 55, "mouse|"},
        {"B^SETRECT(\"NOTHING\")", 120, 55, "mouse|"},      // no graphic: no area
        {"B^SETRECT(0, 0, 10, 10)", 5, 5, "b|"},
        {"B^ACCENT(\"A\")", 5, 5, "mouse|"},                // the shape wins over the rectangle
        {"B^ACCENT(\"A\")", 120, 55, "b|"},
        {"B^SETRECT(0, 0, 10, 10)", 120, 55, "mouse|"},     // and the rectangle over the shape
        {"B^SETRECT(0, 0)", 5, 5, "b|"},                    // too few: unchanged
        {"B^SETSTD(\"MOVEFACE\")", 120, 55, "mouse|"},      // with a rectangle the face is not the shape
    };
    for (const Step& s : steps) {
        game().run(s.line);
        press(s.x, s.y);
        release(s.x, s.y);
        std::string got = log();
        if (got.size() >= 8 && got.compare(got.size() - 8, 8, "mouseup|") == 0) got.resize(got.size() - 8);
        EXPECT_EQ(got, s.log) << s.line << " at " << s.x << "," << s.y;
    }
    EXPECT_EQ(value("B^GETSTD()"), "MOVEFACE");
    EXPECT_EQ(value("B^GETONMOVE()"), "UNKNOWN");
    game().run("B^SETONMOVE(\"CLICKFACE\")");
    game().run("B^SETONMOVE(\"NOTHING\")");  // keeps the previous face
    EXPECT_EQ(value("B^GETONMOVE()"), "CLICKFACE");
    game().run("B^SETONCLICK(\"A\")");
    EXPECT_EQ(value("B^GETONCLICK()"), "A");
    // Two SETSTD in a row: the first face leaves the screen, unless the second call keeps it.
    CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(game().window());
    game().run("B^SETSTD(\"A\", FALSE)");
    EXPECT_EQ(screen->GetPriority(picture("MOVEFACE")), 31);
    game().run("B^SETSTD(\"MOVEFACE\")");
    EXPECT_EQ(screen->GetPriority(picture("A")), -1);
    EXPECT_EQ(value("B^GETPRIORITY()"), "5");
    game().run("B^SETPRIORITY(12)");
    EXPECT_EQ(value("B^GETPRIORITY()"), "12");
    EXPECT_EQ(button()->definition().priority, 5);
    game().run("B^SYN()");
}

TEST_F(ButtonGameTest, AStandardFaceWithoutRectangleIsTheShape) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:ENABLE=TRUE\nB:ONCLICKED={LOG^ADD(\"b|\");}\n"));
    game().run("B^SETSTD(\"A\")");
    press(120, 55);
    EXPECT_EQ(log(), "b|");
    EXPECT_EQ(button()->getButton()->GetDragging(), picture("A"));
}

// The stored form of a BUTTON, written into memory as the scene's binary form is.
std::string stored(CMC_Button* object) {
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        object->serialize(&archive);
    }
    return memory.data();
}

TEST_F(ButtonGameTest, TheStoredFormKeepsTheDefinition) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:ACCENT=A\nB:GFXSTANDARD=A\nB:GFXONMOVE=MOVEFACE\n"
                          "B:GFXONCLICK=CLICKFACE\nB:SNDSTANDARD=S0\nB:SNDONMOVE=S1\nB:SNDONCLICK=S2\nB:DRAG=A\n"
                          "B:RECT=1,2,3,4\nB:ENABLE=TRUE\nB:DRAGGABLE=TRUE\nB:PRIORITY=-9\n"
                          "B:ONCLICKED={LOG^ADD(\"b|\");}\n"));
    game().run("B^SETPRIORITY(77)");
    const std::string bytes = stored(button());
    auto* copy = new CMC_Button(game().scene());
    copy->setScene(game().scene());
    CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    CXArchive archive(&file, false);
    copy->serialize(&archive);
    EXPECT_FALSE(archive.failed());
    const CMC_Button::Definition& a = button()->definition();
    const CMC_Button::Definition& b = copy->definition();
    for (auto field : {&CMC_Button::Definition::accent, &CMC_Button::Definition::standard,
                       &CMC_Button::Definition::onMove, &CMC_Button::Definition::onClick,
                       &CMC_Button::Definition::soundStandard, &CMC_Button::Definition::soundOnMove,
                       &CMC_Button::Definition::soundOnClick, &CMC_Button::Definition::drag,
                       &CMC_Button::Definition::rect})
        EXPECT_EQ((b.*field).str(), (a.*field).str());
    EXPECT_EQ(b.accent.str(), "A");
    EXPECT_EQ(b.rect.str(), "1,2,3,4");
    EXPECT_TRUE(b.enabled);
    EXPECT_TRUE(b.draggable);
    EXPECT_EQ(b.priority, -9);  // the definition's, not SETPRIORITY's
    ASSERT_NE(copy->getButton(), nullptr);
    EXPECT_EQ(copy->getButton()->GetStandard(), picture("A"));
    EXPECT_EQ(copy->getButton()->GetAccent(), picture("A"));
    EXPECT_EQ(copy->getName().str(), "B");
    delete copy;
    // A cut form builds no engine button.
    auto* cut = new CMC_Button(game().scene());
    cut->setScene(game().scene());
    CFile_Stream shortFile(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()) - 3);
    CXArchive shortArchive(&shortFile, false);
    cut->serialize(&shortArchive);
    EXPECT_TRUE(shortArchive.failed());
    EXPECT_EQ(cut->getButton(), nullptr);
    delete cut;
}

TEST_F(ButtonGameTest, FacesAndSoundsWhoseOwnersEndLeaveTheButton) {
    ASSERT_TRUE(enterWith("OBJECT=SND\nSND:TYPE=SOUND\nSND:FILENAME=none.wav\n"
                          "OBJECT=B\nB:TYPE=BUTTON\nB:GFXSTANDARD=A\nB:GFXONMOVE=MOVEFACE\nB:GFXONCLICK=CLICKFACE\n"
                          "B:SNDONMOVE=SND\nB:SNDONCLICK=SND\nB:ENABLE=TRUE\nB:DRAGGABLE=TRUE\n" +
                          std::string(kLogged)));
    CButton* engine = button()->getButton();
    auto* sound = dynamic_cast<CMC_Sound*>(object("SND"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(engine->GetSOOnMove(), sound->getSound());
    EXPECT_EQ(engine->GetSOOnClick(), sound->getSound());
    destroy("SND");
    EXPECT_EQ(engine->GetSOOnMove(), nullptr);
    EXPECT_EQ(engine->GetSOOnClick(), nullptr);
    destroy("MOVEFACE");
    destroy("CLICKFACE");
    EXPECT_EQ(engine->GetOnMove(), nullptr);
    EXPECT_EQ(engine->GetOnClick(), nullptr);
    // Entering and pressing use what is left.
    move(110, 55);
    press(110, 55);
    EXPECT_EQ(log(), "on|start|clicked|");
    move(120, 60);
    // The dragged face's owner goes in the middle of the drag.
    destroy("A");
    EXPECT_EQ(engine->GetStandard(), nullptr);
    EXPECT_EQ(engine->GetDragging(), nullptr);
    move(130, 70);
    release(130, 70);
    game().frame();
    EXPECT_EQ(value("B^GETSTD()"), "UNKNOWN");
    press(110, 55);
    release(110, 55);
}

TEST_F(ButtonGameTest, ClonesAndButtonsMadeForTheScene) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:GFXSTANDARD=A\nB:ENABLE=TRUE\n" + std::string(kLogged)));
    game().run("B^CLONE(1)");
    CMC_Button* copy = button("B_1");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getButton(), nullptr);
    EXPECT_EQ(copy->getButton()->GetStandard(), picture("A"));
    EXPECT_EQ(copy->getButton()->getPriority(), 71);
    EXPECT_EQ(copy->definition().standard.str(), "");
    // The copy lends the same face: the face's end leaves both.
    destroy("A");
    EXPECT_EQ(copy->getButton()->GetStandard(), nullptr);
    EXPECT_EQ(button()->getButton()->GetStandard(), nullptr);

    CMC_Button* made = CMC_Button::createForScene(game().scene(), CXString("MADE"));
    ASSERT_NE(made, nullptr);
    game().scene()->addObject(made);
    EXPECT_EQ(made->getName().str(), "MADE");
    EXPECT_EQ(made->getButton()->getUnit(), game().scene()->getUnit());
    game().run("MADE^SETRECT(0, 0, 10, 10)");
    game().run("MADE^SETSTD(\"MOVEFACE\")");
    EXPECT_EQ(value("MADE^GETSTD()"), "MOVEFACE");
    EXPECT_EQ(CMC_Button::createForScene(nullptr, CXString("X")), nullptr);

    // CREATE makes a disabled button without area, which the methods then set up.
    game().run("@CREATE(\"BUTTON\", \"NEWB\")");
    ASSERT_NE(button("NEWB"), nullptr);
    game().run("NEWB^SETRECT(600, 500, 620, 520)");
    press(610, 510);
    EXPECT_EQ(log(), "mouse|");
    game().run("NEWB^ENABLE()");
    game().run("NEWB^SETPRIORITY(1)");
    press(610, 510);
    EXPECT_EQ(log(), "");
}

TEST_F(ButtonGameTest, TheScenesCreateObjectMakesAnEnabledButtonTheMethodsSetUp) {
    ASSERT_TRUE(enterWith(""));
    game().run("S1^CREATEOBJECT(\"BUTTON\", \"MADE\")");
    CMC_Button* made = button("MADE");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getButton(), nullptr);
    EXPECT_TRUE(made->getButton()->IsEnabled());
    EXPECT_EQ(made->getButton()->getUnit(), game().scene()->getUnit());
    game().run("MADE^SETRECT(600, 500, 620, 520)");
    press(610, 510);
    release(610, 510);
    // The enabled button takes the press from the MOUSE below it; the release still reaches the MOUSE.
    EXPECT_EQ(log(), "mouseup|");
    // A second one under the name replaces the first; other kinds make nothing.
    game().run("S1^CREATEOBJECT(\"BUTTON\", \"MADE\")");
    EXPECT_NE(button("MADE"), nullptr);
    game().run("S1^CREATEOBJECT(\"button\", \"LOWER\")");
    EXPECT_EQ(object("LOWER"), nullptr);
}

TEST_F(ButtonGameTest, MethodsSurviveMissingAndWrongArguments) {
    ASSERT_TRUE(enterWith("OBJECT=B\nB:TYPE=BUTTON\nB:GFXSTANDARD=A\nB:ENABLE=TRUE\nOBJECT=N\nN:TYPE=INTEGER\n"
                          "N:VALUE=3\n"));
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_Button::TYPE);
    ASSERT_NE(runner, nullptr);
    CMC_Button* b = button();
    CMC_Button empty(game().scene());
    CXVector none(4, 0.75f);
    CXVector nulls(4, 0.75f);
    for (int i = 0; i < 8; ++i) nulls.add(static_cast<CXObject*>(nullptr));
    CXVector objects(4, 0.75f);
    for (int i = 0; i < 8; ++i) objects.add(b);
    CXVector numbers(4, 0.75f);
    for (int i = 0; i < 8; ++i) numbers.add(object("N"));
    for (const CXString& name : runner->getMethodNames()) {
        if (name.equals(CXString("CLONE")) || name.equals(CXString("MSGBOX"))) continue;
        for (CXVector* list : {static_cast<CXVector*>(nullptr), &none, &nulls, &objects, &numbers}) {
            runner->run(name, b, game().scene(), list);
            runner->run(name, &empty, game().scene(), list);
        }
    }
    EXPECT_EQ(value("B^GETSTD()"), "UNKNOWN");  // the numbers named no graphic
    for (int method : {0, -1, 17, 95, 110})
        EXPECT_EQ(runner->run(method, b, game().scene(), nullptr).object(), nullptr);
    EXPECT_EQ(empty.getButton(), nullptr);
    EXPECT_EQ(runner->run(CXString("GETSTD"), &empty, game().scene(), nullptr).value()->toString().str(), "UNKNOWN");
}

} // namespace
} // namespace tandrel::test
