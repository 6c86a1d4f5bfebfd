// CANVAS and CANVASOBSERVER objects in a running headless game: a canvas composed from other objects'
// pictures with a background layer stamped on and rubbed out (a golden frame), the method table's edge
// cases, pointer input, CAPTURE and the members it finishes, the stored forms, the screen observer's
// events and methods, and the lifetimes of everything a canvas holds.
#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "graphics/CCanvas.h"
#include "graphics/CImage.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CValidationQuene.h"
#include "objects/graphic/CMC_Canvas.h"
#include "objects/graphic/CMC_CanvasObserver.h"
#include "objects/graphic/CMC_Image.h"
#include "script/CMC_Application.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_SceneBinary.h"
#include "shell/CMouseListener.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tandrel::test {
namespace {

/// A 16-bit picture of one colour with an alpha plane of one value, as an IMG file's bytes.
std::string alphaImageBytes(int width, int height, uint16_t colour, uint8_t alphaValue) {
    CGraphicsObject picture(nullptr, CXSize(width, height), 16);
    std::fill_n(reinterpret_cast<uint16_t*>(picture.GetDataPtr()), width * height, colour);
    char* plane = CGraphicsObject::zeroedBuffer(static_cast<std::size_t>(width * height));
    std::fill_n(plane, width * height, static_cast<char>(alphaValue));
    picture.AlphaChannel(plane);
    picture.GetChannelSize(3) = width * height;
    CWholeFileWriter memory{CXString()};
    if (picture.Save(&memory, COMPRESSION_NONE) != 0) return std::string();
    return memory.data();
}

class CanvasGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(20, 10, 0x1000));
        game().writeFile("GAME/Dane/S1/stamp.img", alphaImageBytes(8, 8, 0x07E0, 255));
        game().writeFile("GAME/Dane/S1/eraser.img", alphaImageBytes(6, 6, 0xF800, 255));
        game().writeFile("GAME/Dane/S1/bg.img", alphaImageBytes(800, 600, 0x0841, 255));
        // The scene's unit makes its first update in the first repaint (ONINITIALUPDATED).
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
    }
    void TearDown() override {
        AnimoGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CMC_Canvas* canvasObject(const char* name) { return dynamic_cast<CMC_Canvas*>(object(name)); }
    CCanvas* canvas(const char* name) { return canvasObject(name)->getCanvas(); }
    CGraphicsObject* picture(const char* name) { return dynamic_cast<CMC_Image*>(object(name))->getImage(); }
    CRefreshScreen* screen() { return dynamic_cast<CRefreshScreen*>(game().window()->GetRefreshScreenInterface()); }
    int pixelAt(int x, int y) { return screenPixel(game().window(), x, y); }
    // Repaints the whole screen now.
    void repaint() {
        game().window()->Invalidate();
        game().frame();
    }
    // The file of that name written anywhere under the root, or an empty path.
    std::filesystem::path find(const std::string& name) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(game().root().path()))
            if (entry.path().filename() == name) return entry.path();
        return {};
    }
};

// Objects of the scenes below: a 60 × 40 canvas with alpha and a background layer at (10, 10), a plain
// picture, a stamp and an eraser (both opaque through their alpha planes).
const char kScene[] =
    "OBJECT=C\nC:TYPE=CANVAS\nC:WIDTH=60\nC:HEIGHT=40\nC:ALPHA=TRUE\nC:BACKGROUND=TRUE\nC:PRIORITY=5\n"
    "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:VISIBLE=TRUE\n"
    "OBJECT=STAMP\nSTAMP:TYPE=IMAGE\nSTAMP:FILENAME=stamp.img\nSTAMP:VISIBLE=TRUE\n"
    "OBJECT=ER\nER:TYPE=IMAGE\nER:FILENAME=eraser.img\nER:VISIBLE=TRUE\n";

TEST_F(CanvasGameTest, AComposedCanvasWithAStampRubbedOutShowsAsItsReference) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=OBS\nOBS:TYPE=CANVAS_OBSERVER\n"));
    game().run("OBS^SETBACKGROUND(\"bg.img\")");
    game().run("C^SETPOSITION(10, 10)");
    game().run("C^DRAW(\"STAMP\", 2, 2)");
    game().run("C^ADD(\"A\", 1)");
    game().run("A^SETPOSITION(30, 20)");
    game().run("C^ERASE(\"ER\", -3, -3)");
    repaint();
    const int background = pixelAt(5, 5);
    EXPECT_EQ(pixelAt(12, 12), background);  // stamped, then rubbed out
    EXPECT_EQ(pixelAt(15, 15), 0x07E0);      // stamped
    EXPECT_EQ(pixelAt(40, 30), 0x1000);      // the child's first pixel
    EXPECT_EQ(pixelAt(59, 39), 0x1000 + 9 * 20 + 19);
    EXPECT_EQ(pixelAt(65, 15), background);  // the canvas is transparent where nothing was drawn
    EXPECT_TRUE(matchesReference("canvas-composed.img", screenPart(game().window(), 0, 0, 80, 60)));
    // The stamp lasts; CLEAR takes it and the child away.
    game().run("C^CLEAR()");
    repaint();
    EXPECT_EQ(pixelAt(15, 15), background);
    EXPECT_EQ(pixelAt(40, 30), background);
}

TEST_F(CanvasGameTest, MethodEdgeCases) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=P\nP:TYPE=CANVAS\nP:WIDTH=10\nP:HEIGHT=10\n"));
    struct Step {
        const char* line;
        const char* query;
        const char* expected;
    };
    const Step steps[] = {
        {"C^SETOPACITY(300)", nullptr, nullptr},
        {"", "C^GETNUMVISIBLEPIXELS()", "0"},
        {"C^DRAW(\"STAMP\", 0, 0)", "C^GETNUMVISIBLEPIXELS()", "64"},
        {"C^DRAW(\"STAMP\", 56, 36)", "C^GETNUMVISIBLEPIXELS()", "80"},   // 4 × 4 of it lies over the canvas
        {"C^ERASE(\"ER\", -3, -3)", "C^GETNUMVISIBLEPIXELS()", "71"},    // 3 × 3 of it
        {"C^ERASE(\"NOPE\", 0, 0)", "C^GETNUMVISIBLEPIXELS()", "71"},
        {"C^DRAW(\"NOPE\", 0, 0)", "C^GETNUMVISIBLEPIXELS()", "71"},
        {"C^ERASE(\"A\", 0, 0)", "C^GETNUMVISIBLEPIXELS()", "71"},       // no alpha plane: nothing
        {"C^DRAW(\"STAMP\", 0, 0)", "C^GETNUMVISIBLEPIXELS()", "80"},
        {"C^CLEAR()", "C^GETNUMVISIBLEPIXELS()", "0"},
        {"", "P^GETNUMVISIBLEPIXELS()", "0"},                            // no background layer
        {"P^ERASE(\"ER\", 0, 0)", "P^GETWIDTH()", "10"},
        {"C^RECREATE(320, 200, FALSE, FALSE, 7, FALSE)", "C^GETWIDTH()", "320"},
        {"", "C^GETPOSITIONX()", "0"},
        {"C^MOVE(5, 6)", "C^GETPOSITIONY()", "6"},
        {"C^RECREATE(-5, 20, FALSE, FALSE, 7, FALSE)", "C^GETWIDTH()", "0"},
        {"C^RECREATE(16385, 20, FALSE, FALSE, 7, FALSE)", "C^GETHEIGHT()", "0"},
        {"C^RECREATE(4097, 4096, TRUE, TRUE, 7, FALSE)", "C^GETNUMVISIBLEPIXELS()", "0"},
        {"C^RECREATE(100, 60, FALSE, FALSE, 7, FALSE)", "C^GETHEIGHT()", "60"},
    };
    for (const Step& step : steps) {
        if (step.line[0] != '\0') game().run(step.line);
        if (step.query != nullptr) EXPECT_EQ(value(step.query), step.expected) << step.line;
        if (std::string(step.line) == "C^SETOPACITY(300)") EXPECT_EQ(canvas("C")->GetOpacity(), 44);
    }
    EXPECT_EQ(screen()->GetPriority(canvas("C")), 7);
    // SETPRIORITY of a canvas taken off the screen leaves it off.
    *screen() >> canvas("P");
    game().run("P^SETPRIORITY(3)");
    EXPECT_EQ(screen()->GetPriority(canvas("P")), -1);
    game().run("C^SETPRIORITY(3)");
    EXPECT_EQ(screen()->GetPriority(canvas("C")), 3);
}

// SAVE writes a copy, cropped and scaled, that reads back as a picture; bad scales and names write nothing.
TEST_F(CanvasGameTest, SaveWritesACroppedScaledCopy) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=OBS\nOBS:TYPE=CANVASOBSERVER\n"));
    game().run("C^RECREATE(100, 60, FALSE, FALSE, 7, FALSE)");
    repaint();
    struct Case {
        const char* line;
        const char* file;
        int width, height;  // 0: no file
    };
    const Case cases[] = {
        {"C^SAVE(\"half.img\", 0.5, 0.5)", "half.img", 50, 30},
        {"C^SAVE(\"whole.img\", 1.0, 1.0, 10, 10, 10, 40)", "whole.img", 100, 60},
        {"C^SAVE(\"part.img\", 1.0, 1.0, 10, 10, 30, 40)", "part.img", 20, 30},
        {"C^SAVE(\"zero.img\", 0.0, 1.0)", "zero.img", 0, 0},
        {"C^SAVE(\"neg.img\", -1.0, 1.0)", "neg.img", 0, 0},
        {"C^SAVE(\"huge.img\", 1000.0, 1.0)", "huge.img", 0, 0},
        {"C^SAVE(\"tiny.img\", 0.001, 1.0)", "tiny.img", 0, 0},
        {"C^SAVE(\"..\\\\..\\\\..\\\\out.img\")", "out.img", 0, 0},
        {"OBS^SAVE(\"screen.img\", 0.25, 0.5)", "screen.img", 200, 300},
    };
    for (const Case& c : cases) {
        game().run(c.line);
        const std::filesystem::path path = find(c.file);
        if (c.width == 0) {
            EXPECT_TRUE(path.empty()) << c.line;
            continue;
        }
        ASSERT_FALSE(path.empty()) << c.line;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CImage image(nullptr);
        CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        ASSERT_EQ(image.Load(&file), 0) << c.line;
        EXPECT_EQ(image.Width(), c.width) << c.line;
        EXPECT_EQ(image.Height(), c.height) << c.line;
    }
    EXPECT_EQ(canvas("C")->Width(), 100);
}

// Nine child invalidations in one frame reach the screen as nine rectangles, the tenth invalidates the
// whole canvas; a redraw counts afresh.
TEST_F(CanvasGameTest, NineChildRectanglesThenTheWholeCanvas) {
    ASSERT_TRUE(enter(std::string(kScene)));
    game().run("C^RECREATE(200, 20, FALSE, FALSE, 7, FALSE)");
    game().run("C^SETPOSITION(100, 300)");
    game().run("C^ADD(\"A\", 1)");
    repaint();
    CCanvas* c = canvas("C");
    CRefreshRegion* dirty = screen()->getRefreshList();
    dirty->removeAll();
    ASSERT_FALSE(c->isInvalidated());
    for (int i = 0; i < 9; ++i) {
        CXRect piece(i * 20, 0, i * 20 + 5, 5);
        c->onInvalidate(picture("A"), &piece);
    }
    ASSERT_EQ(dirty->getSize(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(*dirty->rectAt(i), CXRect(100 + i * 20, 300, 105 + i * 20, 305)) << i;
    CXRect tenth(190, 0, 195, 5);
    c->onInvalidate(picture("A"), &tenth);
    bool whole = false;
    for (int i = 0; i < dirty->getSize(); ++i) whole = whole || *dirty->rectAt(i) == CXRect(100, 300, 300, 320);
    EXPECT_TRUE(whole);
    game().frame();
    EXPECT_EQ(c->getInvalidationCount(), 0);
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

TEST_F(CanvasGameTest, PointerInputOnACanvas) {
    ASSERT_TRUE(enter(std::string(kScene) +
                      "C:ONCLICK^LEFT={LOG^ADD(\"left|\");}\nC:ONCLICK={LOG^ADD(\"click|\");}\n"
                      "C:ONRELEASE={LOG^ADD(\"release|\");}\nC:ONFOCUSON={LOG^ADD(\"on|\");}\n"
                      "C:ONFOCUSOFF={LOG^ADD(\"off|\");}\n"));
    EXPECT_TRUE(canvasObject("C")->isListening());
    LowerListener lower;
    game().window()->registerMouseListener(&lower, -100);
    game().run("C^SETPOSITION(100, 50)");
    log();
    game().window()->OnMouseMove(CXPoint(120, 60), 0);
    game().window()->OnMouseMove(CXPoint(121, 61), 0);
    EXPECT_EQ(log(), "on|");
    game().window()->OnLButtonDown(CXPoint(160, 51), 0);  // the right edge lies outside
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 1);
    game().window()->OnLButtonDown(CXPoint(159, 51), 0);
    EXPECT_EQ(log(), "left|");
    EXPECT_EQ(lower.presses, 1);
    game().window()->OnRButtonDown(CXPoint(159, 51), 0);
    EXPECT_EQ(log(), "click|");
    EXPECT_EQ(lower.presses, 1);
    game().window()->OnLButtonUp(CXPoint(159, 51), 0);
    EXPECT_EQ(log(), "release|");
    EXPECT_EQ(lower.releases, 1);
    game().window()->OnMouseMove(CXPoint(300, 300), 0);
    game().window()->OnMouseMove(CXPoint(301, 300), 0);
    EXPECT_EQ(log(), "off|");
    // SETASBUTTON(FALSE): no events, presses go on below; the registration stays.
    game().run("C^SETASBUTTON(FALSE)");
    game().window()->OnLButtonDown(CXPoint(120, 60), 0);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(lower.presses, 2);
    EXPECT_TRUE(canvasObject("C")->isListening());
    // Hidden: nothing either.
    game().run("C^SETASBUTTON(TRUE)");
    game().run("C^HIDE()");
    game().window()->OnLButtonDown(CXPoint(120, 60), 0);
    EXPECT_EQ(log(), "");
    game().window()->removeMouseListener(&lower);
}

// CAPTURE() flattens the children and finishes the IMAGE members (gone with the frame); CAPTURE(FALSE)
// only forgets them. RECREATE offers the members again.
TEST_F(CanvasGameTest, CaptureDestroysTheMembersOrForgetsThem) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=B\nB:TYPE=IMAGE\nB:FILENAME=pic.img\nB:VISIBLE=TRUE\n"));
    game().run("C^ADD(\"A\", 1)");
    game().run("C^ADD(\"A\", 1)");
    game().run("C^ADD(\"STAMP\", 2)");
    EXPECT_EQ(canvasObject("C")->getMembers().size(), 3u);
    game().run("C^RECREATE(60, 40, TRUE, TRUE, 5, FALSE)");
    EXPECT_TRUE(canvas("C")->hasChild(picture("A")));
    EXPECT_EQ(canvas("C")->getChildList()->getSize(), 3);  // A once, STAMP, the base layer
    game().run("C^CAPTURE(FALSE)");
    EXPECT_TRUE(canvasObject("C")->getMembers().empty());
    ASSERT_NE(object("A"), nullptr);
    EXPECT_NE(picture("A")->GetDestiny(), canvas("C"));
    EXPECT_EQ(value("C^GETNUMVISIBLEPIXELS()"), "200");  // A, flattened (over the stamp)
    game().run("C^ADD(\"A\", 1)");
    game().run("C^ADD(\"B\", 1)");
    game().run("C^CAPTURE()");
    EXPECT_EQ(object("A"), nullptr);
    EXPECT_EQ(object("B"), nullptr);
    game().frames(2);
    EXPECT_EQ(object("STAMP") != nullptr, true);
    repaint();
}

// A member destroyed elsewhere, an object taken out before its canvas goes, a canvas holding itself:
// nothing reaches what is gone (the sanitizer watches).
TEST_F(CanvasGameTest, LifetimesOfWhatACanvasHolds) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=OBS\nOBS:TYPE=CANVAS_OBSERVER\n"
                                            "OBJECT=D\nD:TYPE=CANVAS\nD:WIDTH=30\nD:HEIGHT=30\nD:TOCANVAS=TRUE\n"));
    game().run("C^ADD(\"C\", 1)");
    game().run("C^ADD(\"D\", 2)");
    game().run("D^ADD(\"C\", 1)");
    game().run("C^ADD(\"A\", 3)");
    game().run("OBS^ADD(\"A\")");
    repaint();
    // A goes as a released object goes: finished, out of its container, discarded.
    CMC_Object* a = object("A");
    game().scene()->removeObject(a);
    a->done(true);
    a->discard();
    game().frames(2);
    EXPECT_FALSE(canvas("C")->hasChild(nullptr));
    game().run("C^RECREATE(60, 40, TRUE, TRUE, 5, FALSE)");
    game().run("C^CAPTURE()");
    // STAMP leaves C, then C goes with a RECREATE: STAMP draws on the screen again, not into a dead canvas.
    game().run("C^ADD(\"STAMP\", 1)");
    game().run("C^REMOVE(\"STAMP\")");
    EXPECT_NE(picture("STAMP")->GetDestiny(), canvas("C"));
    game().run("C^ADD(\"STAMP\", 1)");
    game().run("C^RECREATE(10, 10, FALSE, FALSE, 5, TRUE)");
    EXPECT_EQ(picture("STAMP")->GetDestiny(), static_cast<CGraphicsObject*>(screen()));
    game().run("OBS^ADD(\"STAMP\")");
    repaint();
    // An object background replaced, and its object gone.
    game().run("OBS^SETBACKGROUND(\"ER\")");
    EXPECT_NE(picture("ER")->GetDestiny(), screen()->getBackgroundIfc());
    game().run("OBS^SETBACKGROUND(\"bg.img\")");
    repaint();
    game().run("E1^GOTO(\"S0\")");
    game().frames(2);
}

TEST_F(CanvasGameTest, StoredCanvasesComeBackEmptyAtTheirPriority) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=P\nP:TYPE=CANVAS\nP:WIDTH=10\nP:HEIGHT=12\n"
                                            "OBJECT=OBS\nOBS:TYPE=CANVASOBSERVER\n"
                                            "OBS:ONINITIALUPDATED={LOG^ADD(\"initial|\");}\n"
                                            "C:ONCLICK={LOG^ADD(\"click|\");}\n"));
    game().run("C^ADD(\"A\", 1)");
    log();
    CXString reason;
    ASSERT_TRUE(CMC_SceneBinary::store(game().application(), &reason)) << reason.str();
    const auto dane = std::filesystem::path(game().root().path()) / "GAME" / "Dane";
    std::filesystem::remove(dane / "S1" / "S1.cnv");
    ASSERT_TRUE(game().start("GAME"));
    ASSERT_EQ(game().window()->CreateSurface(nullptr), 0);
    game().run("E1^GOTO(\"S1\")");
    game().frame();
    ASSERT_NE(game().scene(), nullptr);
    ASSERT_TRUE(game().application()->isBinary());
    ASSERT_NE(canvasObject("C"), nullptr);
    EXPECT_EQ(canvas("C")->Width(), 60);
    EXPECT_EQ(canvas("C")->Height(), 40);
    EXPECT_NE(canvas("C")->GetChannelAlpha(), nullptr);
    EXPECT_NE(canvas("C")->getBaseLayer(), nullptr);
    EXPECT_EQ(canvas("C")->getChildList()->getSize(), 1);
    EXPECT_EQ(screen()->GetPriority(canvas("C")), 5);
    EXPECT_EQ(screen()->GetPriority(canvas("P")), 0);
    EXPECT_EQ(canvas("P")->getBaseLayer(), nullptr);
    ASSERT_NE(object("OBS"), nullptr);
    EXPECT_EQ(object("OBS")->getType(), CMC_ObjectTypes::CANVASOBSERVER);
    game().frame();
    EXPECT_EQ(log(), "initial|");
    // The stored pointer binding brings the canvas back among the window's mouse listeners.
    game().run("C^SHOW()");
    game().window()->OnLButtonDown(CXPoint(10, 10), 0);
    EXPECT_EQ(log(), "click|");
}

// A canvas taken off the screen is stored at -1 and comes back queued at -1; a stored canvas of a size no
// canvas can have comes back empty.
TEST_F(CanvasGameTest, StoredFormsOfAnUnqueuedAndAnImpossibleCanvas) {
    ASSERT_TRUE(enter(std::string(kScene)));
    *screen() >> canvas("C");
    CWholeFileWriter memory{CXString()};
    {
        CXArchive out(&memory, true);
        canvasObject("C")->serialize(&out);
    }
    std::string bytes = memory.data();
    for (int huge : {0, 1}) {
        if (huge == 1) {
            // The width and height follow the head: make them 70000 × 70000.
            const std::string size = std::string("\x3c\0\0\0\x28\0\0\0", 8);
            const std::size_t at = bytes.rfind(size);
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, 8, std::string("\x70\x11\x01\0\x70\x11\x01\0", 8));
        }
        CFile_Stream in(bytes.data(), static_cast<int>(bytes.size()));
        CXArchive archive(&in, false);
        auto* loaded = new CMC_Canvas(game().scene(), static_cast<CCanvas*>(nullptr));
        loaded->setScene(game().scene());
        loaded->serialize(&archive);
        ASSERT_NE(loaded->getCanvas(), nullptr);
        EXPECT_EQ(loaded->getCanvas()->Width(), huge ? 0 : 60);
        EXPECT_EQ(screen()->GetPriority(loaded->getCanvas()), -1);
        EXPECT_NE(screen()->getIndex(loaded->getCanvas()), -1);
        EXPECT_NE(loaded->getCanvas()->getBaseLayer(), nullptr);
        repaint();
        delete loaded;
    }
}

// CLONE gives a second CANVAS over a copy of the canvas, queued alike, with the same children; the two
// canvases are the objects' own.
TEST_F(CanvasGameTest, ACloneHasACanvasOfItsOwnWithTheSameChildren) {
    ASSERT_TRUE(enter(std::string(kScene) + "C:ONCLICK={LOG^ADD(\"click|\");}\n"));
    game().run("C^ADD(\"A\", 1)");
    game().run("C^CLONE(1)");
    CMC_Canvas* copy = canvasObject("C_1");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getCanvas(), nullptr);
    EXPECT_NE(copy->getCanvas(), canvas("C"));
    EXPECT_EQ(screen()->GetPriority(copy->getCanvas()), 5);
    EXPECT_TRUE(copy->getCanvas()->hasChild(picture("A")));
    EXPECT_TRUE(copy->isListening());
    EXPECT_EQ(copy->getMembers().size(), 1u);
    game().run("C^RECREATE(10, 10, FALSE, FALSE, 5, TRUE)");
    EXPECT_TRUE(copy->getCanvas()->hasChild(picture("A")));
    repaint();
}

// Fault of old: 20,000 CANVASes made by CLONE and chained by ADD overflowed the stack at the next frame.
// Drawing a canvas counts against the depth budget: the frame, DRAW of the chain's top onto another canvas,
// PASTE of it onto the background and CAPTURE all end. (Only the top stays on the screen, so that the frame
// draws the chain once: K leaves it before CLONE, whose copies are queued where K is.)
TEST_F(CanvasGameTest, AChainOf20000CanvasesDrawsAndEnds) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=K\nK:TYPE=CANVAS\nK:WIDTH=2\nK:HEIGHT=2\nK:BACKGROUND=TRUE\n"
                                            "K:PRIORITY=6\nOBJECT=OBS\nOBS:TYPE=CANVAS_OBSERVER\n"));
    constexpr int kCount = 20000;
    *screen() >> canvas("K");
    game().run("K^CLONE(" + std::to_string(kCount) + ")");
    auto name = [](int i) { return i == 0 ? std::string("K") : "K_" + std::to_string(i); };
    for (int i = 1; i <= kCount; ++i) game().run(name(i) + "^ADD(\"" + name(i - 1) + "\", 1)");
    const std::string top = name(kCount);
    ASSERT_NE(canvas(top.c_str()), nullptr);
    screen()->put(canvas(top.c_str()), 6);
    repaint();
    game().run("C^DRAW(\"" + top + "\", 0, 0)");
    game().run("OBS^SETBACKGROUND(\"bg.img\")");
    game().run("OBS^PASTE(\"" + top + "\", 0, 0)");
    game().run(top + "^CAPTURE()");
    repaint();
    EXPECT_EQ(canvas(top.c_str())->getChildList()->getSize(), 1);  // the base layer alone
}

// The observer's events: with notify off only ONINITIALUPDATED; after ENABLENOTIFY ONUPDATE and ONUPDATED
// every frame; a REDRAW from ONUPDATE ends (it only invalidates).
TEST_F(CanvasGameTest, TheScreenObserversEvents) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=OBS\nOBS:TYPE=CANVAS_OBSERVER\n"
                                            "OBS:ONINITIALUPDATE={LOG^ADD(\"initial-update|\");}\n"
                                            "OBS:ONINITIALUPDATED={LOG^ADD(\"initial|\");}\n"
                                            "OBS:ONUPDATE={LOG^ADD(\"update|\");OBS^REDRAW();}\n"
                                            "OBS:ONUPDATED={LOG^ADD(\"updated|\");}\n"
                                            "OBS:ONWINDOWFOCUSON={LOG^ADD(\"focus|\");}\n"));
    game().frame();
    EXPECT_EQ(log(), "initial|");
    game().frames(2);
    EXPECT_EQ(log(), "");
    game().run("OBS^ENABLENOTIFY(TRUE)");
    game().frame();
    EXPECT_EQ(log(), "update|updated|");
    game().frame();
    EXPECT_EQ(log(), "update|updated|");
    EXPECT_EQ(value("OBS^GETBPP()"), "16");
    game().run("OBS^ENABLENOTIFY(FALSE)");
    game().frame();
    EXPECT_EQ(log(), "");
}

TEST_F(CanvasGameTest, PasteShowsAfterRefreshAndBackgroundMethodsNeedABackground) {
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=OBS\nOBS:TYPE=CANVAS_OBSERVER\n"));
    // Without a background: nothing.
    game().run("OBS^PASTE(\"A\", 0, 0)");
    game().run("OBS^MOVEBKG(1, 1)");
    game().run("OBS^SETBKGPOS(1, 1)");
    game().run("OBS^SETBACKGROUND(\"bg.img\")");
    repaint();
    game().frames(2);
    const int background = pixelAt(300, 300);
    game().run("OBS^PASTE(\"A\", 300, 300)");
    EXPECT_EQ(screen()->getRefreshList()->getSize(), 0);
    game().frame();
    EXPECT_EQ(pixelAt(300, 300), background);
    game().run("OBS^REFRESH()");
    game().frame();
    EXPECT_EQ(pixelAt(300, 300), 0x1000);
    EXPECT_EQ(picture("A")->GetPosition(), CXPoint(0, 0));
    // ADD queues at 1000 by default, REMOVE takes it off.
    game().run("OBS^ADD(\"A\")");
    EXPECT_EQ(screen()->GetPriority(picture("A")), 1000);
    game().run("OBS^ADD(\"A\", 3)");
    EXPECT_EQ(screen()->GetPriority(picture("A")), 1000);
    game().run("OBS^REMOVE(\"A\")");
    EXPECT_EQ(screen()->GetPriority(picture("A")), -1);
    // The screen itself is never queued on itself.
    game().run("OBS^ADD(\"OBS\")");
    EXPECT_EQ(screen()->getIndex(screen()), -1);
}

// GETGRAPHICSAT names the owner of the topmost queued graphic: the canvas for its children, "NULL" over
// nothing, "UNKNOWN" for a graphic no object of the caller owns, an instance for its members.
TEST_F(CanvasGameTest, GraphicsAtAPoint) {
    game().writeFile("GAME/COMMON/CLASSES/face.def",
                     "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=pic.img\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\nP:PRIORITY=20\n"
                     "OBJECT=FACE\nFACE:TYPE=BEHAVIOUR\nFACE:CODE={P^SETPOSITION(500,500);}\n");
    ASSERT_TRUE(enter(std::string(kScene) + "OBJECT=OBS\nOBS:TYPE=CANVASOBSERVER\n"
                                            "OBJECT=K\nK:TYPE=CLASS\nK:DEF=face.def\n"));
    game().run("C^ADD(\"A\", 1)");
    game().run("C^SETPOSITION(100, 100)");
    game().run("C^DRAW(\"STAMP\", 0, 0)");
    game().run("K^NEW(\"E\")");
    game().run("E^FACE()");
    repaint();
    CGraphicsObject stray(game().window(), CXSize(10, 10), 16);
    stray.SetPosition(700, 10);
    screen()->put(&stray, 1);
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"OBS^GETGRAPHICSAT(101, 101)", "C"},
        {"OBS^GETGRAPHICSAT(101, 101, FALSE, 6, 10)", "NULL"},
        {"OBS^GETGRAPHICSAT(150, 130, FALSE, -1, -1, FALSE)", "NULL"},  // transparent part of the canvas
        {"OBS^GETGRAPHICSAT(150, 130, FALSE, -1, -1, TRUE)", "C"},
        {"OBS^GETGRAPHICSAT(5, 590)", "NULL"},
        {"OBS^GETGRAPHICSAT(705, 15)", "UNKNOWN"},
        {"OBS^GETGRAPHICSAT2(705, 15)", "UNKNOWN"},
        {"OBS^GETGRAPHICSAT(505, 505)", "E"},
        {"OBS^GETGRAPHICSAT2(505, 505)", "E"},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), c.expected) << c.line;
    *screen() >> &stray;
    // The observer's graphic is the screen, which no object is named for.
    EXPECT_EQ(game().scene()->getGraphicsObjectName(screen(), true).str(), "UNKNOWN");
}

} // namespace
} // namespace tandrel::test
