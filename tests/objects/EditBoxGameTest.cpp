// EDITBOX objects in a running headless game: the box built from the
// definition by the scene unit, typing through the window's keyboard device
// (the AltGr letters included), the five events, the methods, the stored
// form, an EDITBOX without a FONT, the caret graphic going away, the end of
// the scene, and the real boxes a TEXT's edit-box codes now make. The FONT
// draws with block letters 6 pixels wide (a letter advances 8) and 20 high.
#include "controls/CEditBox6.h"
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "core/CXVector.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/interactive/CMC_EditBox.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "script/CMC_Application.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "shell/CUnit6.h"
#include "tests/graphics/TextTestSupport.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// DirectInput codes.
constexpr int KEY_ESC = 1, KEY_BACKSPACE = 14, KEY_TAB = 15, KEY_E = 18, KEY_ENTER = 28, KEY_A = 30,
              KEY_COMMA = 51;

// A FONT of the block letters, and every event of E logged by its own mark.
const char kFont[] = "OBJECT=F\nF:TYPE=FONT\nF:DEF_SANS_STANDARD_12=block.fnt\n";
const char kLogged[] =
    "E:ONFOCUSON={LOG^ADD(\"on|\");}\nE:ONFOCUSOFF={LOG^ADD(\"off|\");}\nE:ONCHANGED={LOG^ADD(\"changed|\");}\n"
    "E:ONENTER={LOG^ADD(\"enter|\");}\nE:ONESC={LOG^ADD(\"esc|\");}\n";

// The usual box: 100 pixels wide at (10, 20), drawn at 40, with the font.
std::string editBox(const std::string& extra = "") {
    return std::string(kFont) + "OBJECT=E\nE:TYPE=EDITBOX\nE:FONT=F\nE:RECT=10,20,110,40\nE:PRIORITY=40\n" + extra +
           kLogged;
}

class EditBoxGameTest : public TextGameFixture {
protected:
    void SetUp() override {
        TextGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
        game().writeFile("GAME/Dane/S1/block.fnt", fonttest::bytes(texttest::usualFont()));
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
    }
    void TearDown() override {
        TextGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
    CMC_EditBox* editBoxObject(const char* name = "E") { return dynamic_cast<CMC_EditBox*>(object(name)); }
    CEditBox6* box(const char* name = "E") {
        CMC_EditBox* o = editBoxObject(name);
        return o != nullptr ? o->getEditBox() : nullptr;
    }
    CUnit6* unit() { return CMC_Scene::getDefUnit(); }
    // A key pressed and released through the keyboard device, each in a frame of its own.
    void tap(int code, bool shift = false, bool alt = false) {
        game().window()->getDIIfc()->setModifiers(shift, alt);
        auto& keyboard = game().window()->getDIIfc()->keyboard();
        keyboard.post(static_cast<uint32_t>(code), 0x80, platform::Clock::ticks());
        game().frame();
        keyboard.post(static_cast<uint32_t>(code), 0, platform::Clock::ticks());
        game().frame();
        game().window()->getDIIfc()->setModifiers(false, false);
    }
    void press(int x, int y) { game().window()->OnLButtonDown(CXPoint(x, y), 0); }
    void release(int x, int y) { game().window()->OnLButtonUp(CXPoint(x, y), 0); }
};

TEST_F(EditBoxGameTest, TheDefinitionBuildsABoxOfTheSceneUnit) {
    ASSERT_TRUE(enter(editBox("E:TEXT=hello\nE:CURSOR=A\n") +
                      "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\n"
                      "OBJECT=P\nP:TYPE=EDITBOX\nP:FONT=F\nP:RECT=A\n"));
    CEditBox6* e = box();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getBoundingRect(), CXRect(10, 20, 110, 40));
    EXPECT_EQ(e->getPriority(), 40);
    EXPECT_EQ(e->getText().str(), "hello");
    EXPECT_EQ(e->getCursor(), static_cast<CScreenItem*>(editBoxObject()->getScene()->getGraphicsObject(CXString("A"))));
    EXPECT_FALSE(e->isActive());
    // Without PRIORITY, TEXT and CURSOR: priority 0, no text, no caret; RECT naming a picture takes its box.
    CEditBox6* p = box("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getPriority(), 0);
    EXPECT_EQ(p->getText().str(), "");
    EXPECT_EQ(p->getCursor(), nullptr);
    EXPECT_EQ(p->getBoundingRect(), CXRect(0, 0, 50, 20));
    EXPECT_EQ(unit()->getEditBoxes(), (std::vector<CEditBoxIfc*>{e, p}));
}

TEST_F(EditBoxGameTest, TypingThroughTheKeyboard) {
    ASSERT_TRUE(enter(editBox()));
    tap(KEY_A);
    EXPECT_EQ(value("E^GETTEXT()"), "");  // no focus yet
    game().run("E^ACTIVE()");
    EXPECT_EQ(log(), "on|");
    tap(KEY_A);
    tap(KEY_COMMA, true);  // "<" is stored as "@"
    tap(KEY_E, false, true);  // Right Alt+E: the Polish e with ogonek
    EXPECT_EQ(value("E^GETTEXT()"), "a@\xEA");
    EXPECT_EQ(log(), "changed|changed|changed|");
    tap(KEY_BACKSPACE);
    EXPECT_EQ(value("E^GETTEXT()"), "a@");
    EXPECT_EQ(log(), "");
    tap(KEY_ENTER);
    EXPECT_EQ(value("E^GETTEXT()"), "a@|");
    EXPECT_EQ(log(), "enter|");
    tap(KEY_ESC);
    EXPECT_EQ(value("E^GETTEXT()"), "a@|");
    EXPECT_EQ(log(), "esc|");
    // Past the right edge a line without a space breaks before the character typed.
    game().run("E^SETTEXT(\"aaaaaaaaaaaa\")");
    game().run("E^SETCURSORPOS(12)");
    tap(KEY_A);
    EXPECT_EQ(value("E^GETTEXT()"), "aaaaaaaaaaaa|a");
    EXPECT_EQ(log(), "changed|");
    game().run("E^ENABLENL(FALSE)");
    tap(KEY_A);
    tap(KEY_ENTER);
    EXPECT_EQ(value("E^GETTEXT()"), "aaaaaaaaaaaa|aa");
    EXPECT_EQ(log(), "changed|enter|");
    game().run("E^SETTEXT(\"aaaaaaaaaaaa\")");
    game().run("E^SETCURSORPOS(12)");
    tap(KEY_A);
    EXPECT_EQ(value("E^GETTEXT()"), "aaaaaaaaaaaa");
    EXPECT_EQ(log(), "");
    game().run("E^SETREADONLY(TRUE)");
    for (int key : {KEY_A, KEY_ESC, KEY_ENTER, KEY_BACKSPACE}) tap(key);
    EXPECT_EQ(value("E^GETTEXT()"), "aaaaaaaaaaaa");
    EXPECT_EQ(log(), "");
}

TEST_F(EditBoxGameTest, FocusByClickTabAndMethods) {
    ASSERT_TRUE(enter(editBox() + "OBJECT=G\nG:TYPE=EDITBOX\nG:FONT=F\nG:RECT=10,50,110,70\n"
                                  "OBJECT=H\nH:TYPE=EDITBOX\nH:FONT=F\nH:RECT=10,80,110,100\n"
                                  "H:ONFOCUSON={LOG^ADD(\"hon|\");}\n"));
    press(20, 25);
    release(20, 25);
    EXPECT_EQ(log(), "on|");
    EXPECT_EQ(unit()->getActiveEditBox(), box());
    game().run("G^DISABLE()");
    tap(KEY_TAB);
    EXPECT_EQ(log(), "off|hon|");  // past the disabled box
    EXPECT_EQ(unit()->getActiveEditBox(), box("H"));
    // A press outside every box takes the focus.
    press(400, 400);
    EXPECT_EQ(unit()->getActiveEditBox(), nullptr);
    // ACTIVE gives the focus without the unit, twice is twice; DEACTIVE without the focus still tells.
    game().run("E^ACTIVE()");
    game().run("E^ACTIVE()");
    game().run("E^DEACTIVE()");
    game().run("E^DEACTIVE()");
    EXPECT_EQ(log(), "on|on|off|off|");
    EXPECT_EQ(unit()->getActiveEditBox(), nullptr);
    for (const char* call : {"E^ENABLE()", "E^DISABLE()"}) {
        game().run("E^ACTIVE()");
        game().run(call);
        EXPECT_EQ(log(), "on|off|") << call;
    }
}

TEST_F(EditBoxGameTest, TextAndPlaceMethods) {
    ASSERT_TRUE(enter(editBox("E:TEXT=ab\n")));
    game().run("E^ADDTEXT(\"cd\")");
    EXPECT_EQ(value("E^GETTEXT()"), "abcd");
    game().run("E^SETTEXT(\"x\")");
    EXPECT_EQ(value("E^GETTEXT()"), "x");
    EXPECT_EQ(log(), "");  // neither fires ONCHANGED
    game().run("E^SETRECT(0, 0, 100, 20)");
    game().run("E^MOVE(10, 0)");
    EXPECT_EQ(box()->getBoundingRect(), CXRect(10, 0, 110, 20));
    game().run("E^SETPOSITION(-5, 7)");
    EXPECT_EQ(box()->getBoundingRect(), CXRect(-5, 7, 95, 27));
    game().run("E^SETPRIORITY(12)");
    EXPECT_EQ(box()->getPriority(), 12);
    game().run("E^SETCOLOR(255, 255, 255)");
    EXPECT_EQ(box()->getColor(), -1);  // 65535 handed on as a signed 16-bit value
    game().run("E^SETCOLOR(256, 0, 0)");
    EXPECT_EQ(box()->getColor(), 0);  // only the low 8 bits count
    EXPECT_EQ(value("E^GETNAME()"), "E");  // the common methods
}

// The caret index stays inside the text whatever SETTEXT, ADDTEXT or SETCURSORPOS make of it, so the keys
// that edit at the caret work on the new text.
TEST_F(EditBoxGameTest, TheCaretIndexStaysInsideTheText) {
    ASSERT_TRUE(enter(editBox("E:TEXT=abcdef\n")));
    game().run("E^ACTIVE()");
    game().run("E^SETTEXT(\"ab\")");
    EXPECT_EQ(box()->getCursorPos(), 2);
    tap(KEY_BACKSPACE);
    EXPECT_EQ(value("E^GETTEXT()"), "a");
    game().run("E^SETCURSORPOS(40)");
    EXPECT_EQ(box()->getCursorPos(), 1);
    game().run("E^SETCURSORPOS(-3)");
    EXPECT_EQ(box()->getCursorPos(), 0);
    game().run("E^ADDTEXT(\"bc\")");
    game().run("E^SETCURSORPOS(3)");
    game().run("E^SETTEXT(\"\")");
    game().run("E^ADDTEXT(\"z\")");
    EXPECT_EQ(box()->getCursorPos(), 0);
    tap(KEY_A);
    EXPECT_EQ(value("E^GETTEXT()"), "az");
}

TEST_F(EditBoxGameTest, SetColorPacksForA15BitScreen) {
    class FifteenBitScreens : public CScreenSetup {
    public:
        CScreenIfc* createRefreshScreen(CWindow* window, CDisplayIfc*) override {
            return new CRefreshScreen(window, window->GetScreenSize(), 15, false);
        }
    } fifteen;
    CWindow::setScreenFactory(&fifteen);
    ASSERT_TRUE(enter(editBox()));
    ASSERT_EQ(screen()->GetBpp(), 15);
    game().run("E^SETCOLOR(255, 255, 255)");
    EXPECT_EQ(box()->getColor(), 32767);
    game().run("E^SETCOLOR(255, 0, 0)");
    EXPECT_EQ(box()->getColor(), 0x7C00);
}

// The stored form keeps the font name, the rectangle and text as they stand, and the cursor name; reading it
// builds an enabled, editable box at priority 0 without focus.
TEST_F(EditBoxGameTest, TheStoredFormRoundTrips) {
    ASSERT_TRUE(enter(editBox("E:TEXT=start\nE:CURSOR=A\n") + "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\n"));
    game().run("E^SETRECT(5, 6, 205, 46)");
    game().run("E^SETTEXT(\"typed text\")");
    game().run("E^ACTIVE()");
    game().run("E^DISABLE()");
    game().run("E^SETREADONLY(TRUE)");
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        editBoxObject()->serialize(&archive);
    }
    const std::string bytes = memory.data();
    auto* copy = new CMC_EditBox(game().scene());
    copy->setScene(game().scene());
    CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    CXArchive archive(&file, false);
    copy->serialize(&archive);
    EXPECT_FALSE(archive.failed());
    EXPECT_EQ(copy->getName().str(), "E");
    EXPECT_EQ(copy->getFontName().str(), "F");
    EXPECT_EQ(copy->getCursorName().str(), "A");
    CEditBox6* b = copy->getEditBox();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getBoundingRect(), CXRect(5, 6, 205, 46));
    EXPECT_EQ(b->getText().str(), "typed text");
    EXPECT_EQ(b->getCursor(), static_cast<CScreenItem*>(game().scene()->getGraphicsObject(CXString("A"))));
    EXPECT_EQ(b->getPriority(), 0);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(b->isReadOnly());
    EXPECT_TRUE(b->isNewLineEnabled());
    EXPECT_FALSE(b->isActive());
    delete copy;
    // A cut form builds no box.
    auto* cut = new CMC_EditBox(game().scene());
    cut->setScene(game().scene());
    CFile_Stream shortFile(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()) - 3);
    CXArchive shortArchive(&shortFile, false);
    cut->serialize(&shortArchive);
    EXPECT_TRUE(shortArchive.failed());
    EXPECT_EQ(cut->getEditBox(), nullptr);
    delete cut;
}

// A game stored in its binary form (STOREBINARY while it runs) and started from it has its EDITBOX again,
// drawn with the FONT read before it, at priority 0, with its events bound.
TEST_F(EditBoxGameTest, AGameStartedFromItsBinaryFormHasItsEditBoxes) {
    const std::string scene = editBox("E:TEXT=kept\nE:CURSOR=A\n") + "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\n";
    ASSERT_TRUE(enter(scene));
    game().run("GAME^STOREBINARY()");
    ASSERT_TRUE(std::filesystem::exists(game().root().path() / "GAME" / "Dane" / "S1" / "S1.bin"));
    ASSERT_TRUE(enter(scene));
    ASSERT_TRUE(game().application()->isBinary());
    CEditBox6* b = box();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getBoundingRect(), CXRect(10, 20, 110, 40));
    EXPECT_EQ(b->getText().str(), "kept");
    EXPECT_EQ(b->getPriority(), 0);
    EXPECT_EQ(b->getFont(), font("F")->getFont());
    EXPECT_EQ(b->getCursor(), static_cast<CScreenItem*>(game().scene()->getGraphicsObject(CXString("A"))));
    EXPECT_EQ(unit()->getEditBoxes(), std::vector<CEditBoxIfc*>{b});
    game().run("E^ACTIVE()");
    EXPECT_EQ(log(), "on|");
    game().frames(2);
}

// An EDITBOX whose FONT names no FONT builds no box: its methods do nothing and GETTEXT gives "". CLONE makes
// nothing of any EDITBOX.
TEST_F(EditBoxGameTest, WithoutAFontThereIsNoBoxAndCloneMakesNothing) {
    ASSERT_TRUE(enter(editBox() + "OBJECT=N\nN:TYPE=EDITBOX\nN:FONT=NOFONT\nN:TEXT=x\nN:RECT=0,0,50,20\n"
                                  "OBJECT=S\nS:TYPE=EDITBOX\nS:FONT=LOG\nS:TEXT=x\n"));
    ASSERT_NE(editBoxObject("N"), nullptr);
    EXPECT_EQ(box("N"), nullptr);
    EXPECT_EQ(box("S"), nullptr);  // a name of another kind of object
    EXPECT_EQ(unit()->getEditBoxes().size(), 1u);
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(CMC_EditBox::TYPE);
    ASSERT_NE(runner, nullptr);
    CXVector numbers(4, 0.75f);
    for (int i = 0; i < 4; ++i) numbers.add(object("LOG"));
    CXVector none(4, 0.75f);
    for (const CXString& name : runner->getMethodNames()) {
        if (name.equals(CXString("CLONE")) || name.equals(CXString("MSGBOX"))) continue;
        for (CXVector* list : {static_cast<CXVector*>(nullptr), &none, &numbers}) {
            runner->run(name, editBoxObject("N"), game().scene(), list);
            runner->run(name, editBoxObject(), game().scene(), list);  // too few arguments do nothing
        }
    }
    EXPECT_EQ(value("N^GETTEXT()"), "");
    const int objects = game().scene()->getElementsNo();
    game().run("E^CLONE(2)");
    game().run("N^CLONE(1)");
    EXPECT_EQ(game().scene()->getElementsNo(), objects);
}

// The scene ends while the box has the focus: its object stops listening first, so no ONFOCUSOFF fires, and
// the unit keeps no box of the scene.
TEST_F(EditBoxGameTest, UnloadingAFocusedBoxFiresNoFocusOff) {
    game().writeCnv("GAME", "E1", "E1", "OBJECT=E1\nOBJECT=ELOG\nELOG:TYPE=STRING\n");
    ASSERT_TRUE(enter(std::string(kFont) + "OBJECT=E\nE:TYPE=EDITBOX\nE:FONT=F\nE:RECT=10,20,110,40\n"
                                           "E:ONFOCUSON={ELOG^ADD(\"on|\");}\nE:ONFOCUSOFF={ELOG^ADD(\"off|\");}\n"));
    press(20, 25);
    release(20, 25);
    ASSERT_EQ(unit()->getActiveEditBox(), box());
    game().run("E1^GOTO(\"S0\")");
    game().frames(2);
    EXPECT_EQ(game().text("ELOG"), "on|");
    EXPECT_TRUE(unit()->getEditBoxes().empty());
    EXPECT_EQ(unit()->getActiveEditBox(), nullptr);
}

// A CURSOR whose graphic goes (an ANIMO loading another animation) is dropped by the box.
TEST_F(EditBoxGameTest, ACaretThatGoesIsDropped) {
    ASSERT_TRUE(enter(editBox("E:CURSOR=W\n") + "OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\nW:TOCANVAS=TRUE\n"));
    ASSERT_NE(box()->getCursor(), nullptr);
    game().run("E^ACTIVE()");
    game().run("W^LOAD(\"other.ann\")");
    EXPECT_EQ(box()->getCursor(), nullptr);
    tap(KEY_A);
    game().frames(30);  // the blink timer keeps running
    EXPECT_EQ(value("E^GETTEXT()"), "a");
}

// A TEXT's edit-box codes make real edit boxes of the unit: they take the focus and typed text, and go with
// the text, each once.
TEST_F(EditBoxGameTest, ATextsEditBoxCodesMakeRealBoxes) {
    ASSERT_TRUE(enter(std::string(kFont) + "OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:RECT=0,0,300,100\nT:TOCANVAS=TRUE\n"
                                           "T:VISIBLE=TRUE\nT:TEXT=name <E,80,BOX,start>\n"));
    CMultilineText6* text = dynamic_cast<CMultilineText6*>(this->text("T")->getText());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->getEditBoxes().size(), 1u);
    auto* made = dynamic_cast<CEditBox6*>(text->getEditBoxes().front());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getText().str(), "start");
    EXPECT_EQ(made->getBoundingRect().Width(), 80);
    EXPECT_EQ(unit()->getEditBoxes(), text->getEditBoxes());
    const CXRect where = made->getBoundingRect();
    press(where.left + 2, where.top + 2);
    release(where.left + 2, where.top + 2);
    EXPECT_TRUE(made->isActive());
    tap(KEY_A);
    EXPECT_EQ(made->getText().str(), "starta");
    // A new text drops the old box; the scene's end takes the text and its box.
    game().run("T^SETTEXT(\"again\")");
    EXPECT_TRUE(unit()->getEditBoxes().empty());
    EXPECT_TRUE(text->getEditBoxes().empty());
    text->setText(CXString("more <E,40,B2,x>"));
    ASSERT_EQ(unit()->getEditBoxes().size(), 1u);
    EXPECT_NE(dynamic_cast<CEditBox6*>(unit()->getEditBoxes().front()), nullptr);
    game().run("E1^GOTO(\"S0\")");
    game().frames(2);
    EXPECT_TRUE(unit()->getEditBoxes().empty());
}

}  // namespace
}  // namespace tandrel::test
