// TEXT objects in a running game: the definition keys, the thirty methods
// with their edge cases, the screen they draw (compared with a reference
// picture), the stored form, and their lifetime: a TEXT released, and a
// FONT released while a TEXT still draws with it, as games release them.
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "graphics/CFontCollection.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Text_Runner.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "shell/CApplication.h"
#include "shell/CEditBoxIfc.h"
#include "shell/CEditBoxMaker.h"
#include "shell/CUnit6.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// "Zażółć gęślą jaźń" in CP1250.
const char kPolish[] = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";

class TextGameTest : public TextGameFixture {
protected:
    // The engine text of a TEXT.
    CMultilineText6* engineText(const char* name) {
        CMC_Text* t = text(name);
        return t != nullptr ? t->getText() : nullptr;
    }
    // The text the engine text holds.
    std::string shown(const char* name) {
        CMultilineText6* t = engineText(name);
        return t != nullptr ? t->getText().str() : std::string("(none)");
    }
};

// The stored form of an object, written into memory as the scene's binary form is.
std::string stored(CMC_Object* object) {
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        object->serialize(&archive);
    }
    return memory.data();
}

TEST(TextJustifyTest, NamesAreComparedExactly) {
    struct Case {
        const char* name;
        _justify value;
    };
    const Case cases[] = {{"LEFT", JUSTIFY_LEFT},     {"RIGHT", JUSTIFY_RIGHT},   {"CENTER", JUSTIFY_CENTER},
                          {"TOP", JUSTIFY_TOP},       {"BOTTOM", JUSTIFY_BOTTOM}, {"left", JUSTIFY_CENTER},
                          {"", JUSTIFY_CENTER},       {"LEFT ", JUSTIFY_CENTER},  {"MIDDLE", JUSTIFY_CENTER}};
    for (const Case& c : cases) EXPECT_EQ(CMC_Text::resolveJustify(CXString(c.name)), c.value) << c.name;
}

TEST(TextCutDecimalsTest, CutsAfterThePointWithoutRounding) {
    struct Case {
        const char* text;
        int digits;
        const char* cut;
    };
    const Case cases[] = {
        {"3.14159", 2, "3.14"},  {"3.14159", 0, "3."},     {"2.50000", 1, "2.5"},   {"2.50000", 3, "2.500"},
        {"2.50000", -1, "2.50000"}, {"2.5", 7, "2.5"},     {"7", 3, "7"},           {"1.99999", 1, "1.9"},
        {"3.14", 2147483647, "3.14"}, {"3.14", -2147483647 - 1, "3.14"}, {".5", 0, "."}, {"", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMC_Text_Runner::cutDecimals(CXString(c.text), c.digits).str(), c.cut) << c.text << " " << c.digits;
}

// The definition: TOCANVAS queues, VISIBLE shows, PRIORITY places in the queue; the strings are kept as
// written; FONT names the FONT whose collection the text draws with.
TEST_F(TextGameTest, DefinitionKeys) {
    ASSERT_TRUE(enter(kDejaVu + std::string(
                          "OBJECT=Q\nQ:TYPE=TEXT\nQ:FONT=F\nQ:TEXT=queued\nQ:TOCANVAS=TRUE\nQ:VISIBLE=TRUE\nQ:PRIORITY=7\n"
                          "Q:RECT=0,0,200,50\nQ:HJUSTIFY=left\nQ:VJUSTIFY=TOP\n"
                          "OBJECT=H\nH:TYPE=TEXT\nH:FONT=F\nH:TEXT=hidden\nH:TOCANVAS=TRUE\nH:RECT=0,0,200,50\n"
                          "OBJECT=N\nN:TYPE=TEXT\nN:FONT=F\nN:TEXT=never drawn\nN:VISIBLE=TRUE\nN:RECT=0,0,200,50\n")));
    EXPECT_EQ(screen()->GetPriority(engineText("Q")), 7);
    EXPECT_TRUE(engineText("Q")->IsVisible());
    EXPECT_EQ(screen()->GetPriority(engineText("H")), 0);
    EXPECT_FALSE(engineText("H")->IsVisible());
    EXPECT_EQ(screen()->GetPriority(engineText("N")), -1);
    EXPECT_EQ(text("Q")->getHJustifyField().str(), "left");
    EXPECT_EQ(text("Q")->getVJustifyField().str(), "TOP");
    EXPECT_EQ(text("Q")->getRectField().str(), "0,0,200,50");
    EXPECT_EQ(text("Q")->getPriorityField(), 7);
    EXPECT_EQ(text("Q")->getFontField().str(), "F");
    EXPECT_EQ(engineText("Q")->getFont(), font("F")->getFont());
    EXPECT_EQ(text("Q")->getFontObject(), font("F"));
    // "left" centres; TOP puts the top on the rectangle's.
    const int width = number("Q^GETWIDTH()");
    EXPECT_GT(width, 0);
    EXPECT_EQ(number("Q^GETPOSITIONX()"), (200 - width) / 2);
    EXPECT_EQ(number("Q^GETPOSITIONY()"), 0);
    // The other objects' methods reach the text by its name.
    EXPECT_EQ(game().scene()->getGraphicsObject(CXString("Q")), engineText("Q"));
    // SETPRIORITY leaves a text that is not queued off the screen.
    game().run("N^SETPRIORITY(5)");
    EXPECT_EQ(screen()->GetPriority(engineText("N")), -1);
    game().run("Q^SETPRIORITY(9)");
    EXPECT_EQ(screen()->GetPriority(engineText("Q")), 9);
    EXPECT_EQ(text("Q")->getPriorityField(), 7);
}

// A text that must keep its colons (a time) is defined in the DEF form; in the KEY=VALUE form its colons
// separate tokens, each run read as one space.
TEST_F(TextGameTest, ATextDefinedInTheDefFormKeepsTheColonsOfItsText) {
    ASSERT_TRUE(enter(kDejaVu + std::string("DEF:T(TYPE=TEXT|FONT=F|TEXT=Open 12:30 - 18:00|RECT=0,0,300,50)\n"
                                            "OBJECT=K\nK:TYPE=TEXT\nK:FONT=F\nK:TEXT=Open 12:30\n")));
    EXPECT_EQ(shown("T"), "Open 12:30 - 18:00");
    EXPECT_EQ(shown("K"), "Open 12 30");
}

// RECT 10,20,110,70 with RIGHT and BOTTOM puts the text's right and bottom edges on the rectangle's; RECT
// naming an IMAGE takes its box as it is when the text is built.
TEST_F(TextGameTest, TheRectangleAndTheJustifications) {
    game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
    ASSERT_TRUE(enter(kDejaVu + std::string(
                          "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=pic.img\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\n"
                          "OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=ab cd\nT:RECT=10,20,110,70\nT:HJUSTIFY=RIGHT\n"
                          "T:VJUSTIFY=BOTTOM\n"
                          "OBJECT=I\nI:TYPE=TEXT\nI:FONT=F\nI:TEXT=ab cd\nI:RECT=P\nI:HJUSTIFY=LEFT\nI:VJUSTIFY=TOP\n"
                          "OBJECT=C\nC:TYPE=TEXT\nC:FONT=F\nC:TEXT=ab cd\nC:RECT=10 20  110,70\n")));
    const int w = number("T^GETWIDTH()"), h = number("T^GETHEIGHT()");
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(number("T^GETPOSITIONX()"), 110 - w);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 70 - h);
    EXPECT_EQ(number("I^GETPOSITIONX()"), 0);
    EXPECT_EQ(number("I^GETPOSITIONY()"), 0);
    game().run("P^SETPOSITION(100,100)");
    EXPECT_EQ(number("I^GETPOSITIONX()"), 0);
    // Empty justifications centre.
    EXPECT_EQ(number("C^GETPOSITIONX()"), 10 + (100 - w) / 2);
    EXPECT_EQ(number("C^GETPOSITIONY()"), 20 + (50 - h) / 2);

    // SETJUSTIFY: six arguments are a rectangle and two names; three a graphics object's name and two.
    game().run("T^SETJUSTIFY(0, 0, 300, 200, \"LEFT\", \"BOTTOM\")");
    EXPECT_EQ(number("T^GETPOSITIONX()"), 0);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 200 - h);
    game().run("T^SETJUSTIFY(\"P\", \"RIGHT\", \"TOP\")");
    EXPECT_EQ(number("T^GETPOSITIONX()"), 150 - w);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 100);
    game().run("T^SETJUSTIFY(\"NOTHING\", \"LEFT\", \"TOP\")");
    EXPECT_EQ(number("T^GETPOSITIONX()"), 0);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 0);
    // SETRECT keeps the justifications: four numbers or a name; two or three arguments change nothing.
    game().run("T^SETRECT(40, 50, 240, 150)");
    EXPECT_EQ(number("T^GETPOSITIONX()"), 40);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 50);
    for (const char* call : {"T^SETRECT(1, 2)", "T^SETRECT(1, 2, 3)", "T^SETRECT(1, 2, 3, 4, 5)"}) {
        game().run(call);
        EXPECT_EQ(number("T^GETPOSITIONX()"), 40) << call;
        EXPECT_EQ(number("T^GETPOSITIONY()"), 50) << call;
    }
    game().run("T^SETRECT(\"P\")");
    EXPECT_EQ(number("T^GETPOSITIONX()"), 100);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 100);
    // MOVE moves the rectangle (and the text in it); SETPOSITION the text alone.
    game().run("T^MOVE(5, -7)");
    EXPECT_EQ(number("T^GETPOSITIONX()"), 105);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 93);
    EXPECT_EQ(engineText("T")->getLayoutRect().left, 105);
    game().run("T^SETPOSITION(3, 4)");
    EXPECT_EQ(number("T^GETPOSITIONX()"), 3);
    EXPECT_EQ(number("T^GETPOSITIONY()"), 4);
}

// Words are numbered across lines; the queries answer "", -1 or 0 for a number that names no word.
TEST_F(TextGameTest, WordQueries) {
    ASSERT_TRUE(enter(kDejaVu + std::string("OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=one two three|four five\n"
                                            "T:RECT=0,0,400,200\nT:HJUSTIFY=LEFT\nT:VJUSTIFY=TOP\nT:TOCANVAS=TRUE\n"
                                            "T:VISIBLE=TRUE\n"
                                            "OBJECT=S\nS:TYPE=TEXT\nS:FONT=F\nS:TEXT=x cat y z cat\n")));
    game().frame();  // word positions are those of the last drawing
    struct Case {
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"T^GETNUMWORDS()", "5"},        {"T^GETWORDAT(0)", "one"},       {"T^GETWORDAT(3)", "four"},
        {"T^GETWORDAT(4)", "five"},      {"T^GETWORDAT(5)", ""},          {"T^GETWORDAT(-1)", ""},
        {"T^GETWORDWIDTH(5)", "0"},      {"T^GETWORDPOSX(5)", "-1"},      {"T^GETWORDPOSY(5)", "-1"},
        {"T^GETWORDPOSX(0)", "0"},       {"T^GETWORDPOSY(0)", "0"},       {"T^GETWORDATXY(1000, 5)", "-1"},
        {"S^SEARCH(\"cat\", 0)", "1"},   {"S^SEARCH(\"cat\", 2)", "4"},   {"S^SEARCH(\"cat\", 5)", "-1"},
        {"S^SEARCH(\"CAT\", 0)", "-1"},  {"T^SEARCH(\"four\", 0)", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.call), c.result) << c.call;
    // The second line's words lie below the first's; a point on a word finds it.
    EXPECT_GT(number("T^GETWORDPOSY(3)"), number("T^GETWORDPOSY(0)"));
    EXPECT_GT(number("T^GETWORDWIDTH(1)"), 0);
    const int x = number("T^GETWORDPOSX(1)") + 1, y = number("T^GETWORDPOSY(1)") + 2;
    EXPECT_EQ(number("T^GETWORDATXY(" + std::to_string(x) + ", " + std::to_string(y) + ")"), 1);
    const int x4 = number("T^GETWORDPOSX(4)") + 1, y4 = number("T^GETWORDPOSY(4)") + 2;
    EXPECT_EQ(number("T^GETWORDATXY(" + std::to_string(x4) + ", " + std::to_string(y4) + ")"), 4);
}

// SETTEXTDOUBLE cuts the value's text after the point (no rounding), shows it, and writes it back into a
// STRING argument.
TEST_F(TextGameTest, SetTextDouble) {
    ASSERT_TRUE(enter(kDejaVu + std::string("OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:RECT=0,0,400,200\n"
                                            "OBJECT=D\nD:TYPE=DOUBLE\nD:VALUE=2.5\n"
                                            "OBJECT=S\nS:TYPE=STRING\nS:VALUE=3.14159\n"
                                            "OBJECT=I\nI:TYPE=INTEGER\nI:VALUE=7\n")));
    struct Case {
        const char* call;
        const char* shown;
    };
    const Case cases[] = {
        {"T^SETTEXTDOUBLE(D, 1)", "2.5"},     {"T^SETTEXTDOUBLE(D, 3)", "2.500"},
        {"T^SETTEXTDOUBLE(D, 0)", "2."},      {"T^SETTEXTDOUBLE(D, -1)", "2.50000"},
        {"T^SETTEXTDOUBLE(D, 2147483647)", "2.50000"},
        {"T^SETTEXTDOUBLE(I, 2)", "7"},       {"T^SETTEXTDOUBLE(I, 0)", "7"},
        {"T^SETTEXTDOUBLE(\"9.876\", 1)", "9.8"},
    };
    for (const Case& c : cases) {
        game().run(c.call);
        EXPECT_EQ(shown("T"), c.shown) << c.call;
    }
    EXPECT_EQ(value("D^GET()"), "2.50000");
    game().run("T^SETTEXTDOUBLE(S, 2)");
    EXPECT_EQ(shown("T"), "3.14");
    EXPECT_EQ(game().text("S"), "3.14");
}

// Colours are packed for the screen's depth; the low 8 bits of SETOPACITY's argument are the opacity.
TEST_F(TextGameTest, ColourOpacityAndFont) {
    ASSERT_TRUE(enter(kDejaVu + std::string("OBJECT=G\nG:TYPE=FONT\nG:DEF_DEJAVU_BOLD_12=dejavu_12_bold.fnt\n"
                                            "OBJECT=V\nV:TYPE=INTEGER\n"
                                            "OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=some words\nT:RECT=0,0,400,200\n")));
    game().run("T^SETCOLOR(255, 0, 0)");
    EXPECT_EQ(engineText("T")->getColor(), -2048);
    struct Case {
        const char* call;
        int opacity;
    };
    for (const Case& c : {Case{"T^SETOPACITY(300)", 44}, Case{"T^SETOPACITY(255)", 255}, Case{"T^SETOPACITY(256)", 0},
                          Case{"T^SETOPACITY(-1)", 255}, Case{"T^SETOPACITY(128)", 128}}) {
        game().run(c.call);
        EXPECT_EQ(engineText("T")->GetOpacity(), c.opacity) << c.call;
    }
    // SETFONT takes another FONT's collection; a name of nothing, or of something else, changes nothing.
    const int standard = number("T^GETWIDTH()");
    game().run("T^SETFONT(\"G\")");
    EXPECT_EQ(engineText("T")->getFont(), font("G")->getFont());
    EXPECT_GT(number("T^GETWIDTH()"), standard);
    for (const char* call : {"T^SETFONT(\"NOTHING\")", "T^SETFONT(\"V\")", "T^SETFONT(\"T\")"}) {
        game().run(call);
        EXPECT_EQ(engineText("T")->getFont(), font("G")->getFont()) << call;
        EXPECT_EQ(text("T")->getFontObject(), font("G")) << call;
    }
    EXPECT_EQ(text("T")->getFontField().str(), "F");
    // ISNEAR with a name of nothing is FALSE; with a rectangle covering the text TRUE.
    EXPECT_EQ(value("T^ISNEAR(\"NOTHING\", 0)"), "FALSE");
    EXPECT_EQ(value("T^ISNEAR(0, 0, 800, 600, 100)"), "TRUE");
    EXPECT_EQ(value("T^ISNEAR(\"T\", 100)"), "TRUE");
}

// A TEXT whose FONT names nothing, or no FONT, has no font: it measures 0 and draws nothing, and takes its
// methods; so does one on a FONT without fonts, and one whose text holds an edit-box code.
TEST_F(TextGameTest, TextsWithoutFontsAndWithEditBoxCodes) {
    ASSERT_TRUE(enter(kDejaVu + std::string(
                          "OBJECT=E\nE:TYPE=FONT\nOBJECT=V\nV:TYPE=INTEGER\n"
                          "OBJECT=A\nA:TYPE=TEXT\nA:TEXT=no font named\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                          "OBJECT=B\nB:TYPE=TEXT\nB:FONT=NOTHING\nB:TEXT=no such font\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\n"
                          "OBJECT=C\nC:TYPE=TEXT\nC:FONT=V\nC:TEXT=not a font\nC:TOCANVAS=TRUE\nC:VISIBLE=TRUE\n"
                          "OBJECT=D\nD:TYPE=TEXT\nD:FONT=E\nD:TEXT=empty <B>font<B> <E,80,BOX,start>\nD:TOCANVAS=TRUE\n"
                          "D:VISIBLE=TRUE\nD:RECT=0,0,300,100\n"
                          "OBJECT=X\nX:TYPE=TEXT\nX:FONT=F\nX:TEXT=name: <E,80,BOX,start> and <E,-5,,> more|x <E>\n"
                          "X:TOCANVAS=TRUE\nX:VISIBLE=TRUE\nX:RECT=0,0,300,100\n")));
    for (const char* name : {"A", "B", "C"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(engineText(name), nullptr);
        EXPECT_EQ(engineText(name)->getFont(), nullptr);
        EXPECT_EQ(text(name)->getFontObject(), nullptr);
        EXPECT_EQ(number(std::string(name) + "^GETWIDTH()"), 0);
    }
    EXPECT_EQ(number("D^GETWIDTH()"), 0);
    EXPECT_GT(number("X^GETWIDTH()"), 0);
    for (const char* name : {"A", "B", "C", "D", "X"}) {
        for (const char* call : {"^SETTEXT(\"<B>x<B> y <E,20,N,t>\")", "^GETNUMWORDS()", "^GETWORDAT(0)",
                                 "^SETWORDCOLOR(0, 1, 2, 3)", "^SEARCH(\"y\", 0)", "^GETWORDATXY(1, 1)", "^MOVE(1, 1)",
                                 "^SETCOLOR(1, 2, 3)", "^INVALIDATE()"})
            game().run(name + std::string(call));
    }
    game().frames(2);
    // A scene's text has its scene unit; the boxes are the unit's (none without a maker).
    EXPECT_TRUE(engineText("X")->getEditBoxes().empty());
}

// Edit boxes that record how many were made and how many are gone.
struct BoxCount {
    int made = 0;
    int gone = 0;
};
class CountedBox : public CEditBoxIfc {
public:
    explicit CountedBox(BoxCount& count) : m_count(count) { ++m_count.made; }
    ~CountedBox() override { ++m_count.gone; }
    void activate(bool) override {}
    bool isEnabled() override { return true; }
    void setCursor(CScreenItem*) override {}

private:
    BoxCount& m_count;
};
class CountedBoxMaker : public CEditBoxMaker {
public:
    CEditBoxIfc* makeEditBox(CWindow*, CUnit6*, CSimpleFont6*, CXRect, int, const CXString&) override {
        return new CountedBox(count);
    }
    BoxCount count;
};

// A scene's text makes its edit boxes through the scene unit; a text of the episode, which outlives the
// scene (whose end empties the unit's boxes), makes none. A text that goes takes its boxes with it.
TEST_F(TextGameTest, EditBoxesComeFromTheSceneUnit) {
    CountedBoxMaker maker;
    struct Registered {
        CEditBoxMaker* before = CApplication::getEditBoxMaker();
        explicit Registered(CEditBoxMaker* maker) { CApplication::setEditBoxMaker(maker); }
        ~Registered() { CApplication::setEditBoxMaker(before); }
    } registered(&maker);
    game().writeCnv("GAME", "E1", "E1", "OBJECT=E1\n" + std::string(kDejaVu) +
                                            "OBJECT=ET\nET:TYPE=TEXT\nET:FONT=F\nET:TEXT=name <E,80,EBOX,x>\n");
    game().writeCnv("GAME", "S1", "part", "OBJECT=PT\nPT:TYPE=TEXT\nPT:FONT=F\nPT:TEXT=part <E,60,PBOX,y>\n");
    ASSERT_TRUE(enter("OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=name: <E,80,BOX,start>|and <E,40,TWO,>\n"
                      "T:RECT=0,0,300,100\n"));
    CUnit6* unit = game().scene()->getUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(engineText("T")->getEditBoxes().size(), 2u);
    ASSERT_NE(text("ET"), nullptr);
    EXPECT_TRUE(engineText("ET")->getEditBoxes().empty());
    EXPECT_EQ(unit->getEditBoxes().size(), 2u);
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_EQ(unit->getEditBoxes().size(), 3u);
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_EQ(unit->getEditBoxes().size(), 2u);
    EXPECT_EQ(maker.count.gone, 1);
    game().frame();
    // The scene ends: its texts and the unit's boxes go.
    game().run("E1^GOTO(\"S0\")");
    game().frames(2);
    EXPECT_EQ(maker.count.made, 3);
    EXPECT_EQ(maker.count.gone, 3);
}

// LOAD reads a text file of the game's folders; a missing file, a name that leaves the game's folders or a
// file over 1 MiB leaves the text as it was.
TEST_F(TextGameTest, LoadReadsOnlyFilesOfTheGame) {
    const size_t kMiB = 1024 * 1024;
    game().writeFile("GAME/Dane/S1/words.txt", "first line\nsecond\n");
    game().writeFile("GAME/Dane/S1/big.txt", std::string(kMiB + 1, 'a'));
    game().writeFile("GAME/Dane/S1/limit.txt", std::string(kMiB - 1, 'b') + "\n");
    game().writeFile("outside.txt", "outside\n");
    ASSERT_TRUE(enter(kDejaVu + std::string("OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=before\nT:RECT=0,0,400,200\n")));
    for (const char* name : {"missing.txt", "..\\..\\..\\outside.txt", "../../../outside.txt", "big.txt", "",
                             "C:\\outside.txt", "/outside.txt"}) {
        game().run(std::string("T^LOAD(\"") + name + "\")");
        EXPECT_EQ(shown("T"), "before") << name;
    }
    game().run("T^LOAD(\"words.txt\")");
    EXPECT_EQ(value("T^GETWORDAT(0)"), "first");
    EXPECT_NE(shown("T").find("second"), std::string::npos);
    game().run("T^LOAD(\"$Dane\\S1\\limit.txt\")");
    EXPECT_EQ(shown("T").substr(0, 4), "bbbb");
}

// CLONE makes nothing of a TEXT.
TEST_F(TextGameTest, CloneMakesNothing) {
    ASSERT_TRUE(enter(kDejaVu + std::string("OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=x\n")));
    const int objects = game().scene()->getElementsNo();
    game().run("T^CLONE(2)");
    EXPECT_EQ(game().scene()->getElementsNo(), objects);
    EXPECT_EQ(object("T_1"), nullptr);
}

// The stored form ends with the queued and visible flags and the text; read back, the TEXT builds its engine
// text from the stored values as the definition does.
TEST_F(TextGameTest, TheStoredFormBuildsTheEngineText) {
    ASSERT_TRUE(enter(kDejaVu + std::string(
                          "OBJECT=Q\nQ:TYPE=TEXT\nQ:FONT=F\nQ:TEXT=queued <B>and<B> shown\nQ:TOCANVAS=TRUE\n"
                          "Q:VISIBLE=TRUE\nQ:PRIORITY=7\nQ:RECT=10,20,110,70\nQ:HJUSTIFY=RIGHT\nQ:VJUSTIFY=BOTTOM\n"
                          "OBJECT=H\nH:TYPE=TEXT\nH:FONT=NOTHING\nH:TEXT=hidden\nH:RECT=F\n")));
    struct Case {
        const char* name;
        bool queued;
        bool visible;
    };
    for (const Case& c : {Case{"Q", true, true}, Case{"H", false, false}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = stored(text(c.name));
        const std::string tail = std::string(1, c.queued ? 1 : 0) + std::string(1, c.visible ? 1 : 0);
        const std::string textPart = shown(c.name);
        ASSERT_GE(bytes.size(), textPart.size() + 6);
        EXPECT_EQ(bytes.substr(bytes.size() - textPart.size() - 6, 2), tail);
        EXPECT_EQ(bytes.substr(bytes.size() - textPart.size()), textPart);

        auto* copy = new CMC_Text(game().scene());
        CMC_ObjectHandle held(copy);
        copy->setScene(game().scene());
        CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy->serialize(&archive);
        EXPECT_FALSE(archive.failed());
        ASSERT_NE(copy->getText(), nullptr);
        CMultilineText6* original = engineText(c.name);
        EXPECT_EQ(copy->getName().str(), c.name);
        EXPECT_EQ(copy->getText()->getText(), original->getText());
        EXPECT_EQ(copy->getText()->getFont(), original->getFont());
        EXPECT_EQ(copy->getText()->GetPosition().x, original->GetPosition().x);
        EXPECT_EQ(copy->getText()->GetPosition().y, original->GetPosition().y);
        EXPECT_EQ(copy->getText()->Width(), original->Width());
        EXPECT_EQ(copy->getText()->IsVisible(), c.visible);
        EXPECT_EQ(screen()->GetPriority(copy->getText()) >= 0, c.queued);
        if (c.queued) EXPECT_EQ(screen()->GetPriority(copy->getText()), 7);
        EXPECT_EQ(stored(copy), bytes);
        // As the engine ends an object: finished, then destroyed frames later.
        copy->done(true);
        EXPECT_EQ(copy->getText(), nullptr);
        game().frame();
        delete copy;
        EXPECT_FALSE(held);
    }
}

// A game stored in its binary form (STOREBINARY while it runs) and started from it shows its FONT and TEXT
// as the definition did, the text queued and visible again.
TEST_F(TextGameTest, AGameStartedFromItsBinaryFormShowsItsTexts) {
    const std::string scene = kDejaVu + std::string(
        "OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=Stored <I>and<I> read\nT:TOCANVAS=TRUE\nT:VISIBLE=TRUE\n"
        "T:PRIORITY=3\nT:RECT=10,20,210,70\nT:HJUSTIFY=RIGHT\nT:VJUSTIFY=BOTTOM\n");
    ASSERT_TRUE(enter(scene));
    game().run("GAME^STOREBINARY()");
    ASSERT_TRUE(std::filesystem::exists(game().root().path() / "GAME" / "Dane" / "S1" / "S1.bin"));
    ASSERT_TRUE(enter(scene));
    ASSERT_TRUE(game().application()->isBinary());
    ASSERT_NE(font("F"), nullptr);
    EXPECT_EQ(font("F")->getFontCount(), 3);
    EXPECT_EQ(font("F")->getFontAt(2)->getStyle().str(), "ITALIC");
    // Fonts from the binary form hold no letters: the text measures nothing, but keeps its place and state.
    ASSERT_NE(engineText("T"), nullptr);
    EXPECT_EQ(engineText("T")->getFont(), font("F")->getFont());
    EXPECT_EQ(text("T")->getFontObject(), font("F"));
    EXPECT_EQ(text("T")->getRectField().str(), "10,20,210,70");
    EXPECT_EQ(engineText("T")->getLayoutRect().right, 210);
    EXPECT_EQ(engineText("T")->getHJustify(), JUSTIFY_RIGHT);
    EXPECT_EQ(engineText("T")->getVJustify(), JUSTIFY_BOTTOM);
    EXPECT_EQ(screen()->GetPriority(engineText("T")), 3);
    EXPECT_TRUE(engineText("T")->IsVisible());
    EXPECT_EQ(shown("T"), "Stored <I>and<I> read");
    game().frames(2);
}

// The scene's screen: Polish letters from the definition, style codes (a style code switches its style on
// and off; spaces at the end of a run are lost, so they stand at the start of the next), a colour code inside
// a line, breaks and wrapping, justification, a text's own colour and a word's, opacity and clipping (in the
// text's own coordinates), compared with the reference picture.
TEST_F(TextGameTest, TheScreenMatchesItsReference) {
    ASSERT_TRUE(enter(
        "OBJECT=F\nF:TYPE=FONT\nF:DEF_DEJAVU_STANDARD_12=dejavu_12_standard.fnt\nF:DEF_DEJAVU_BOLD_12=dejavu_12_bold.fnt\n"
        "F:DEF_DEJAVU_ITALIC_12=dejavu_12_italic.fnt\nF:DEF_DEJAVU_UNDERLINE_12=dejavu_12_underline.fnt\n"
        "F:DEF_DEJAVU_LSTRIKE_12=dejavu_12_lstrike.fnt\nF:DEF_DEJAVU_USTRIKE_12=dejavu_12_ustrike.fnt\n"
        "OBJECT=P\nP:TYPE=TEXT\nP:FONT=F\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\nP:RECT=0,0,320,24\nP:TEXT=" +
        std::string(kPolish) +
        "\n"
        "OBJECT=M\nM:TYPE=TEXT\nM:FONT=F\nM:TOCANVAS=TRUE\nM:VISIBLE=TRUE\nM:PRIORITY=2\nM:RECT=8,28,312,150\n"
        "M:HJUSTIFY=RIGHT\nM:VJUSTIFY=BOTTOM\nM:TEXT=<B>Bold<B><I> italic<I><U> under<U><LS> low<LS><US> high<US>"
        "|plain <COLOR63488>red<COLOR> and <COLOR0,255,0>green<COLOR> words wrap when the line is full of them\n"
        "OBJECT=W\nW:TYPE=TEXT\nW:FONT=F\nW:TOCANVAS=TRUE\nW:VISIBLE=TRUE\nW:RECT=0,150,320,170\nW:HJUSTIFY=LEFT\n"
        "W:TEXT=one word coloured\n"
        "OBJECT=O\nO:TYPE=TEXT\nO:FONT=F\nO:TOCANVAS=TRUE\nO:VISIBLE=TRUE\nO:RECT=0,170,320,200\nO:TEXT=half seen, half clipped\n"));
    game().run("W^SETCOLOR(255, 255, 0)");
    game().run("W^SETWORDCOLOR(1, 0, 255, 255)");
    game().run("W^INVALIDATE()");
    game().run("O^SETOPACITY(128)");
    game().run("O^SETCLIPPING(0, 0, 60, 10)");
    game().run("O^INVALIDATE()");
    game().frames(2);
    EXPECT_TRUE(matchesReference("text_scene.img", screenPart(game().window(), 0, 0, 320, 200)));
}

// A TEXT released by CNVLOADER RELEASE leaves the screen at once (its area repainted) and is destroyed at the
// next frame step.
TEST_F(TextGameTest, AReleasedTextLeavesTheScreen) {
    game().writeCnv("GAME", "S1", "part", "OBJECT=RT\nRT:TYPE=TEXT\nRT:FONT=F\nRT:TEXT=released\nRT:TOCANVAS=TRUE\n"
                                          "RT:VISIBLE=TRUE\nRT:RECT=0,0,200,40\n");
    ASSERT_TRUE(enter(kDejaVu));
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    ASSERT_NE(text("RT"), nullptr);
    game().frame();
    const Frame shownBefore = screenPart(game().window(), 0, 0, 200, 40);
    CMC_ObjectHandle held(text("RT"));
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(held);
    EXPECT_EQ(object("RT"), nullptr);
    game().frame();
    const Frame after = screenPart(game().window(), 0, 0, 200, 40);
    EXPECT_NE(after.pixels, shownBefore.pixels);
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
}

// A FONT released while TEXTs still draw with it: the texts drop its fonts at once (they measure 0 and draw
// nothing) and never touch them again, whether the FONT goes alone or with the texts, before or after them.
TEST_F(TextGameTest, AReleasedFontLeavesItsTextsWithoutFont) {
    const std::string part =
        "OBJECT=PF\nPF:TYPE=FONT\nPF:DEF_DEJAVU_STANDARD_12=dejavu_12_standard.fnt\n"
        "PF:DEF_DEJAVU_BOLD_12=dejavu_12_bold.fnt\n";
    const std::string partText =
        "OBJECT=PT\nPT:TYPE=TEXT\nPT:FONT=PF\nPT:TEXT=in <B>the<B> part\nPT:TOCANVAS=TRUE\nPT:VISIBLE=TRUE\n"
        "PT:RECT=0,40,300,80\n";
    ASSERT_TRUE(enter(kDejaVu + std::string("OBJECT=T\nT:TYPE=TEXT\nT:FONT=F\nT:TEXT=scene <B>text<B> here\n"
                                            "T:TOCANVAS=TRUE\nT:VISIBLE=TRUE\nT:RECT=0,0,300,40\n")));
    struct Case {
        const char* what;
        std::string definition;
    };
    const Case cases[] = {
        {"the FONT alone", part},
        {"the FONT before its text", part + partText},
        {"the FONT after its text", partText + part},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().writeCnv("GAME", "S1", "part", c.definition);
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
        ASSERT_NE(font("PF"), nullptr);
        game().run("T^SETFONT(\"PF\")");
        ASSERT_EQ(engineText("T")->getFont(), font("PF")->getFont());
        ASSERT_GT(number("T^GETWIDTH()"), 0);
        game().frame();
        game().run("CNVLOADER^RELEASE(\"part.cnv\")");
        EXPECT_EQ(engineText("T")->getFont(), nullptr);
        EXPECT_EQ(text("T")->getFontObject(), nullptr);
        EXPECT_EQ(number("T^GETWIDTH()"), 0);
        // Drawn and queried after the release and after the FONT's destruction.
        game().run("T^INVALIDATE()");
        EXPECT_EQ(value("T^GETWORDAT(1)"), "");
        game().frame();
        game().run("T^SETTEXT(\"again <B>bold<B>\")");
        game().run("T^INVALIDATE()");
        game().frames(2);
        EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
        game().run("T^SETFONT(\"F\")");
        EXPECT_GT(number("T^GETWIDTH()"), 0);
    }
}

// The scene ends with FONTs and TEXTs in any order; nothing touches what has gone.
TEST_F(TextGameTest, ASceneEndsWithItsFontsAndTexts) {
    ASSERT_TRUE(enter("OBJECT=T1\nT1:TYPE=TEXT\nT1:FONT=F\nT1:TEXT=first\nT1:TOCANVAS=TRUE\nT1:VISIBLE=TRUE\n" +
                      std::string(kDejaVu) +
                      "OBJECT=T2\nT2:TYPE=TEXT\nT2:FONT=F\nT2:TEXT=second\nT2:TOCANVAS=TRUE\nT2:VISIBLE=TRUE\n"
                      "T2:ONDONE={T2^SETFONT(\"F\");T2^INVALIDATE();}\n"));
    game().frame();
    game().run("E1^GOTO(\"S0\")");
    game().frames(2);
    EXPECT_EQ(game().scene()->getName().str(), "S0");
}

} // namespace
} // namespace tandrel::test
