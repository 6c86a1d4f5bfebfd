// IMAGE objects of a game started from its binary form look and behave as
// the same objects built from the definition text, with or without PRELOAD;
// a picture shared by file name is read as soon as one of its objects reads
// at once.
#include "graphics/CImage.h"
#include "objects/graphic/CMC_Image.h"
#include "script/CMC_Application.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// One picture of the scene: its file's size and first pixel, and where the test places it.
struct Picture {
    const char* object;
    int width, height;
    uint16_t base;
    int x;
};

// N without PRELOAD, T with PRELOAD=TRUE, H without PRELOAD and hidden until SHOW, and SA (without PRELOAD)
// and SB (PRELOAD=TRUE, after it) naming one file in different letter cases.
const char kPictures[] =
    "OBJECT=N\nN:TYPE=IMAGE\nN:FILENAME=pic.img\nN:TOCANVAS=TRUE\nN:VISIBLE=TRUE\nN:PRIORITY=10\n"
    "OBJECT=T\nT:TYPE=IMAGE\nT:FILENAME=other.img\nT:PRELOAD=TRUE\nT:TOCANVAS=TRUE\nT:VISIBLE=TRUE\nT:PRIORITY=11\n"
    "OBJECT=H\nH:TYPE=IMAGE\nH:FILENAME=third.img\nH:TOCANVAS=TRUE\nH:PRIORITY=12\n"
    "OBJECT=SA\nSA:TYPE=IMAGE\nSA:FILENAME=shared.img\nSA:TOCANVAS=TRUE\nSA:VISIBLE=TRUE\nSA:PRIORITY=13\n"
    "OBJECT=SB\nSB:TYPE=IMAGE\nSB:FILENAME=SHARED.IMG\nSB:PRELOAD=TRUE\nSB:VISIBLE=TRUE\n";

const Picture kPlaced[] = {
    {"N", 50, 20, 0x1000, 0},
    {"T", 8, 4, 0x2000, 100},
    {"H", 3, 3, 0x3000, 200},
    {"SA", 6, 5, 0x5000, 300},
};

class ImageStoredGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
        game().writeFile("GAME/Dane/S1/other.img", testImageBytes(8, 4, 0x2000));
        game().writeFile("GAME/Dane/S1/third.img", testImageBytes(3, 3, 0x3000));
        game().writeFile("GAME/Dane/S1/shared.img", testImageBytes(6, 5, 0x5000));
    }
    CMC_Image* image(const char* name) {
        return dynamic_cast<CMC_Image*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // What scripts and the screen show of the placed pictures after H was shown: size, visibility and
    // priority of every object, and the screen's pixels at two corners of every picture.
    std::vector<std::string> observe() {
        for (const Picture& p : kPlaced)
            game().run(std::string(p.object) + "^SETPOSITION(" + std::to_string(p.x) + ", 0)");
        game().run("H^SHOW()");
        game().frame();
        std::vector<std::string> seen;
        for (const char* name : {"N", "T", "H", "SA", "SB"}) {
            const std::string n(name);
            seen.push_back(n + " " + value(n + "^GETWIDTH()") + "x" + value(n + "^GETHEIGHT()") + " " +
                           value(n + "^ISVISIBLE()") + " " + value(n + "^GETPRIORITY()"));
        }
        for (const Picture& p : kPlaced) {
            seen.push_back(std::string(p.object) + " at 0,0: " + std::to_string(screenPixel(game().window(), p.x, 0)));
            seen.push_back(std::string(p.object) + " at last: " +
                           std::to_string(screenPixel(game().window(), p.x + p.width - 1, p.height - 1)));
        }
        return seen;
    }
};

std::vector<std::string> expectedView() {
    std::vector<std::string> seen = {"N 50x20 TRUE 10", "T 8x4 TRUE 11", "H 3x3 TRUE 12", "SA 6x5 TRUE 13",
                                     "SB 6x5 TRUE 13"};
    for (const Picture& p : kPlaced) {
        seen.push_back(std::string(p.object) + " at 0,0: " + std::to_string(p.base));
        seen.push_back(std::string(p.object) + " at last: " + std::to_string(p.base + p.width * p.height - 1));
    }
    return seen;
}

// With and without PRELOAD, alone and sharing a file: the binary form shows what the definition shows.
TEST_F(ImageStoredGameTest, TheBinaryFormShowsWhatTheDefinitionShows) {
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "definition");
        ASSERT_TRUE(enterAs(kPictures, binary));
        EXPECT_EQ(image("SA")->getImage(), image("SB")->getImage());
        EXPECT_EQ(observe(), expectedView());
    }
}

// A picture read back from the binary form keeps its file for later: hidden and flushed after use, it is
// read again when its playable is shown.
TEST_F(ImageStoredGameTest, AStoredPictureIsReadAgainAfterAFlush) {
    ASSERT_TRUE(enterAs("OBJECT=F\nF:TYPE=IMAGE\nF:FILENAME=pic.img\nF:FLUSHAFTERPLAYED=TRUE\n", true));
    CImage* picture = image("F")->getImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 50);
    picture->hide();
    EXPECT_FALSE(picture->isLoaded());
    picture->show();
    EXPECT_TRUE(picture->isLoaded());
    EXPECT_EQ(value("F^GETPIXEL(1, 0)"), std::to_string(0x1001));
}

// A PRELOAD=FALSE picture never read keeps its file name in the binary form, which reads it at once: SHOW
// (which never reads a file itself) shows it there, not from the definition; LOAD reads it in both.
TEST_F(ImageStoredGameTest, APictureNeverReadKeepsItsFileInTheBinaryForm) {
    const std::string scene =
        "OBJECT=F\nF:TYPE=IMAGE\nF:FILENAME=third.img\nF:PRELOAD=FALSE\nF:TOCANVAS=TRUE\nF:PRIORITY=14\n";
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "definition");
        ASSERT_TRUE(enterAs(scene, binary));
        game().run("F^SHOW()");
        game().frame();
        EXPECT_EQ(value("F^GETWIDTH()"), binary ? "3" : "0");
        game().run("F^LOAD(\"third.img\")");
        game().run("F^SETPOSITION(40, 30)");
        game().frame();
        EXPECT_EQ(value("F^GETWIDTH()"), "3");
        EXPECT_EQ(screenPixel(game().window(), 40, 30), 0x3000);
    }
}

// A picture first made unread for a PRELOAD=FALSE object is read when a later object of the same file, or a
// LOAD of it, reads at once; both objects show it, and LOAD leaves the visibility other users gave it.
TEST_F(ImageStoredGameTest, ASharedPictureIsReadWhenAnObjectReadsItAtOnce) {
    ASSERT_TRUE(enter("OBJECT=L\nL:TYPE=IMAGE\nL:FILENAME=shared.img\nL:PRELOAD=FALSE\n"
                      "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=Shared.img\n"
                      "OBJECT=M\nM:TYPE=IMAGE\nM:FILENAME=other.img\nM:PRELOAD=FALSE\n"
                      "OBJECT=U\nU:TYPE=IMAGE\nU:FILENAME=third.img\n"));
    EXPECT_EQ(image("L")->getImage(), image("P")->getImage());
    for (const char* name : {"L", "P"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value(std::string(name) + "^GETWIDTH()"), "6");
        EXPECT_EQ(value(std::string(name) + "^GETHEIGHT()"), "5");
    }
    // Alone, PRELOAD FALSE still leaves the picture unread.
    EXPECT_EQ(value("M^GETWIDTH()"), "0");
    game().run("U^LOAD(\"OTHER.IMG\")");
    EXPECT_EQ(image("U")->getImage(), image("M")->getImage());
    EXPECT_EQ(value("M^GETWIDTH()"), "8");
    EXPECT_EQ(value("U^GETPIXEL(1, 0)"), std::to_string(0x2001));
    EXPECT_EQ(value("M^ISVISIBLE()"), "FALSE");
}

} // namespace
} // namespace tandrel::test
