// GRBUFFER objects in a running headless game: pieces of a source stamped
// into a destination and taken back (the slot table, CREATE's limits,
// FINDAT, FLUSHALL's order), a TIMER driving stamps with the screen compared
// pixel by pixel, the screen's background as destination, and sources and
// destinations destroyed, released or made smaller while entries exist.
#include "graphics/CImage.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CSurface.h"
#include "objects/graphic/CMC_GrBuffer.h"
#include "objects/graphic/CMC_Image.h"
#include "script/CMC_Application.h"
#include "shell/CWindow.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

constexpr int kWidth = 640, kHeight = 480;        // the destination
constexpr int kSourceWidth = 32, kSourceHeight = 16;
constexpr uint16_t kSourceBase = 0x1000, kDestinationBase = 0x2000;

// The pixels of the test pictures: pixel i (row by row) is base + i.
uint16_t sourcePixel(int x, int y) { return static_cast<uint16_t>(kSourceBase + y * kSourceWidth + x); }
uint16_t destinationPixel(int x, int y) { return static_cast<uint16_t>(kDestinationBase + y * kWidth + x); }

// A source, a destination shown at (0, 0) and a GRBUFFER between them.
const char kScene[] =
    "OBJECT=GB\nGB:TYPE=GRBUFFER\nGB:SOURCE=SRC\nGB:DESTINY=DST\n"
    "OBJECT=SRC\nSRC:TYPE=IMAGE\nSRC:FILENAME=src.img\n"
    "OBJECT=DST\nDST:TYPE=IMAGE\nDST:FILENAME=dst.img\nDST:TOCANVAS=TRUE\nDST:VISIBLE=TRUE\nDST:PRIORITY=10\n";

class GrBufferGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/src.img", testImageBytes(kSourceWidth, kSourceHeight, kSourceBase));
        game().writeFile("GAME/Dane/S1/dst.img", testImageBytes(kWidth, kHeight, kDestinationBase));
        game().writeFile("GAME/Dane/S1/small.img", testImageBytes(8, 8, 0x3000));
    }
    CMC_GrBuffer* buffer(const char* name = "GB") {
        return dynamic_cast<CMC_GrBuffer*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // The destination's pixels now, row by row.
    std::vector<uint16_t> destination() {
        CImage* image = dynamic_cast<CMC_Image*>(game().scene()->CMC_ObjectsContainer::getObject(CXString("DST")))->getImage();
        const auto* data = reinterpret_cast<const uint16_t*>(image->GetDataPtr());
        return std::vector<uint16_t>(data, data + kWidth * kHeight);
    }
    // The destination as loaded, with pieces of the source stamped on it: each (x, y, left, top, w, h).
    struct Stamp {
        int x, y, left, top, width, height;
    };
    static std::vector<uint16_t> expected(std::initializer_list<Stamp> stamps) {
        std::vector<uint16_t> pixels(static_cast<size_t>(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y * kWidth + x)] = destinationPixel(x, y);
        for (const Stamp& s : stamps)
            for (int r = 0; r < s.height; ++r)
                for (int c = 0; c < s.width; ++c)
                    pixels[static_cast<size_t>((s.y + r) * kWidth + s.x + c)] = sourcePixel(s.left + c, s.top + r);
        return pixels;
    }
};

// The example of the type: a 32 × 16 source and a 640 × 480 destination. DRAW paints the piece (and with the
// flag marks it dirty, so the next frame shows it); UNDO brings the saved pixels back.
TEST_F(GrBufferGameTest, CreateDrawAndUndoAWholeSource) {
    ASSERT_TRUE(enter(kScene));
    ASSERT_NE(buffer()->getSource(), nullptr);
    ASSERT_NE(buffer()->getDestination(), nullptr);
    EXPECT_EQ(value("GB^CREATE(10, 20)"), "0");
    EXPECT_TRUE(destination() == expected({})) << "nothing is drawn at CREATE";
    game().run("GB^DRAW(0, TRUE)");
    EXPECT_TRUE(destination() == expected({{10, 20, 0, 0, kSourceWidth, kSourceHeight}}));
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 10, 20), sourcePixel(0, 0));
    EXPECT_EQ(screenPixel(game().window(), 41, 35), sourcePixel(31, 15));
    EXPECT_EQ(screenPixel(game().window(), 42, 35), destinationPixel(42, 35));
    game().run("GB^UNDO(0, TRUE)");
    EXPECT_TRUE(destination() == expected({}));
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 10, 20), destinationPixel(10, 20));
    // Without the flag the pixels change but the screen is not told.
    game().run("GB^DRAW(0, FALSE)");
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 10, 20), destinationPixel(10, 20));
    EXPECT_TRUE(destination() == expected({{10, 20, 0, 0, kSourceWidth, kSourceHeight}}));
}

// CREATE's limits and the slot table.
TEST_F(GrBufferGameTest, CreateRefusesPiecesThatDoNotEndStrictlyInside) {
    ASSERT_TRUE(enter(kScene));
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"GB^CREATE(608, 0)", "-1"},  // 608 + 32 = 640 is not below 640
        {"GB^CREATE(607, 0)", "0"},
        {"GB^CREATE(0, 464)", "-1"},
        {"GB^CREATE(0, 463)", "1"},
        {"GB^CREATE(-1, 0)", "-1"},
        {"GB^CREATE(0, -1)", "-1"},
        {"GB^CREATE(0, 0, 16, 0, 8, 16)", "-1"},    // right below left
        {"GB^CREATE(0, 0, 0, 16, 8, 0)", "-1"},     // bottom below top
        {"GB^CREATE(0, 0, 8)", "-1"},               // three to five arguments
        {"GB^CREATE(0, 0, 8, 0, 16)", "-1"},
        {"GB^CREATE(639, 0, 0, 0, 1, 1)", "-1"},
        {"GB^CREATE(638, 478, 0, 0, 1, 1)", "2"},
        {"GB^CREATE(2000000000, 0, 0, 0, 2000000000, 1)", "-1"},  // sums in 64 bits
        {"GB^CREATE(0, 0, -2147483647, 0, 2147483647, 1)", "-1"},
        {"GB^CREATE(0, 0, 8, 0, 16, 16)", "3"},     // columns 8 to 15 of the source at (0, 0)
        {"GB^FINDAT(0, 0)", "3"},
        {"GB^FINDAT(8, 0)", "-1"},                  // not in 3 (8 wide), nor in any other
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), c.expected) << c.line;
    EXPECT_EQ(buffer()->getEntryCount(), 4);
    game().run("GB^DRAW(3, FALSE)");
    EXPECT_TRUE(destination() == expected({{0, 0, 8, 0, 8, 16}}));
}

TEST_F(GrBufferGameTest, AThousandSlotsThenTheLowestFreeOne) {
    ASSERT_TRUE(enter(kScene));
    for (int i = 0; i < CMC_GrBuffer::SLOTS; ++i) ASSERT_EQ(buffer()->create(CXPoint(i % 600, 0), CXRect(0, 0, 0, 0)), i);
    EXPECT_EQ(value("GB^CREATE(1, 1)"), "-1");
    game().run("GB^FLUSH(5, FALSE, FALSE)");
    game().run("GB^FLUSH(7, FALSE, FALSE)");
    EXPECT_EQ(value("GB^CREATE(1, 1)"), "5");
    EXPECT_EQ(value("GB^CREATE(1, 1)"), "7");
    EXPECT_EQ(value("GB^CREATE(1, 1)"), "-1");
    game().run("GB^FLUSHALL(FALSE, FALSE)");
    EXPECT_EQ(buffer()->getEntryCount(), 0);
    EXPECT_EQ(value("GB^CREATE(1, 1)"), "0");
}

// Overlapping pieces: FINDAT gives the higher slot; FLUSHALL with undo takes them off from the highest slot
// down, so the destination ends as it was before the first.
TEST_F(GrBufferGameTest, FindAtAndFlushAllUndoInReverseOrder) {
    ASSERT_TRUE(enter(kScene));
    EXPECT_EQ(value("GB^CREATE(10, 10)"), "0");
    game().run("GB^DRAW(0, FALSE)");
    EXPECT_EQ(value("GB^CREATE(20, 14)"), "1");  // its backup holds part of piece 0
    game().run("GB^DRAW(1, FALSE)");
    struct Case {
        int x, y;
        const char* expected;
    };
    for (const Case& c : {Case{25, 15, "1"}, Case{12, 12, "0"}, Case{45, 25, "1"}, Case{51, 29, "1"}, Case{52, 29, "-1"}, Case{51, 30, "-1"},
                          Case{9, 10, "-1"}})
        EXPECT_EQ(value("GB^FINDAT(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"), c.expected)
            << c.x << "," << c.y;
    EXPECT_TRUE(destination() == expected({{10, 10, 0, 0, 32, 16}, {20, 14, 0, 0, 32, 16}}));
    game().run("GB^FLUSHALL(TRUE, TRUE)");
    EXPECT_TRUE(destination() == expected({}));
    EXPECT_EQ(buffer()->getEntryCount(), 0);
    // FLUSH of one entry with undo restores it and frees the slot.
    EXPECT_EQ(value("GB^CREATE(10, 10)"), "0");
    game().run("GB^DRAW(0, TRUE)");
    game().run("GB^FLUSH(0, TRUE, TRUE)");
    EXPECT_TRUE(destination() == expected({}));
    EXPECT_EQ(value("GB^FINDAT(12, 12)"), "-1");
}

// DRAW, UNDO and FLUSH of a free slot or of a number that is no slot change nothing; CLONE makes nothing.
TEST_F(GrBufferGameTest, FreeSlotsAndNumbersOutsideTheTableChangeNothing) {
    ASSERT_TRUE(enter(kScene));
    EXPECT_EQ(value("GB^CREATE(10, 10)"), "0");
    game().run("GB^DRAW(0, FALSE)");
    const auto before = destination();
    for (const char* line : {"GB^DRAW(1, TRUE)", "GB^UNDO(1, TRUE)", "GB^FLUSH(1, TRUE, TRUE)", "GB^DRAW(1000, TRUE)",
                             "GB^UNDO(1000, TRUE)", "GB^FLUSH(1000, TRUE, TRUE)", "GB^DRAW(-1, TRUE)",
                             "GB^UNDO(-2, TRUE)", "GB^FLUSH(-2, TRUE, TRUE)", "GB^DRAW()", "GB^FINDAT()"}) {
        game().run(line);
        EXPECT_TRUE(destination() == before) << line;
    }
    EXPECT_EQ(buffer()->getEntryCount(), 1);
    const int objects = game().scene()->getElementsNo();
    game().run("GB^CLONE(2)");
    EXPECT_EQ(game().scene()->getElementsNo(), objects);
}

// A source or destination name that finds no graphics object: CREATE gives -1, the rest does nothing.
TEST_F(GrBufferGameTest, AnUnresolvedSourceOrDestinationMakesNothing) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=NOSRC\nNOSRC:TYPE=GRBUFFER\nNOSRC:SOURCE=NOBODY\nNOSRC:DESTINY=DST\n"
                                            "OBJECT=NODST\nNODST:TYPE=GRBUFFER\nNODST:SOURCE=SRC\nNODST:DESTINY=LOG\n"));
    for (const char* name : {"NOSRC", "NODST"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        EXPECT_EQ(value(n + "^CREATE(1, 1)"), "-1");
        for (const std::string& line : {n + "^DRAW(0, TRUE)", n + "^UNDO(0, TRUE)", n + "^FLUSH(0, TRUE, TRUE)",
                                        n + "^FLUSHALL(TRUE, TRUE)"})
            game().run(line);
        EXPECT_EQ(value(n + "^FINDAT(1, 1)"), "-1");
    }
    EXPECT_TRUE(destination() == expected({}));
}

// A TIMER drives the stamps: each tick stamps the source 40 pixels further right; the screen shows them.
TEST_F(GrBufferGameTest, ATimerDrivesStampsThatTheScreenShows) {
    ASSERT_TRUE(enter(std::string(kScene) +
                      "OBJECT=N\nN:TYPE=INTEGER\nOBJECT=E\nE:TYPE=INTEGER\n"
                      "OBJECT=T\nT:TYPE=TIMER\nT:ELAPSE=100\nT:TICKS=4\n"
                      "T:ONTICK={N^SET([T^GETTICKS()*40]);E^SET(GB^CREATE(N,5));GB^DRAW(E,TRUE);}\n"));
    game().frames(6, 100);
    EXPECT_EQ(buffer()->getEntryCount(), 4);
    const auto want = expected({{40, 5, 0, 0, 32, 16}, {80, 5, 0, 0, 32, 16}, {120, 5, 0, 0, 32, 16},
                                {160, 5, 0, 0, 32, 16}});
    EXPECT_TRUE(destination() == want);
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 220; ++x)
            if (screenPixel(game().window(), x, y) != want[static_cast<size_t>(y * kWidth + x)]) ++wrong;
    EXPECT_EQ(wrong, 0);
}

// "BACKGROUND" stamps into the screen's background picture; leaving the scene destroys that picture and the
// GRBUFFER with it, in whatever order.
TEST_F(GrBufferGameTest, TheBackgroundAsDestination) {
    game().writeDefinition("GAME",
                           "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                           "GAME:STARTWITH=E1\nGAME:TANDREL_VERSION=TW.1.0.0\n"
                           "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S0,S1\n"
                           "OBJECT=S0\nS0:TYPE=SCENE\nS0:PATH=S0\n"
                           "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\nS1:BACKGROUND=dst.img\n");
    ASSERT_TRUE(enter("OBJECT=GB\nGB:TYPE=GRBUFFER\nGB:SOURCE=SRC\nGB:DESTINY=BACKGROUND\n"
                      "OBJECT=SRC\nSRC:TYPE=IMAGE\nSRC:FILENAME=src.img\n"));
    ASSERT_NE(buffer()->getDestination(), nullptr);
    game().window()->Invalidate();  // the whole screen, background included
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 100, 50), destinationPixel(100, 50));
    EXPECT_EQ(value("GB^CREATE(100, 50)"), "0");
    game().run("GB^DRAW(0, TRUE)");
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 100, 50), sourcePixel(0, 0));
    EXPECT_EQ(screenPixel(game().window(), 131, 65), sourcePixel(31, 15));
    game().run("GB^UNDO(0, TRUE)");
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 100, 50), destinationPixel(100, 50));
    game().run("GB^DRAW(0, TRUE)");
    game().run("E1^GOTO(\"S0\")");
    game().frames(2);
    ASSERT_EQ(game().scene()->getName().str(), "S0");
}

// Each watched object is destroyed, released or made smaller while entries exist; then every method is called
// and a frame drawn. Nothing is read or written outside what exists (the sanitizers watch).
TEST_F(GrBufferGameTest, WatchedObjectsGoneOrSmallerAreNeverUsed) {
    struct Case {
        const char* what;
        std::string scene;
        std::function<void()> change;
        bool sourceGone;
        bool destinationGone;
    };
    const std::string parts = "OBJECT=GB\nGB:TYPE=GRBUFFER\nGB:SOURCE=SRC\nGB:DESTINY=DST\n";
    const std::string images = "OBJECT=SRC\nSRC:TYPE=IMAGE\nSRC:FILENAME=src.img\n"
                               "OBJECT=DST\nDST:TYPE=IMAGE\nDST:FILENAME=dst.img\nDST:TOCANVAS=TRUE\nDST:VISIBLE=TRUE\n";
    const std::string animation = "OBJECT=SRC\nSRC:TYPE=IMAGE\nSRC:FILENAME=small.img\n"
                                  "OBJECT=DST\nDST:TYPE=ANIMO\nDST:FILENAME=walk.ann\nDST:TOCANVAS=TRUE\nDST:VISIBLE=TRUE\n";
    const Case cases[] = {
        {"source released", images, [this] { game().run("CNVLOADER^RELEASE(\"images.cnv\")"); }, true, true},
        {"source reloaded", images, [this] { game().run("SRC^LOAD(\"small.img\")"); }, true, false},
        {"destination reloaded smaller", images, [this] { game().run("DST^LOAD(\"small.img\")"); }, false, true},
        {"destination's frame smaller", animation, [this] { game().run("DST^SETFRAME(\"WALK\", 0)"); }, false, false},
        {"destination animation released", animation, [this] { game().run("CNVLOADER^RELEASE(\"images.cnv\")"); },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().writeCnv("GAME", "S1", "images", c.scene);
        game().writeCnv("GAME", "S1", "buffer", parts);
        ASSERT_TRUE(enter("OBJECT=G\nG:TYPE=GROUP\n"));
        game().run("CNVLOADER^LOAD(\"images.cnv\")");
        if (c.scene == animation) game().run("DST^SETFRAME(\"ONCLICK\", 0)");  // the 20 × 20 frame
        game().run("CNVLOADER^LOAD(\"buffer.cnv\")");
        ASSERT_NE(buffer(), nullptr);
        ASSERT_NE(buffer()->getSource(), nullptr);
        ASSERT_NE(buffer()->getDestination(), nullptr);
        // Both end beyond the smaller frame of the animation.
        EXPECT_EQ(value("GB^CREATE(10, 10)"), "0");
        EXPECT_EQ(value("GB^CREATE(11, 11, 0, 0, 6, 6)"), "1");
        game().run("GB^DRAW(0, TRUE)");
        c.change();
        EXPECT_EQ(buffer()->getSource() == nullptr, c.sourceGone);
        EXPECT_EQ(buffer()->getDestination() == nullptr, c.destinationGone);
        for (const char* line : {"GB^DRAW(0, TRUE)", "GB^DRAW(1, TRUE)", "GB^UNDO(0, TRUE)", "GB^UNDO(1, TRUE)",
                                 "GB^FINDAT(12, 12)", "GB^CREATE(1, 1)", "GB^FLUSH(0, TRUE, TRUE)",
                                 "GB^CREATE(0, 0, 0, 0, 5, 5)", "GB^FLUSHALL(TRUE, TRUE)"})
            game().run(line);
        game().frames(2);
        game().run("CNVLOADER^RELEASE(\"buffer.cnv\")");
        game().run("CNVLOADER^RELEASE(\"images.cnv\")");
        game().frames(2);
    }
}

// A scene holding a GRBUFFER has no binary form: STOREBINARY refuses it whole.
TEST_F(GrBufferGameTest, StoreBinaryRefusesASceneWithAGrBuffer) {
    ASSERT_TRUE(enter(kScene));
    game().run("GAME^STOREBINARY()");
    EXPECT_EQ(game().application()->LastError(), CMC_Application::BINARY_FORM_NOT_STORED);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(game().root().path()) / "GAME" / "Dane" / "application.bin"));
}

} // namespace
} // namespace tandrel::test
