// IMAGE objects in a running game: pictures shared by file name, loading
// that keeps the drawing priority, the stored form, clones and their uses,
// the pointer in button mode, the method table, SAVE and LINK.
#include "core/CFileResolver.h"
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "graphics/CImage.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Image_Runner.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "platform/Cursor.h"
#include "script/CMC_RunnerFactory.h"
#include "shell/CMouseListener.h"
#include "shell/CResourcesManager.h"
#include "shell/CUnit6.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/support/EngineLayout.h"
#include "tests/support/HeapMeter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

namespace tandrel::test {
namespace {

const char kTwoPictures[] =
    "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n"
    "OBJECT=B\nB:TYPE=IMAGE\nB:FILENAME=PIC.IMG\nB:TOCANVAS=TRUE\nB:PRIORITY=20\n";

class ImageGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
        game().writeFile("GAME/Dane/S1/other.img", testImageBytes(8, 4, 0x2000));
        game().writeFile("GAME/Dane/S1/third.img", testImageBytes(3, 3, 0x3000));
        game().writeFile("GAME/Dane/S1/fourth.img", testImageBytes(2, 2, 0x4000));
    }
    CMC_Image* image(const char* name) {
        return dynamic_cast<CMC_Image*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    CResourcesManager* manager() { return CMC_Scene::getDefUnit()->getResourcesManager(); }
};

TEST_F(ImageGameTest, NamesThatDifferInCaseShareOnePicture) {
    ASSERT_TRUE(enter(kTwoPictures));
    CMC_Image* a = image("A");
    CMC_Image* b = image("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->getImage(), nullptr);
    EXPECT_EQ(a->getImage(), b->getImage());
    EXPECT_EQ(manager()->getUseCount(a->getImage()), 2);
    EXPECT_EQ(value("A^GETWIDTH()"), "50");
    EXPECT_EQ(value("B^GETHEIGHT()"), "20");
    // B was made last without VISIBLE: the shared picture is hidden for both; TOCANVAS queued it once.
    EXPECT_EQ(value("A^ISVISIBLE()"), "FALSE");
    EXPECT_EQ(value("A^GETPRIORITY()"), "10");
    game().run("B^SHOW()");
    EXPECT_EQ(value("A^ISVISIBLE()"), "TRUE");
    CImage* shared = a->getImage();
    a->done(true);
    EXPECT_EQ(a->getImage(), nullptr);
    EXPECT_EQ(b->getImage(), shared);
    EXPECT_EQ(manager()->getUseCount(shared), 1);
    EXPECT_EQ(value("B^GETWIDTH()"), "50");
}

TEST_F(ImageGameTest, DefinitionKeys) {
    ASSERT_TRUE(enter("OBJECT=L\nL:TYPE=IMAGE\nL:FILENAME=other.img\nL:PRELOAD=FALSE\n"
                      "OBJECT=V\nV:TYPE=IMAGE\nV:FILENAME=pic.img\nV:VISIBLE=TRUE\n"));
    // PRELOAD FALSE: the name is recorded, nothing read; SHOW does not read it either.
    EXPECT_EQ(value("L^GETWIDTH()"), "0");
    EXPECT_EQ(static_cast<CFileResolver*>(image("L")->getImage())->getFileName().str(), std::string("other.img"));
    game().run("L^SHOW()");
    EXPECT_EQ(value("L^ISVISIBLE()"), "TRUE");
    EXPECT_EQ(value("L^GETWIDTH()"), "0");
    // VISIBLE without TOCANVAS: visible but not queued.
    EXPECT_EQ(value("V^ISVISIBLE()"), "TRUE");
    EXPECT_EQ(value("V^GETPRIORITY()"), "-1");
}

TEST_F(ImageGameTest, LoadKeepsTheDrawingPriorityAndTheStartingPosition) {
    ASSERT_TRUE(enter(std::string(kTwoPictures) + "OBJECT=U\nU:TYPE=IMAGE\nU:FILENAME=third.img\n"));
    game().run("A^SETPRIORITY(33)");
    game().run("A^SETRESETPOSITION(7, 9)");
    game().run("A^LOAD(\"other.img\")");
    EXPECT_EQ(value("A^GETWIDTH()"), "8");
    EXPECT_EQ(value("A^GETPRIORITY()"), "33");
    EXPECT_EQ(value("B^GETWIDTH()"), "50");
    EXPECT_EQ(manager()->getUseCount(image("B")->getImage()), 1);
    game().run("A^RESETPOSITION()");
    EXPECT_EQ(value("A^GETPOSITIONX()"), "7");
    EXPECT_EQ(value("A^GETPOSITIONY()"), "9");
    // A picture not queued stays unqueued after a load.
    game().run("U^LOAD(\"fourth.img\")");
    EXPECT_EQ(value("U^GETPRIORITY()"), "-1");
    EXPECT_EQ(value("U^GETWIDTH()"), "2");
    // One found in the manager keeps the state its other users left (A queued it at 33).
    game().run("U^LOAD(\"OTHER.IMG\")");
    EXPECT_EQ(image("U")->getImage(), image("A")->getImage());
    EXPECT_EQ(value("U^GETPRIORITY()"), "33");
}

TEST_F(ImageGameTest, MethodTable) {
    ASSERT_TRUE(enter(std::string(kTwoPictures) + "OBJECT=ARR\nARR:TYPE=ARRAY\n"));
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"A^SETPOSITION(100, 40)", ""},
        {"A^GETCENTERX()", "75"},
        {"A^GETCENTERY()", "30"},
        {"A^SETPOSITION(-3, 0)", ""},
        {"A^LOAD(\"other.img\")", ""},
        {"A^SETPOSITION(-3, 0)", ""},
        {"A^GETCENTERX()", "2"},
        {"A^LOAD(\"pic.img\")", ""},
        {"A^SETPOSITION(100, 40)", ""},
        {"A^SETOPACITY(256)", ""},
        {"A^GETOPACITY()", "0"},
        {"A^SETOPACITY(257)", ""},
        {"A^GETOPACITY()", "1"},
        {"A^GETPIXEL(101, 40)", "4097"},  // 0x1001
        {"A^GETPIXEL(99, 40)", "0"},
        {"A^ISINSIDE(100, 40, FALSE)", "TRUE"},
        {"A^ISINSIDE(150, 40, FALSE)", "FALSE"},
        {"A^GETCOLORRAT(1, 2)", "0"},
        {"A^GETCOLORGAT(1, 2)", "0"},
        {"A^GETCOLORBAT(1, 2)", "0"},
        {"A^GETCOLORAT(101, 41, \"ARR\")", ""},
        {"ARR^GETSIZE()", "4"},
        {"ARR^GET(0)", "0"},
        {"ARR^GET(3)", "0"},
        {"A^SETSCALEFACTOR(2)", ""},
        {"A^GETWIDTH()", "50"},
        {"A^MOVE(5, 6)", ""},
        {"A^GETPOSITIONX()", "105"},
        {"A^GETPOSITIONY()", "46"},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), c.expected) << c.line;
}

TEST_F(ImageGameTest, ReplaceColorReadsItsColoursFromTheSecondArgument) {
    ASSERT_TRUE(enter(kTwoPictures));
    game().run("A^SETPOSITION(0, 0)");
    // Pixel 0 is 0x1000: red 0x10 >> 3 = 2 in bits 11.., so (16, 0, 0) packs to it at 16 bits.
    game().run("A^REPLACECOLOR(0, 16, 0, 0, 0, 0, 248)");
    EXPECT_EQ(value("A^GETPIXEL(0, 0)"), "31");
    EXPECT_EQ(value("A^GETPIXEL(1, 0)"), std::to_string(0x1001));
}

TEST_F(ImageGameTest, SlideComponentsTurnAndShortenTheVector) {
    ASSERT_TRUE(enter(std::string(kTwoPictures) + "OBJECT=ARR\nARR:TYPE=ARRAY\n"));
    game().run("A^SETPOSITION(0, 0)");
    // From a point far off the picture the first turned vector already misses.
    game().run("A^GETSLIDECOMPS(6.0, 0.0, 500, 500, \"ARR\")");
    EXPECT_EQ(value("ARR^GETSIZE()"), "2");
    double x = 0, y = 0;
    CMC_Image_Runner::slideComponents(image("A")->getImage(), 6.0, 0.0, 500, 500, x, y);
    EXPECT_NEAR(x, 5.0 * 0.7336545584623921, 1e-9);
    EXPECT_NEAR(y, -5.0 * 0.6795226183486114, 1e-9);
    EXPECT_EQ(value("ARR^GET(0)"), CXString::toString(x).str());
    // A picture without an alpha plane has no opaque pixel: the first turned vector misses also inside it.
    CMC_Image_Runner::slideComponents(image("A")->getImage(), 1.0, 1.0, 25, 10, x, y);
    EXPECT_NEAR(x, 5.0 / 6.0 * (0.7336545584623921 + 0.6795226183486114), 1e-9);
    EXPECT_NEAR(y, 5.0 / 6.0 * (0.7336545584623921 - 0.6795226183486114), 1e-9);
}

TEST_F(ImageGameTest, SaveWritesInsideTheGameAndReloadsTheSameBytes) {
    ASSERT_TRUE(enter(kTwoPictures));
    game().run("A^SAVE(\"saved.img\")");
    std::filesystem::path saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game().root().path()))
        if (entry.path().filename() == "saved.img") saved = entry.path();
    ASSERT_FALSE(saved.empty());
    std::string first;
    {
        std::ifstream in(saved, std::ios::binary);
        first.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_FALSE(first.empty());
    // Saving what was read back gives the same bytes.
    game().writeFile("GAME/Dane/S1/again.img", first);
    game().run("B^LOAD(\"again.img\")");
    EXPECT_EQ(value("B^GETWIDTH()"), "50");
    std::filesystem::remove(saved);
    game().run("B^SAVE(\"saved.img\")");
    std::string second;
    {
        std::ifstream in(saved, std::ios::binary);
        second.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(first, second);
    // Names that leave the game's folders write nothing.
    for (const char* name : {"..\\\\..\\\\..\\\\escaped.img", "/tmp/escaped.img", "C:\\\\escaped.img"}) {
        game().run(std::string("A^SAVE(\"") + name + "\")");
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game().root().path()))
        EXPECT_NE(entry.path().filename(), "escaped.img");
    EXPECT_FALSE(std::filesystem::exists("/tmp/escaped.img"));
    EXPECT_FALSE(std::filesystem::exists(game().root().path().parent_path() / "escaped.img"));
}

TEST_F(ImageGameTest, SaveNeverWritesAmongTheEngineFiles) {
    // The game's own folder is the program's, with "modules" in it (the web edition's layout).
    EngineLayout layout(game().root().path() / "GAME");
    ASSERT_TRUE(enter(kTwoPictures));
    const auto engine = layout.files();
    for (const char* name : {"$modules\\\\evil.so", "$MODULES\\\\moda.so", "$Modules\\\\sub\\\\x.so", "$tandrel",
                             "$libTandrelWEB.so", "$copy.exe", "$libevil.so"}) {
        SCOPED_TRACE(name);
        game().run(std::string("A^SAVE(\"") + name + "\")");
        EXPECT_EQ(layout.files(), engine);
    }
    EXPECT_FALSE(std::filesystem::exists(layout.modules() / "sub"));
    // The game's data folders, by a "$" name and from the current folder.
    game().run("A^SAVE(\"$Dane\\\\own.img\")");
    game().run("A^SAVE(\"here.img\")");
    EXPECT_TRUE(std::filesystem::exists(game().root().path() / "GAME" / "Dane" / "own.img"));
    EXPECT_TRUE(std::filesystem::exists(game().root().path() / "GAME" / "Dane" / "S1" / "here.img"));
}

// The stored form of an object, written into memory as the scene's binary form is.
std::string stored(CMC_Image* object) {
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        object->serialize(&archive);
    }
    return memory.data();
}

TEST_F(ImageGameTest, TheStoredFormBringsBackQueueVisibilityAndPriority) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=30\n"
                      "OBJECT=U\nU:TYPE=IMAGE\nU:FILENAME=other.img\nU:VISIBLE=TRUE\n"));
    game().run("A^SETPRIORITY(44)");
    struct Case {
        const char* name;
        int priority;
    };
    for (const Case& c : {Case{"A", 30}, Case{"U", -1}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = stored(image(c.name));
        auto* copy = new CMC_Image(game().scene());
        copy->setScene(game().scene());
        CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy->serialize(&archive);
        EXPECT_FALSE(archive.failed());
        ASSERT_NE(copy->getImage(), nullptr);
        EXPECT_EQ(copy->getImage(), image(c.name)->getImage());
        EXPECT_EQ(copy->GetStartingPosition().x, 0);
        // A was queued at 44 by SETPRIORITY; the stored PRIORITY (30) is what a queued copy would use.
        if (c.priority < 0) EXPECT_EQ(copy->refreshScreen()->GetPriority(copy->getImage()), -1);
        EXPECT_EQ(copy->getPriorityField(), c.priority < 0 ? 0 : c.priority);
        copy->done(true);
        delete copy;
        EXPECT_NE(image(c.name)->getImage(), nullptr);
        EXPECT_EQ(manager()->getUseCount(image(c.name)->getImage()), 1);
    }
}

// Copies hold pictures of their own: they take no use of the source's entry, and outlive its picture.
TEST_F(ImageGameTest, ClonesShowTheSourceAndOutliveItsPicture) {
    ASSERT_TRUE(enter(kTwoPictures));
    CImage* shared = image("A")->getImage();
    game().run("A^CLONE(2)");
    ASSERT_NE(image("A_1"), nullptr);
    ASSERT_NE(image("A_2"), nullptr);
    EXPECT_NE(image("A_1")->getImage(), shared);
    EXPECT_NE(image("A_1")->getImage()->GetDataPtr(), shared->GetDataPtr());
    EXPECT_EQ(value("A_1^GETPRIORITY()"), "10");
    EXPECT_EQ(value("A_1^GETPIXEL(1, 0)"), std::to_string(0x1001));
    EXPECT_EQ(manager()->getUseCount(shared), 2);
    EXPECT_EQ(manager()->getUseCount(image("A_1")->getImage()), 0);
    // The source and the other user let go: the shared picture is gone, the copies keep their pixels.
    const int entries = manager()->getSize();
    game().run("A^LOAD(\"other.img\")");
    game().run("B^LOAD(\"other.img\")");
    EXPECT_EQ(manager()->getSize(), entries);  // pic.img's entry went, other.img's came
    EXPECT_EQ(value("A_2^GETPIXEL(2, 0)"), std::to_string(0x1002));
    image("A_1")->done(true);
    EXPECT_EQ(image("A_1")->getImage(), nullptr);
    EXPECT_EQ(value("A_2^GETWIDTH()"), "50");
    image("A_2")->done(true);
    EXPECT_EQ(manager()->getSize(), entries);
}

// The picture drawn alone into a width × height block of zeros.
std::vector<uint16_t> drawnAlone(CImage* picture, int width, int height) {
    CGraphicsObject destination(nullptr, CXSize(width, height), 16);
    std::vector<uint16_t> pixels(static_cast<size_t>(width * height), 0);
    std::memcpy(destination.GetDataPtr(), pixels.data(), pixels.size() * 2);
    picture->redraw(&destination);
    std::memcpy(pixels.data(), destination.GetDataPtr(), pixels.size() * 2);
    return pixels;
}

// A width × height block of zeros with the first w × h pixels of a picture of that stride, whose pixel i is
// base + i, at (x, y).
std::vector<uint16_t> pictureAt(int width, int height, int x, int y, int w, int h, int stride, uint16_t base) {
    std::vector<uint16_t> out(static_cast<size_t>(width * height), 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) out[static_cast<size_t>((y + r) * width + x + c)] = static_cast<uint16_t>(base + r * stride + c);
    return out;
}

// A picture kept run-length packed in memory answers GETPIXEL and GETALPHA from its pixels (expanded for the
// read), never from its packed bytes, and stays packed; so does a picture linked to it.
TEST_F(ImageGameTest, PixelReadsOfAPackedPictureReadItsPixels) {
    game().writeFile("GAME/Dane/S1/packed.img", testImageBytes(64, 64, 0x1000, COMPRESSION_RLE));
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=packed.img\n"
                      "OBJECT=L\nL:TYPE=IMAGE\nL:FILENAME=other.img\n"));
    game().run("P^SETPOSITION(0, 0)");
    game().run("L^SETPOSITION(0, 0)");
    game().run("L^LINK(\"P\")");
    ASSERT_EQ(image("P")->getImage()->GetCompression(), COMPRESSION_RLE);
    struct Case {
        const char* line;
        int expected;
    };
    const Case cases[] = {
        {"P^GETPIXEL(0, 0)", 0x1000},  {"P^GETPIXEL(63, 63)", 0x1000 + 63 * 64 + 63}, {"P^GETPIXEL(64, 0)", 0},
        {"P^GETALPHA(63, 63)", 0},     {"L^GETPIXEL(7, 3)", 0x1000 + 3 * 64 + 7},     {"L^GETPIXEL(8, 3)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), std::to_string(c.expected)) << c.line;
    EXPECT_EQ(image("P")->getImage()->GetCompression(), COMPRESSION_RLE);
}

// A copy made by CLONE holds pixels of its own. Here an ANIMO names the same file first, so a use looked up
// by that name would find the animation's entry, not the picture's: the source loading another file must
// still leave the copy's pixels whole, for reading and for the next frame's drawing.
TEST_F(ImageGameTest, ACloneKeepsItsPixelsWhenAnAnimoNamesTheSameFile) {
    ASSERT_TRUE(enter("OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=pic.img\n"
                      "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n"
                      "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=0\n"));
    game().run("A^CLONE(1)");
    ASSERT_NE(image("A_1"), nullptr);
    game().run("A^LOAD(\"other.img\")");
    game().run("V^SET(A_1^GETPIXEL(1,1))");
    EXPECT_EQ(value("V^GET()"), std::to_string(0x1000 + 50 + 1));
    game().run("A^HIDE()");
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 1, 1), 0x1000 + 50 + 1);
}

// A copy of a picture kept run-length packed draws and reads as its source does.
TEST_F(ImageGameTest, ACloneOfAPackedPictureShowsAndReadsItsPixels) {
    game().writeFile("GAME/Dane/S1/packed.img", testImageBytes(64, 64, 0x1000, COMPRESSION_RLE));
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=packed.img\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\nP:PRIORITY=3\n"));
    game().run("P^CLONE(1)");
    ASSERT_NE(image("P_1"), nullptr);
    game().run("P^HIDE()");
    EXPECT_EQ(value("P_1^GETPIXEL(5, 2)"), std::to_string(0x1000 + 2 * 64 + 5));
    EXPECT_EQ(value("P_1^GETPIXEL(63, 63)"), std::to_string(0x1000 + 63 * 64 + 63));
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 5, 2), 0x1000 + 2 * 64 + 5);
    EXPECT_EQ(screenPixel(game().window(), 63, 63), 0x1000 + 63 * 64 + 63);
    EXPECT_EQ(image("P_1")->getImage()->GetCompression(), COMPRESSION_RLE);
}

// A run-length packed picture is expanded once while it is in use, not at every drawing, and a pixel read
// does not expand it whole (measured by the heap the sanitizer's allocator counts).
TEST_F(ImageGameTest, APackedPictureIsExpandedOnceAndReadWithoutExpandingIt) {
    if (!HeapMeter::available()) GTEST_SKIP() << "the heap is measured in sanitizer builds only";
    constexpr int kWidth = 1024, kHeight = 512;
    constexpr size_t kExpanded = size_t{kWidth} * kHeight * 2;
    game().writeFile("GAME/Dane/S1/big.img", testImageBytes(kWidth, kHeight, 0x1000, COMPRESSION_RLE));
    game().writeFile("GAME/Dane/S1/mask.img", testImageBytes(kWidth, kHeight, 0x1000, COMPRESSION_RLE));
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=big.img\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\nP:PRIORITY=1\n"
                      "OBJECT=Q\nQ:TYPE=IMAGE\nQ:FILENAME=mask.img\n"
                      "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=0\n"));
    auto pixel = [](int x, int y) { return static_cast<int16_t>(static_cast<uint16_t>(0x1000 + y * kWidth + x)); };
    // Never drawn: the reads decode what they need only.
    const size_t read = HeapMeter::peakGrowth([&] {
        game().run("V^SET(Q^GETPIXEL(1000, 500))");
        game().run("V^ADD(Q^GETALPHA(3, 3))");
    });
    EXPECT_EQ(value("V^GET()"), std::to_string(pixel(1000, 500)));
    EXPECT_LT(read, kExpanded / 8);
    // Drawn: the first drawing expands it; the next drawings and the reads use the pixels it kept.
    game().run("P^INVALIDATE()");
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 700, 500), static_cast<uint16_t>(pixel(700, 500)));
    for (int i = 0; i < 2; ++i) {
        const size_t again = HeapMeter::peakGrowth([&] {
            game().run("P^INVALIDATE()");
            game().frame();
            game().run("V^SET(P^GETPIXEL(10, 20))");
        });
        EXPECT_LT(again, kExpanded / 8) << "drawing " << i + 2;
    }
    EXPECT_EQ(value("V^GET()"), std::to_string(pixel(10, 20)));
    EXPECT_EQ(screenPixel(game().window(), 700, 500), static_cast<uint16_t>(pixel(700, 500)));
}

// CLONE copies an IMAGE whatever holds its picture: one released after use, one made by CREATE and loaded,
// one in a scene. The copy keeps its pixels when the source lets go of its own.
TEST_F(ImageGameTest, CloneCopiesTheImageInEveryCase) {
    ASSERT_TRUE(enter("OBJECT=F\nF:TYPE=IMAGE\nF:FILENAME=third.img\nF:FLUSHAFTERPLAYED=TRUE\nF:VISIBLE=TRUE\n"
                      "OBJECT=S\nS:TYPE=IMAGE\nS:FILENAME=fourth.img\n"));
    game().run("@CREATE(\"IMAGE\", \"C\")");
    ASSERT_NE(image("C"), nullptr);
    game().run("C^LOAD(\"other.img\")");
    struct Case {
        const char* name;
        const char* letGo;  // what the source does after the copy is made
        const char* read;   // a pixel of the copy
        int expected;
    };
    const Case cases[] = {
        {"F", "F^HIDE()", "F_1^GETPIXEL(1, 1)", 0x3000 + 3 + 1},
        {"C", "C^LOAD(\"pic.img\")", "C_1^GETPIXEL(1, 1)", 0x2000 + 8 + 1},
        {"S", "S^LOAD(\"pic.img\")", "S_1^GETPIXEL(1, 1)", 0x4000 + 2 + 1},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        game().run(name + "^SETPOSITION(0, 0)");
        game().run(name + "^CLONE(1)");
        ASSERT_NE(image((name + "_1").c_str()), nullptr) << name;
        game().run(c.letGo);
        EXPECT_EQ(value(c.read), std::to_string(c.expected)) << name;
    }
    // An IMAGE made by CREATE and never loaded has no pixels: nor has its copy.
    game().run("@CREATE(\"IMAGE\", \"E\")");
    game().run("E^CLONE(1)");
    ASSERT_NE(image("E_1"), nullptr);
    EXPECT_EQ(value("E_1^GETPIXEL(0, 0)"), "0");
    EXPECT_EQ(value("E_1^GETWIDTH()"), "0");
    game().run("E_1^SHOW()");
    game().frame();
}

TEST_F(ImageGameTest, LinkShowsTheOtherPictureAndItsLaterChanges) {
    game().writeFile("GAME/Dane/S1/own.img", testImageBytes(8, 4, 0x5000));
    ASSERT_TRUE(enter("OBJECT=O\nO:TYPE=IMAGE\nO:FILENAME=other.img\n"
                      "OBJECT=L\nL:TYPE=IMAGE\nL:FILENAME=own.img\nL:TOCANVAS=TRUE\nL:VISIBLE=TRUE\nL:PRIORITY=5\n"));
    game().run("L^SETPOSITION(12, 10)");
    game().run("L^SETANCHOR(2, 1)");
    game().run("L^LINK(\"O\")");
    // The anchor point is taken off the corner once; the size stays.
    EXPECT_EQ(value("L^GETPOSITIONX()"), "10");
    EXPECT_EQ(value("L^GETPOSITIONY()"), "9");
    EXPECT_EQ(value("L^GETWIDTH()"), "8");
    EXPECT_EQ(value("L^GETPIXEL(11, 9)"), std::to_string(0x2001));
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 11, 9), 0x2001);
    EXPECT_EQ(screenPixel(game().window(), 17, 12), 0x2000 + 3 * 8 + 7);
    // 0x2001 is (32, 0, 8) at 16 bits; REPLACECOLOR does not invalidate: the change shows once L's area is
    // drawn again.
    game().run("O^REPLACECOLOR(0, 32, 0, 8, 0, 0, 248)");
    EXPECT_EQ(value("L^GETPIXEL(11, 9)"), "31");
    game().run("L^INVALIDATE()");
    game().frame();
    EXPECT_EQ(screenPixel(game().window(), 11, 9), 31);
    // Its own picture is untouched.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(image("L")->getImage()->GetDataPtr())[1], 0x5001);
}

TEST_F(ImageGameTest, ALinkedPictureLargerOrSmallerShowsOnlyTheSharedPart) {
    ASSERT_TRUE(enter("OBJECT=O\nO:TYPE=IMAGE\nO:FILENAME=other.img\n"
                      "OBJECT=BIG\nBIG:TYPE=IMAGE\nBIG:FILENAME=pic.img\n"
                      "OBJECT=SMALL\nSMALL:TYPE=IMAGE\nSMALL:FILENAME=third.img\n"));
    game().run("BIG^SETPOSITION(0, 0)");
    game().run("SMALL^SETPOSITION(0, 0)");
    game().run("BIG^LINK(\"O\")");
    game().run("SMALL^LINK(\"O\")");
    struct Case {
        const char* line;
        int expected;
    };
    const Case cases[] = {
        {"BIG^GETPIXEL(7, 3)", 0x2000 + 3 * 8 + 7}, {"BIG^GETPIXEL(8, 0)", 0},  {"BIG^GETPIXEL(0, 4)", 0},
        {"SMALL^GETPIXEL(2, 2)", 0x2000 + 2 * 8 + 2}, {"SMALL^GETPIXEL(3, 0)", 0}, {"BIG^GETWIDTH()", 50},
        {"SMALL^GETHEIGHT()", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), std::to_string(c.expected)) << c.line;
    EXPECT_EQ(drawnAlone(image("BIG")->getImage(), 60, 24), pictureAt(60, 24, 0, 0, 8, 4, 8, 0x2000));
    EXPECT_EQ(drawnAlone(image("SMALL")->getImage(), 10, 6), pictureAt(10, 6, 0, 0, 3, 3, 8, 0x2000));
}

TEST_F(ImageGameTest, ALinkedPictureOutlivesWhatHappensToTheOther) {
    std::string text;
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        game().writeFile("GAME/Dane/S1/o" + n + ".img", testImageBytes(8, 4, 0x2000));
        game().writeFile("GAME/Dane/S1/l" + n + ".img", testImageBytes(8, 4, 0x5000));
        text += "OBJECT=O" + n + "\nO" + n + ":TYPE=IMAGE\nO" + n + ":FILENAME=o" + n + ".img\n";
        text += "OBJECT=L" + n + "\nL" + n + ":TYPE=IMAGE\nL" + n + ":FILENAME=l" + n + ".img\n";
    }
    ASSERT_TRUE(enter(text));
    struct Case {
        const char* name;                  // the linked image
        std::function<void()> happen;      // what happens to the other one
        int shown;                         // GETPIXEL(1, 0) of the linked image afterwards
    };
    const Case cases[] = {
        // Removed by the scene: its picture goes with it at the next frame; the linked one shows its own again.
        {"L1", [this] { game().run("S1^REMOVE(\"O1\")"); game().frame(); }, 0x5001},
        // Another file loaded: the old picture had no other user and is gone.
        {"L2", [this] { game().run("O2^LOAD(\"fourth.img\")"); }, 0x5001},
        // Flushed: no pixels to show.
        {"L3", [this] { image("O3")->getImage()->flush(); }, 0},
        // Ended from C++.
        {"L4", [this] { image("O4")->done(true); }, 0x5001},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        game().run(name + "^SETPOSITION(0, 0)");
        game().run(name + "^LINK(\"O" + name.substr(1) + "\")");
        ASSERT_EQ(value(name + "^GETPIXEL(1, 0)"), std::to_string(0x2001)) << name;
        c.happen();
        EXPECT_EQ(value(name + "^GETPIXEL(1, 0)"), std::to_string(c.shown)) << name;
        const std::vector<uint16_t> drawn = drawnAlone(image(c.name)->getImage(), 10, 6);
        EXPECT_EQ(drawn, c.shown == 0 ? std::vector<uint16_t>(60, 0) : pictureAt(10, 6, 0, 0, 8, 4, 8, 0x5000)) << name;
    }
    // The flushed picture read again is shown again.
    image("O3")->getImage()->show();
    EXPECT_EQ(value("L3^GETPIXEL(1, 0)"), std::to_string(0x2001));
}

TEST_F(ImageGameTest, LinkToNoImageChangesNothing) {
    ASSERT_TRUE(enter(std::string(kTwoPictures) + "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=3\n"));
    game().run("A^SETPOSITION(12, 10)");
    game().run("A^SETANCHOR(2, 1)");
    for (const char* line : {"A^LINK(\"NOPE\")", "A^LINK(\"N\")", "A^LINK(\"LOG\")", "A^LINK()"}) {
        game().run(line);
        EXPECT_EQ(image("A")->getImage()->pixelSource(), image("A")->getImage()) << line;
        EXPECT_EQ(value("A^GETPOSITIONX()"), "12") << line;
        EXPECT_EQ(value("A^GETPIXEL(13, 10)"), std::to_string(0x1001)) << line;
    }
}

class LowerListener : public CMouseListener {
public:
    bool onClick(int, CXPoint) override { return ++presses, false; }
    bool onRelease(int, CXPoint) override { return ++releases, false; }
    using CMouseListener::onClick;
    using CMouseListener::onRelease;
    int presses = 0;
    int releases = 0;
};

TEST_F(ImageGameTest, AButtonTakesPressesInsideAndLetsReleasesThrough) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                      "A:ASBUTTON=TRUE\nA:PRIORITY=5\n"
                      "A:ONCLICK^LEFT={LOG^ADD(\"left|\");}\nA:ONCLICK={LOG^ADD(\"click|\");}\n"
                      "A:ONRELEASE={LOG^ADD(\"release|\");}\nA:ONFOCUSON={LOG^ADD(\"on|\");}\n"
                      "A:ONFOCUSOFF={LOG^ADD(\"off|\");}\n"));
    EXPECT_TRUE(image("A")->isListening());
    LowerListener lower;
    game().window()->registerMouseListener(&lower, -100);
    game().run("A^SETPOSITION(100, 50)");
    log();
    game().window()->OnLButtonDown(CXPoint(150, 51), 0);  // the right edge lies outside
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 1);
    game().window()->OnLButtonDown(CXPoint(149, 51), 0);
    EXPECT_EQ(log(), "left|");
    EXPECT_EQ(lower.presses, 1);
    game().window()->OnRButtonDown(CXPoint(149, 51), 0);
    EXPECT_EQ(log(), "click|");
    game().window()->OnLButtonUp(CXPoint(149, 51), 0);
    EXPECT_EQ(log(), "release|");
    EXPECT_EQ(lower.releases, 1);
    // SETASBUTTON(FALSE, FALSE) keeps button mode.
    game().run("A^SETASBUTTON(FALSE, FALSE)");
    EXPECT_TRUE(image("A")->isButton());
    EXPECT_FALSE(image("A")->hasCursorFeedback());
    game().window()->OnLButtonDown(CXPoint(149, 51), 0);
    EXPECT_EQ(log(), "left|");
    // Hidden: no pointer events.
    game().run("A^HIDE()");
    game().window()->OnLButtonDown(CXPoint(149, 51), 0);
    EXPECT_EQ(log(), "");
    game().window()->removeMouseListener(&lower);
}

// An image follows the pointer only for its focus events and takes a press only for its click event; what it does
// not take goes on to the listeners below it, and the cursor is left alone.
TEST_F(ImageGameTest, PointerEventsAnImageDoesNotListenForGoOnBelowIt) {
    CMC_InteractiveTypes::registerAll();
    // TOP (drawn over LOW, a listener above it) binds only ONRELEASE; LOW binds the click.
    ASSERT_TRUE(enter("OBJECT=TOP\nTOP:TYPE=IMAGE\nTOP:FILENAME=pic.img\nTOP:TOCANVAS=TRUE\nTOP:VISIBLE=TRUE\n"
                      "TOP:ASBUTTON=TRUE\nTOP:PRIORITY=20\nTOP:ONRELEASE={LOG^ADD(\"top-release|\");}\n"
                      "OBJECT=LOW\nLOW:TYPE=IMAGE\nLOW:FILENAME=pic.img\nLOW:TOCANVAS=TRUE\nLOW:VISIBLE=TRUE\n"
                      "LOW:ASBUTTON=TRUE\nLOW:PRIORITY=10\nLOW:ONCLICK={LOG^ADD(\"low-click|\");}\n"
                      "LOW:ONRELEASE={LOG^ADD(\"low-release|\");}\n"));
    ASSERT_TRUE(image("TOP")->isListening());
    const uint32_t pixel = 0xFF000000u;
    platform::Cursor active(1, 1, &pixel, 0, 0);
    game().window()->SetActiveCursor(&active);
    platform::Cursor* before = game().window()->getShownCursor();
    game().window()->OnMouseMove(CXPoint(10, 5), 0);
    // Neither binds a focus event: no cursor change.
    EXPECT_EQ(game().window()->getShownCursor(), before);
    game().window()->OnLButtonDown(CXPoint(10, 5), 0);
    EXPECT_EQ(log(), "low-click|");
    game().window()->OnLButtonUp(CXPoint(10, 5), 0);
    EXPECT_EQ(log(), "top-release|low-release|");
    game().window()->SetActiveCursor(nullptr);
}

// Entering an image switches the cursor after its "ONFOCUSON" behaviour has run.
TEST_F(ImageGameTest, TheCursorSwitchesAfterTheFocusEvent) {
    CMC_InteractiveTypes::registerAll();
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\n"
                      "A:ASBUTTON=TRUE\nA:PRIORITY=5\nA:ONFOCUSON={M^SET(\"WAIT\");}\n"
                      "OBJECT=M\nM:TYPE=MOUSE\n"));
    const uint32_t pixel = 0xFF000000u;
    platform::Cursor active(1, 1, &pixel, 0, 0);
    platform::Cursor wait(1, 1, &pixel, 0, 0);
    game().window()->SetActiveCursor(&active);
    game().window()->SetWaitCursor(&wait);
    game().window()->OnMouseMove(CXPoint(10, 5), 0);
    EXPECT_EQ(game().window()->getShownCursor(), &active);
    game().window()->SetActiveCursor(nullptr);
    game().window()->SetWaitCursor(nullptr);
    game().window()->SetCursor(nullptr);
}

TEST_F(ImageGameTest, MethodsSurviveMissingAndWrongArguments) {
    ASSERT_TRUE(enter(std::string(kTwoPictures) + "OBJECT=N\nN:TYPE=INTEGER\nN:VALUE=3\n"));
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(2008);
    ASSERT_NE(runner, nullptr);
    CMC_Image* a = image("A");
    CMC_Image empty(game().scene());
    CXVector none(4, 0.75f);
    CXVector nulls(4, 0.75f);
    for (int i = 0; i < 8; ++i) nulls.add(static_cast<CXObject*>(nullptr));
    CXVector objects(4, 0.75f);
    for (int i = 0; i < 8; ++i) objects.add(a);
    CXVector numbers(4, 0.75f);
    for (int i = 0; i < 8; ++i) numbers.add(game().scene()->CMC_ObjectsContainer::getObject(CXString("N")));
    for (const CXString& name : runner->getMethodNames()) {
        if (name.equals(CXString("CLONE")) || name.equals(CXString("MSGBOX")) || name.equals(CXString("LOAD")) ||
            name.equals(CXString("SAVE")))
            continue;
        for (CXVector* list : {static_cast<CXVector*>(nullptr), &none, &nulls, &objects, &numbers}) {
            runner->run(name, a, game().scene(), list);
            runner->run(name, &empty, game().scene(), list);
        }
    }
    for (int method : {0, -1, 3, 73, 95, 110}) EXPECT_EQ(runner->run(method, a, game().scene(), nullptr).object(), nullptr);
    empty.done(true);
}

} // namespace
} // namespace tandrel::test
