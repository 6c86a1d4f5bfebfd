// PATTERN objects in a running headless game: the definition's keys, the
// grid drawn on the screen (a golden frame of two layers), the eleven
// methods with their edges and layer orders, the pointer over the pattern,
// the stored form, and the pictures in the grid, or the pattern itself,
// going away as a game makes them go.
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "graphics/CPattern.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Pattern.h"
#include "platform/Cursor.h"
#include "script/CMC_Application.h"
#include "script/CMC_SceneBinary.h"
#include "shell/CMouseListener.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A 16-bit picture of w × h (pixel i is base + i) whose left half is transparent and right half opaque.
std::string halfClearImageBytes(int w, int h, uint16_t base) {
    CGraphicsObject picture(nullptr, CXSize(w, h), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(picture.GetDataPtr());
    for (int i = 0; i < w * h; ++i) pixels[i] = static_cast<uint16_t>(base + i);
    char* plane = new char[static_cast<size_t>(w * h)];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) plane[y * w + x] = static_cast<char>(x < w / 2 ? 0 : 255);
    picture.AlphaChannel(plane);
    picture.GetChannelSize(3) = w * h;
    CWholeFileWriter memory{CXString()};
    EXPECT_EQ(picture.Save(&memory, COMPRESSION_NONE), 0);
    return memory.data();
}

// A 100 × 50 pattern of 25 × 25 cells in two layers on the screen, four pictures that only the pattern draws
// (A and B 25 × 25, S 5 × 5, H 25 × 25 with a transparent left half) and an ARRAY.
const char kBoard[] =
    "OBJECT=P\nP:TYPE=PATTERN\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\nP:PRIORITY=5\nP:WIDTH=100\nP:HEIGHT=50\n"
    "P:GRIDX=25\nP:GRIDY=25\nP:LAYERS=2\n"
    "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=a.img\nA:VISIBLE=TRUE\n"
    "OBJECT=B\nB:TYPE=IMAGE\nB:FILENAME=b.img\nB:VISIBLE=TRUE\n"
    "OBJECT=S\nS:TYPE=IMAGE\nS:FILENAME=small.img\nS:VISIBLE=TRUE\n"
    "OBJECT=H\nH:TYPE=IMAGE\nH:FILENAME=holey.img\nH:VISIBLE=TRUE\n"
    "OBJECT=ARR\nARR:TYPE=ARRAY\n";

class LowerListener : public CMouseListener {
public:
    bool onClick(int, CXPoint) override { return ++presses, false; }
    bool onRelease(int, CXPoint) override { return ++releases, false; }
    using CMouseListener::onClick;
    using CMouseListener::onRelease;
    int presses = 0;
    int releases = 0;
};

class PatternGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/a.img", testImageBytes(25, 25, 0x1000));
        game().writeFile("GAME/Dane/S1/b.img", testImageBytes(25, 25, 0x4000));
        game().writeFile("GAME/Dane/S1/small.img", testImageBytes(5, 5, 0x7000));
        game().writeFile("GAME/Dane/S1/holey.img", halfClearImageBytes(25, 25, 0x9000));
        game().writeFile("GAME/Dane/S1/other.img", testImageBytes(8, 4, 0x2000));
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CMC_Pattern* pattern(const char* name = "P") { return dynamic_cast<CMC_Pattern*>(object(name)); }
    CGraphicsObject* picture(const char* name) { return dynamic_cast<CMC_Image*>(object(name))->getImage(); }
    CRefreshScreen* screen() { return dynamic_cast<CRefreshScreen*>(game().window()->GetRefreshScreenInterface()); }
    void repaint() {
        game().window()->Invalidate();
        game().frame();
    }
    int pixel(int x, int y) { return screenPixel(game().window(), x, y); }
    // The ARRAY's values joined by "|", emptied.
    std::string array() {
        std::string joined;
        const int size = std::stoi(value("ARR^GETSIZE()"));
        for (int i = 0; i < size; ++i) joined += value("ARR^GET(" + std::to_string(i) + ")") + "|";
        game().run("ARR^REMOVEALL()");
        return joined;
    }
};

TEST_F(PatternGameTest, TheDefinitionsKeysMakeTheGrid) {
    struct Case {
        const char* keys;
        int cellWidth, columns, layers;
        bool cells, queued, visible;
    };
    const Case cases[] = {
        {"Q:WIDTH=100\nQ:HEIGHT=50\nQ:GRIDX=25\nQ:GRIDY=25\nQ:LAYERS=2\nQ:TOCANVAS=TRUE\nQ:VISIBLE=TRUE\n", 25, 4, 2,
         true, true, true},
        {"Q:WIDTH=100\nQ:HEIGHT=50\nQ:GRIDX=0\nQ:GRIDY=25\n", 1, 100, 1, true, false, false},   // GRIDX=0: 1
        {"Q:WIDTH=100\nQ:HEIGHT=50\nQ:GRIDX=25\nQ:GRIDY=25\nQ:LAYERS=-3\n", 25, 4, 1, true, false, false},
        {"Q:WIDTH=100\nQ:HEIGHT=50\nQ:GRIDX=-4\nQ:GRIDY=25\n", -4, 0, 1, false, false, false},  // stays -4: no grid
        {"Q:WIDTH=-100\nQ:HEIGHT=50\nQ:GRIDX=25\nQ:GRIDY=25\n", 25, 0, 1, false, false, false}, // a negative side is 0
        {"Q:WIDTH=100\nQ:HEIGHT=50\nQ:GRIDX=25\nQ:GRIDY=25\nQ:LAYERS=1025\n", 25, 0, 1025, false, false, false},
        {"", 1, 0, 1, false, false, false},   // no size: nothing to hit or draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(enter(std::string(kBoard) + "OBJECT=Q\nQ:TYPE=PATTERN\n" + c.keys));
        CMC_Pattern* q = pattern("Q");
        ASSERT_NE(q, nullptr);
        ASSERT_NE(q->getPattern(), nullptr);
        EXPECT_EQ(q->getCellWidthField(), c.cellWidth);
        EXPECT_EQ(q->getPattern()->getColumns(), c.columns);
        EXPECT_EQ(q->getPattern()->getLayers(), c.layers);
        EXPECT_EQ(screen()->GetPriority(q->getPattern()) >= 0, c.queued);
        EXPECT_EQ(q->getPattern()->IsVisible(), c.visible);
        game().run("Q^ADD(\"x\", 0, 0, \"A\", 0)");
        EXPECT_EQ(value("Q^GETALIASATCELL(0, 0)"), c.cells ? "x" : "NULL");
    }
}

TEST_F(PatternGameTest, AnAddedPictureShowsAtItsCell) {
    ASSERT_TRUE(enter(kBoard));
    game().run("P^SETPOSITION(10, 20)");
    game().run("P^ADD(\"A\", 1, 1, \"A\", 0)");
    repaint();
    EXPECT_EQ(pixel(35, 45), 0x1000);
    EXPECT_EQ(pixel(59, 69), 0x1000 + 24 * 25 + 24);
    EXPECT_EQ(pixel(34, 45), pixel(790, 590));
    EXPECT_EQ(value("P^GETALIASATCELL(1, 1)"), "A");
    EXPECT_EQ(value("P^GETALIASATCELL(0, 0)"), "NULL");
    // The picture itself stays where it was.
    EXPECT_EQ(value("A^GETPOSITIONX()"), "0");
    // SETPOSITION marks nothing dirty; MOVE(0, 0) repaints in place.
    game().run("P^SETPOSITION(200, 20)");
    game().frame();
    EXPECT_EQ(pixel(35, 45), 0x1000);
    game().run("P^MOVE(0, 0)");
    game().frame();
    EXPECT_EQ(pixel(225, 45), 0x1000);
    game().run("P^MOVE(-190, 0)");
    game().frame();
    EXPECT_EQ(pixel(35, 45), 0x1000);
    EXPECT_EQ(pixel(225, 45), pixel(790, 590));
}

// A negative PRIORITY with TOCANVAS only orders the drawing: the pattern is queued below the others and
// draws its grid; finished, it leaves the screen all the same.
TEST_F(PatternGameTest, ANegativePriorityIsQueuedAndDrawn) {
    ASSERT_TRUE(enter("OBJECT=N\nN:TYPE=PATTERN\nN:TOCANVAS=TRUE\nN:VISIBLE=TRUE\nN:PRIORITY=-5\nN:WIDTH=50\n"
                      "N:HEIGHT=25\nN:GRIDX=25\nN:GRIDY=25\n"
                      "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=a.img\nA:VISIBLE=TRUE\n"));
    CMC_Pattern* n = pattern("N");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(screen()->GetPriority(n->getPattern()), -5);
    game().run("N^SETPOSITION(40, 30)");
    game().run("N^ADD(\"a\", 1, 0, \"A\", 0)");
    repaint();
    EXPECT_EQ(pixel(65, 30), 0x1000);
    EXPECT_EQ(pixel(89, 54), 0x1000 + 24 * 25 + 24);
    n->done(true);
    EXPECT_EQ(screen()->getIndex(n->getPattern()), -1);
}

TEST_F(PatternGameTest, GetCellCordCountsBothFarEdgesAsOnThePattern) {
    ASSERT_TRUE(enter(kBoard));
    game().run("P^SETPOSITION(10, 20)");
    struct Case {
        const char* line;
        const char* answer;
        const char* appended;
    };
    const Case cases[] = {
        {"P^GETCELLCORD(110, 70, \"ARR\")", "TRUE", "4|2|"},    // both edges inclusive; a cell past the grid
        {"P^GETCELLCORD(10, 20, \"ARR\")", "TRUE", "0|0|"},
        {"P^GETCELLCORD(111, 70, \"ARR\")", "FALSE", "4|2|"},
        {"P^GETCELLCORD(9, 30, \"ARR\")", "FALSE", "0|0|"},     // less than a cell to the left: 0
        {"P^GETCELLCORD(-40, 30, \"ARR\")", "FALSE", "-2|0|"},
        {"P^GETCELLCORD(60, 45, \"ARR\", 7)", "TRUE", "2|1|"},  // a fifth argument changes nothing
        {"P^SETGRID(10, 10)", "", ""},
        {"P^GETCELLCORD(60, 45, \"ARR\")", "TRUE", "5|2|"},
        {"P^SETGRID(0, 0)", "", ""},
        {"P^GETCELLCORD(60, 45, \"ARR\")", "TRUE", "0|0|"},     // no cell size: 0 for that axis
        {"P^SETGRID(0, 25)", "", ""},
        {"P^GETCELLCORD(60, 70, \"ARR\")", "TRUE", "0|2|"},
        {"P^GETCELLCORD(60, 70, \"NOPE\")", "TRUE", ""},        // no ARRAY: nothing appended, still answered
        {"P^GETCELLCORD(60, 70, \"LOG\")", "TRUE", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(c.line), c.answer) << c.line;
        EXPECT_EQ(array(), c.appended) << c.line;
    }
    EXPECT_EQ(game().text("LOG"), "");
    // The columns and rows are those of the definition's cells whatever the grid.
    EXPECT_EQ(pattern()->getPattern()->getColumns(), 4);
    EXPECT_EQ(pattern()->getCellWidthField(), 25);
}

TEST_F(PatternGameTest, InfoQueriesAppendSevenValues) {
    ASSERT_TRUE(enter(kBoard));
    game().run("P^SETPOSITION(100, 20)");
    game().run("P^ADD(\"small\", 0, 1, \"S\", 3)");
    game().run("P^ADD(\"big\", 2, 1, \"A\", 0, 1)");
    game().run("P^GETINFOAT(101, 46, FALSE, FALSE, \"ARR\")");
    EXPECT_EQ(array(), "small|0|1|5|5|102|47|");
    game().run("P^GETALIASINFO(\"big\", \"ARR\")");
    EXPECT_EQ(array(), "big|2|1|25|25|162|57|");
    game().run("P^SETGRID(10, 10)");
    game().run("P^GETALIASINFO(\"big\", \"ARR\")");
    EXPECT_EQ(array(), "big|2|1|25|25|132|42|");
    for (const char* line : {"P^GETALIASINFO(\"none\", \"ARR\")", "P^GETINFOAT(0, 0, TRUE, TRUE, \"ARR\")",
                             "P^GETINFOAT(101, 46, FALSE, FALSE, \"LOG\")", "P^GETALIASINFO(\"big\", \"NOPE\")"}) {
        game().run(line);
        EXPECT_EQ(array(), "") << line;
    }
    EXPECT_EQ(game().text("LOG"), "");
}

TEST_F(PatternGameTest, HitTestsSearchTheirLayersInTheirOrders) {
    ASSERT_TRUE(enter(kBoard));
    game().run("P^ADD(\"low\", 0, 0, \"A\", 0)");
    game().run("P^ADD(\"high\", 0, 0, \"B\", 0, 1)");
    game().run("P^ADD(\"clear\", 1, 0, \"H\", 0)");
    game().run("P^ADD(\"self\", 2, 0, \"P\", 0)");
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"P^GETGRAPHICSAT(5, 5, FALSE, FALSE)", "B"},          // the top layer first
        {"P^GETGRAPHICSAT(5, 5, FALSE, FALSE, -1)", "B"},
        {"P^GETGRAPHICSAT(5, 5, FALSE, FALSE, 1)", "B"},       // the last layer's number: every layer
        {"P^GETGRAPHICSAT(5, 5, FALSE, FALSE, 0)", "A"},       // only layer 0
        {"P^GETGRAPHICSAT(5, 5, FALSE, FALSE, 2)", "NULL"},    // past the layers
        {"P^GETGRAPHICSAT(5, 5, FALSE, FALSE, 99)", "NULL"},
        {"P^GETALIASAT(5, 5, FALSE, FALSE)", "low"},           // layer 0 first
        {"P^GETGRAPHICSAT(30, 5, FALSE, FALSE)", "NULL"},      // a transparent pixel
        {"P^GETGRAPHICSAT(30, 5, FALSE, TRUE)", "H"},          // box only
        {"P^GETGRAPHICSAT(40, 5, FALSE, FALSE)", "H"},
        {"P^GETGRAPHICSAT(40, 5, FALSE, FALSE, -1, 254)", "H"},
        {"P^GETGRAPHICSAT(40, 5, FALSE, FALSE, -1, 255)", "NULL"},
        {"P^GETALIASAT(30, 5, FALSE, FALSE)", "NULL"},
        {"P^GETALIASAT(30, 5, FALSE, TRUE)", "clear"},
        {"P^GETGRAPHICSAT(55, 5, FALSE, TRUE)", "P"},          // the pattern itself, named by its object
        {"P^GETGRAPHICSAT(5, 30, FALSE, TRUE)", "NULL"},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), c.answer) << c.line;
    game().run("P^GETINFOAT(5, 5, FALSE, FALSE, \"ARR\")");
    EXPECT_EQ(array(), "low|0|0|25|25|12|12|");
    // A hidden picture is found only with include hidden.
    game().run("B^HIDE()");
    EXPECT_EQ(value("P^GETGRAPHICSAT(5, 5, FALSE, FALSE)"), "A");
    EXPECT_EQ(value("P^GETGRAPHICSAT(5, 5, TRUE, FALSE)"), "B");
    game().run("A^HIDE()");
    EXPECT_EQ(value("P^GETALIASAT(5, 5, FALSE, FALSE)"), "NULL");
    EXPECT_EQ(value("P^GETALIASAT(5, 5, TRUE, FALSE)"), "low");
}

TEST_F(PatternGameTest, AddAndRemoveKeepToTheGrid) {
    ASSERT_TRUE(enter(kBoard));
    struct Case {
        const char* line;
        const char* cells;  // the aliases of (0,0,0) (3,1,0) (0,0,1) (1,0,0) after the line
    };
    const Case cases[] = {
        {"P^ADD(\"a\", 0, 0, \"A\", 0)", "a|NULL|NULL|NULL|"},
        {"P^ADD(\"b\", 0, 0, \"B\", 0)", "b|NULL|NULL|NULL|"},          // an occupied cell: replaced
        {"P^ADD(\"t\", 3, 1, \"S\", 0)", "b|t|NULL|NULL|"},
        {"P^ADD(\"t\", 0, 0, \"S\", 0, 1)", "b|t|t|NULL|"},
        {"P^ADD(\"x\", 4, 0, \"A\", 0)", "b|t|t|NULL|"},                // outside: ignored
        {"P^ADD(\"x\", 0, 2, \"A\", 0)", "b|t|t|NULL|"},
        {"P^ADD(\"x\", -1, 0, \"A\", 0)", "b|t|t|NULL|"},
        {"P^ADD(\"x\", 0, 0, \"A\", 0, 2)", "b|t|t|NULL|"},
        {"P^ADD(\"x\", 1, 0, \"NOPE\", 0)", "b|t|t|NULL|"},             // no such picture
        {"P^ADD(\"x\", 1, 0, \"LOG\", 0)", "b|t|t|NULL|"},
        {"P^REMOVE(9, 9)", "b|t|t|NULL|"},
        {"P^REMOVE(0, 0, 7)", "b|t|t|NULL|"},
        {"P^REMOVE(\"T\")", "b|t|t|NULL|"},                             // aliases are case-sensitive
        {"P^REMOVE(\"t\")", "b|NULL|NULL|NULL|"},                       // every entry of the alias
        {"P^REMOVE(0, 0)", "NULL|NULL|NULL|NULL|"},
        {"P^ADD(\"1\", 1, 0, \"A\", 0)", "NULL|NULL|NULL|1|"},
        {"P^REMOVE(\"1\")", "NULL|NULL|NULL|NULL|"},                    // a text, even of digits, is an alias
    };
    for (const Case& c : cases) {
        game().run(c.line);
        std::string cells;
        for (const char* query : {"P^GETALIASATCELL(0, 0)", "P^GETALIASATCELL(3, 1)", "P^GETALIASATCELL(0, 0, 1)",
                                  "P^GETALIASATCELL(1, 0, 0)"})
            cells += value(query) + "|";
        EXPECT_EQ(cells, c.cells) << c.line;
    }
    for (const char* query : {"P^GETALIASATCELL(9, 9)", "P^GETALIASATCELL(0, 0, 2)", "P^GETALIASATCELL(-1, 0)"})
        EXPECT_EQ(value(query), "NULL") << query;
    // The replaced picture is no longer drawn by the pattern, nor found by its alias.
    game().run("P^ADD(\"a\", 0, 0, \"A\", 0)");
    game().run("P^ADD(\"b\", 0, 0, \"B\", 0)");
    game().run("P^GETALIASINFO(\"a\", \"ARR\")");
    EXPECT_EQ(array(), "");
    repaint();
    EXPECT_EQ(pixel(0, 0), 0x4000);
}

TEST_F(PatternGameTest, TwoLayersOfTheGridMatchTheirGoldenFrame) {
    ASSERT_TRUE(enter(kBoard));
    game().run("P^SETPOSITION(10, 10)");
    // Layer 0: a checkerboard of A and B; layer 1: the half-clear H over two cells and S in a corner.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 2; ++row)
            game().run("P^ADD(\"t\", " + std::to_string(column) + ", " + std::to_string(row) + ", \"" +
                       ((column + row) % 2 == 0 ? "A" : "B") + "\", 0)");
    game().run("P^ADD(\"h\", 1, 0, \"H\", 0, 1)");
    game().run("P^ADD(\"h\", 2, 1, \"H\", 0, 1)");
    game().run("P^ADD(\"s\", 3, 0, \"S\", 0, 1)");
    repaint();
    EXPECT_EQ(pixel(35, 10), 0x4000);                     // B under H's clear half
    EXPECT_EQ(pixel(47, 10), 0x9000 + 12);                // H's opaque half
    EXPECT_TRUE(matchesReference("pattern_grid.img", screenPart(game().window(), 0, 0, 120, 70)));
}

TEST_F(PatternGameTest, ThePointerOverThePattern) {
    ASSERT_TRUE(enter(std::string(kBoard) +
                      "P:ONCLICK^LEFT={LOG^ADD(\"left|\");}\nP:ONCLICK={LOG^ADD(\"click|\");}\n"
                      "P:ONRELEASE={LOG^ADD(\"release|\");}\nP:ONFOCUSON={LOG^ADD(\"on|\");}\n"
                      "P:ONFOCUSOFF={LOG^ADD(\"off|\");}\n"));
    ASSERT_TRUE(pattern()->isListening());
    LowerListener lower;
    game().window()->registerMouseListener(&lower, -100);
    game().run("P^SETPOSITION(100, 50)");
    log();
    struct Step {
        std::function<void()> input;
        const char* log;
        int presses, releases;  // what the listener below has seen by then
    };
    CWindow* w = game().window();
    const Step steps[] = {
        {[w] { w->OnLButtonDown(CXPoint(200, 51), 0); }, "", 1, 0},        // the right edge lies outside
        {[w] { w->OnLButtonDown(CXPoint(199, 99), 0); }, "left|", 1, 0},   // taken
        {[w] { w->OnRButtonDown(CXPoint(100, 50), 0); }, "click|", 1, 0},
        {[w] { w->OnLButtonUp(CXPoint(150, 60), 0); }, "release|", 1, 1},  // passed on
        {[w] { w->OnLButtonUp(CXPoint(150, 100), 0); }, "", 1, 2},
        {[w] { w->OnMouseMove(CXPoint(99, 60), 0); }, "", 1, 2},
        {[w] { w->OnMouseMove(CXPoint(100, 60), 0); }, "on|", 1, 2},
        {[w] { w->OnMouseMove(CXPoint(150, 70), 0); }, "", 1, 2},          // focus once
        {[w] { w->OnMouseMove(CXPoint(150, 100), 0); }, "off|", 1, 2},
        {[w] { w->OnMouseMove(CXPoint(150, 101), 0); }, "", 1, 2},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].input();
        EXPECT_EQ(log(), steps[i].log) << i;
        EXPECT_EQ(lower.presses, steps[i].presses) << i;
        EXPECT_EQ(lower.releases, steps[i].releases) << i;
    }
    // Hidden: no pointer events, nothing taken.
    pattern()->getPattern()->Visible(false);
    w->OnLButtonDown(CXPoint(150, 60), 0);
    w->OnMouseMove(CXPoint(150, 60), 0);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 2);
    w->removeMouseListener(&lower);
}

TEST_F(PatternGameTest, AClickIsTakenWhateverFormOfItIsBound) {
    // Only ONCLICK^RIGHT: a left click inside fires nothing and is taken all the same; a hidden pattern
    // (VISIBLE missing) takes nothing.
    ASSERT_TRUE(enter(std::string(kBoard) + "P:ONCLICK^RIGHT={LOG^ADD(\"right|\");}\n"
                      "OBJECT=Q\nQ:TYPE=PATTERN\nQ:TOCANVAS=TRUE\nQ:WIDTH=100\nQ:HEIGHT=50\nQ:GRIDX=25\nQ:GRIDY=25\n"
                      "Q:ONCLICK={LOG^ADD(\"q|\");}\nQ:ONRELEASE={LOG^ADD(\"q-release|\");}\n"));
    LowerListener lower;
    game().window()->registerMouseListener(&lower, -100);
    log();
    game().window()->OnLButtonDown(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 0);
    game().window()->OnRButtonDown(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "right|");
    game().run("P^SETPOSITION(300, 300)");
    game().window()->OnLButtonDown(CXPoint(10, 10), 0);
    game().window()->OnLButtonUp(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 1);
    // Shown, the other pattern has only release and click behaviours and fires both.
    pattern("Q")->getPattern()->Visible(true);
    game().window()->OnLButtonUp(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "q-release|");
    game().window()->OnLButtonDown(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "q|");
    EXPECT_EQ(lower.presses, 1);
    game().window()->removeMouseListener(&lower);
}

TEST_F(PatternGameTest, TheStoredFormRoundTripsThroughTheScenesBinaryForm) {
    ASSERT_TRUE(enter(std::string(kBoard) + "P:ONCLICK={LOG^ADD(\"click|\");}\n"
                      "OBJECT=Q\nQ:TYPE=PATTERN\nQ:VISIBLE=TRUE\nQ:WIDTH=30\nQ:HEIGHT=-8\nQ:GRIDX=-4\nQ:GRIDY=0\n"
                      "Q:LAYERS=1025\n"));
    game().run("P^ADD(\"a\", 0, 0, \"A\", 0)");
    game().run("P^SETGRID(10, 10)");
    CXString reason;
    ASSERT_TRUE(CMC_SceneBinary::store(game().application(), &reason)) << reason.str();
    const auto dane = std::filesystem::path(game().root().path()) / "GAME" / "Dane";
    std::filesystem::remove(dane / "S1" / "S1.cnv");
    ASSERT_TRUE(game().start("GAME"));
    ASSERT_EQ(game().window()->CreateSurface(nullptr), 0);
    game().run("E1^GOTO(\"S1\")");
    game().frame();
    ASSERT_NE(game().scene(), nullptr);
    ASSERT_EQ(game().scene()->getName().str(), "S1");
    EXPECT_TRUE(game().application()->isBinary());
    struct Expected {
        const char* name;
        int width, height, cellWidth, cellHeight, layers, priority;
        bool visible;
    };
    for (const Expected& e : {Expected{"P", 100, 50, 25, 25, 2, 5, true}, Expected{"Q", 30, -8, -4, 1, 1025, -1, true}}) {
        SCOPED_TRACE(e.name);
        CMC_Pattern* p = pattern(e.name);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->getPattern(), nullptr);
        EXPECT_EQ(p->getWidthField(), e.width);
        EXPECT_EQ(p->getHeightField(), e.height);
        EXPECT_EQ(p->getCellWidthField(), e.cellWidth);
        EXPECT_EQ(p->getCellHeightField(), e.cellHeight);
        EXPECT_EQ(p->getPattern()->getLayers(), e.layers);
        EXPECT_EQ(screen()->GetPriority(p->getPattern()), e.priority);
        EXPECT_EQ(p->getPattern()->IsVisible(), e.visible);
    }
    // The grid starts empty, with the definition's cells; the behaviours come back.
    EXPECT_EQ(value("P^GETALIASATCELL(0, 0)"), "NULL");
    EXPECT_EQ(pattern()->getPattern()->getGrid().width, 25);
    EXPECT_TRUE(pattern()->isListening());
    log();
    game().window()->OnLButtonDown(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "click|");
}

// The stored form of a PATTERN, written into memory as the scene's binary form is.
std::string stored(CMC_Pattern* object) {
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        object->serialize(&archive);
    }
    return memory.data();
}

// Fault of old: a stored cell size of 0 divided by zero and a layer count below 1 left no layer to fill;
// both become 1. A cut form makes no pattern.
TEST_F(PatternGameTest, AStoredCellSizeOfZeroAndTooFewLayersBecomeOne) {
    ASSERT_TRUE(enter(kBoard));
    std::string bytes = stored(pattern());
    ASSERT_GT(bytes.size(), 25u);
    // The tail: visible, priority, width, height, cell width, cell height, layers.
    const int32_t zero = 0, negative = -5;
    std::memcpy(&bytes[bytes.size() - 12], &zero, 4);
    std::memcpy(&bytes[bytes.size() - 8], &zero, 4);
    std::memcpy(&bytes[bytes.size() - 4], &negative, 4);
    auto* copy = new CMC_Pattern(game().scene());
    {
        CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy->serialize(&archive);
        EXPECT_FALSE(archive.failed());
    }
    ASSERT_NE(copy->getPattern(), nullptr);
    EXPECT_EQ(copy->getCellWidthField(), 1);
    EXPECT_EQ(copy->getCellHeightField(), 1);
    EXPECT_EQ(copy->getPattern()->getLayers(), 1);
    EXPECT_EQ(copy->getPattern()->getColumns(), 100);
    EXPECT_EQ(copy->getPattern()->getRows(), 50);
    EXPECT_EQ(screen()->GetPriority(copy->getPattern()), 5);
    copy->getPattern()->add(CXString("a"), 99, 49, 0, picture("A"), 0, CXString());
    repaint();
    delete copy;
    auto* cut = new CMC_Pattern(game().scene());
    CFile_Stream shortFile(bytes.data(), static_cast<int>(bytes.size()) - 3);
    CXArchive shortArchive(&shortFile, false);
    cut->serialize(&shortArchive);
    EXPECT_TRUE(shortArchive.failed());
    EXPECT_EQ(cut->getPattern(), nullptr);
    EXPECT_EQ(value("P^GETALIASATCELL(0, 0)"), "NULL");
    delete cut;
}

// Fault of old: the grid held plain pointers, so a picture destroyed while in a cell was drawn and hit after
// its end. Each picture here goes away as a game makes it go; then every method runs and a frame is drawn
// (the sanitizer watches), and the grid goes on with what is left.
TEST_F(PatternGameTest, APictureThatGoesAwayLeavesTheGrid) {
    ASSERT_TRUE(enter(std::string(kBoard) +
                      "OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\nW:VISIBLE=TRUE\n"));
    game().writeCnv("GAME", "S1", "part", "OBJECT=X\nX:TYPE=IMAGE\nX:FILENAME=other.img\nX:VISIBLE=TRUE\n");
    struct Case {
        const char* what;
        const char* added;
        std::function<void()> goAway;
    };
    const Case cases[] = {
        {"released", "X",
         [this] {
             game().run("CNVLOADER^RELEASE(\"part.cnv\")");
             game().frame();
         }},
        {"reloaded", "A", [this] { game().run("A^LOAD(\"other.img\")"); }},
        {"an animation's frame, the animation reloaded", "W!step", [this] { game().run("W^LOAD(\"other.ann\")"); }},
        {"an animation, released by its scene", "W",
         [this] {
             game().run("S1^REMOVE(\"W\")");
             game().frame();
         }},
    };
    game().run("P^ADD(\"keep\", 3, 1, \"B\", 0)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.added) == "X") game().run("CNVLOADER^LOAD(\"part.cnv\")");
        game().run(std::string("P^ADD(\"gone\", 0, 0, \"") + c.added + "\", 0)");
        game().run(std::string("P^ADD(\"gone\", 1, 1, \"") + c.added + "\", 0, 1)");
        ASSERT_EQ(value("P^GETALIASATCELL(0, 0)"), "gone");
        c.goAway();
        EXPECT_EQ(value("P^GETALIASATCELL(0, 0)"), "NULL");
        EXPECT_EQ(value("P^GETALIASATCELL(1, 1, 1)"), "NULL");
        for (const char* line : {"P^GETGRAPHICSAT(5, 5, TRUE, TRUE)", "P^GETALIASAT(30, 30, TRUE, TRUE)",
                                 "P^GETINFOAT(5, 5, TRUE, TRUE, \"ARR\")", "P^GETALIASINFO(\"gone\", \"ARR\")",
                                 "P^REMOVE(\"gone\")", "P^REMOVE(0, 0)", "P^MOVE(0, 0)"})
            game().run(line);
        EXPECT_EQ(array(), "");
        repaint();
        EXPECT_EQ(value("P^GETALIASATCELL(3, 1)"), "keep");
    }
    EXPECT_EQ(pixel(75, 25), 0x4000);
}

// A picture of a script-class member is named after its instance; a pattern among the members fills its grid
// alike; deleting the instance takes its pictures out of the scene's grid.
TEST_F(PatternGameTest, PicturesOfClassMembersAreNamedAfterTheirInstance) {
    game().writeFile("GAME/COMMON/CLASSES/piece.def",
                     "OBJECT=T\nT:TYPE=IMAGE\nT:FILENAME=piece.img\nT:VISIBLE=TRUE\n"
                     "OBJECT=Q\nQ:TYPE=PATTERN\nQ:WIDTH=50\nQ:HEIGHT=50\nQ:GRIDX=25\nQ:GRIDY=25\nQ:VISIBLE=TRUE\n"
                     "OBJECT=PUT\nPUT:TYPE=BEHAVIOUR\nPUT:CODE={Q^ADD(\"own\", 1, 1, \"T\", 0);P^ADD(\"m\", 2, 0, \"T\", 0);}\n");
    game().writeFile("GAME/COMMON/CLASSES/piece.img", testImageBytes(25, 25, 0x5000));
    game().writeFile("GAME/Dane/S1/piece.img", testImageBytes(25, 25, 0x5000));
    ASSERT_TRUE(enter(std::string(kBoard) + "OBJECT=K\nK:TYPE=CLASS\nK:DEF=piece.def\n"));
    game().run("K^NEW(\"E\")");
    game().run("E^PUT()");
    EXPECT_EQ(value("P^GETALIASATCELL(2, 0)"), "m");
    EXPECT_EQ(value("P^GETGRAPHICSAT(55, 5, FALSE, TRUE)"), "E");
    EXPECT_EQ(value("P^GETGRAPHICSAT(55, 5, FALSE, FALSE)"), "E");
    repaint();
    EXPECT_EQ(pixel(50, 0), 0x5000);
    game().run("K^DELETE(\"E\")");
    game().frame();
    EXPECT_EQ(value("P^GETALIASATCELL(2, 0)"), "NULL");
    EXPECT_EQ(value("P^GETGRAPHICSAT(55, 5, TRUE, TRUE)"), "NULL");
    repaint();
    EXPECT_EQ(pixel(50, 0), pixel(790, 590));
}

// A pattern in its own grid, directly or through a picture that draws it, draws each of its cells once.
TEST_F(PatternGameTest, APatternAddedToItselfDrawsItsGridOnce) {
    ASSERT_TRUE(enter(kBoard));
    game().run("P^ADD(\"a\", 0, 0, \"A\", 0)");
    game().run("P^ADD(\"self\", 1, 0, \"P\", 0)");
    game().run("P^ADD(\"self\", 2, 1, \"P\", 0, 1)");
    game().run("P^ADD(\"b\", 3, 0, \"B\", 0)");
    picture("B")->addObject(pattern()->getPattern(), 0);
    repaint();
    EXPECT_EQ(pixel(0, 0), 0x1000);
    EXPECT_EQ(pixel(25, 0), pixel(790, 590));   // no copy of the grid one cell on
    EXPECT_EQ(pixel(75, 0), 0x4000);
    EXPECT_EQ(value("P^GETGRAPHICSAT(30, 5, TRUE, TRUE)"), "P");
    picture("B")->removeObject(pattern()->getPattern());
}

// Unloading the scene empties the grid before the pictures are finished; a finished PATTERN takes no pointer
// events, leaves the screen, and its destruction leaves the pictures alone.
TEST_F(PatternGameTest, AFinishedPatternLetsGoOfEverything) {
    ASSERT_TRUE(enter(std::string(kBoard) + "P:ONCLICK={LOG^ADD(\"click|\");}\n"));
    game().run("P^ADD(\"a\", 0, 0, \"A\", 0)");
    CMC_Pattern* p = pattern();
    p->done(true);
    EXPECT_FALSE(p->isListening());
    EXPECT_EQ(screen()->GetPriority(p->getPattern()), -1);
    EXPECT_FALSE(p->getPattern()->contains(picture("A")));
    log();
    game().window()->OnLButtonDown(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "");
    game().run("P^ADD(\"a\", 0, 0, \"A\", 0)");
    game().run("E1^GOTO(\"S0\")");
    game().frame();
    game().frame();
    ASSERT_EQ(game().scene()->getName().str(), "S0");
    game().window()->OnLButtonDown(CXPoint(10, 10), 0);
    game().frame();
}

} // namespace
} // namespace tandrel::test
