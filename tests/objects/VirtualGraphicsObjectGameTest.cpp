// VIRTUALGRAPHICSOBJECT objects in a running headless game: made from a
// definition and by CREATEOBJECT "VGO", the screen showing a source through
// a mask, the method table, copies, the scene's binary form refusing them,
// and sources, masks and the object itself going away as a game makes them.
#include "graphics/CCollisionInspector.h"
#include "graphics/CImage.h"
#include "graphics/CRefreshScreen.h"
#include "media/CAnimo6.h"
#include "media/CFrame.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_VirtualGraphicsObject.h"
#include "objects/graphic/CVirtualGraphicsObject.h"
#include "script/CMC_Application.h"
#include "script/CMC_SceneBinary.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// The mask's alpha at (x, y): a stripe of 255, one of 128, one of 0, by column.
uint8_t maskAlpha(int x, int) { return x % 3 == 0 ? 255 : x % 3 == 1 ? 128 : 0; }

// A 16-bit picture of width × height (pixels 0) with the alpha plane maskAlpha gives.
std::string maskImageBytes(int width, int height) {
    CGraphicsObject picture(nullptr, CXSize(width, height), 16);
    std::memset(picture.GetDataPtr(), 0, static_cast<size_t>(width * height * 2));
    char* plane = new char[static_cast<size_t>(width * height)];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) plane[y * width + x] = static_cast<char>(maskAlpha(x, y));
    picture.AlphaChannel(plane);
    picture.GetChannelSize(3) = width * height;
    CWholeFileWriter memory{CXString()};
    EXPECT_EQ(picture.Save(&memory, COMPRESSION_NONE), 0);
    return memory.data();
}

// A source picture SRC (64 × 48), a 6 × 4 mask M, neither drawn on its own.
const char kPictures[] =
    "OBJECT=SRC\nSRC:TYPE=IMAGE\nSRC:FILENAME=src.img\n"
    "OBJECT=M\nM:TYPE=IMAGE\nM:FILENAME=mask.img\n";

// A graphics object that counts how often it is asked to recompose.
class CountingSource : public CGraphicsObject {
public:
    CountingSource(CWindow* window) : CGraphicsObject(window, CXSize(16, 16), 16) {
        std::memset(GetDataPtr(), 0x22, 16 * 16 * 2);
    }
    void Redraw() override {
        ++recomposed;
        CGraphicsObject::Redraw();
    }
    int recomposed = 0;
};

class VirtualGraphicsObjectGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/src.img", testImageBytes(64, 48, 0x1000));
        game().writeFile("GAME/Dane/S1/small.img", testImageBytes(2, 2, 0x3000));
        game().writeFile("GAME/Dane/S1/mask.img", maskImageBytes(6, 4));
        game().writeFile("GAME/Dane/S1/wide.img", maskImageBytes(64, 32));
        game().writeFile("GAME/Dane/S1/tiny.img", maskImageBytes(1, 1));
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CMC_VirtualGraphicsObject* vgo(const char* name) { return dynamic_cast<CMC_VirtualGraphicsObject*>(object(name)); }
    CVirtualGraphicsObject* masked(const char* name) { return vgo(name)->getVirtualGraphicsObject(); }
    CRefreshScreen* screen() { return dynamic_cast<CRefreshScreen*>(game().window()->GetRefreshScreenInterface()); }
    // The whole screen repainted.
    void repaint() {
        game().window()->Invalidate();
        game().frame();
    }
    int screenPixel(int x, int y) {
        auto* shown = dynamic_cast<CGraphicsObject*>(game().window()->GetSurface()->getScreenObject());
        const auto* pixels = reinterpret_cast<const uint16_t*>(shown->GetDataPtr());
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(shown->GetPitch()) + static_cast<size_t>(x)];
    }
    // What the screen shows at (at + (x, y)) for a 6 × 4 mask at maskAt over the 64-wide source on the background.
    static int expected(int x, int y, CXPoint maskAt, int background) {
        const auto s = static_cast<uint16_t>(0x1000 + (maskAt.y + y) * 64 + maskAt.x + x);
        const uint8_t a = maskAlpha(x, y);
        if (a == 255) return s;
        if (a == 0) return background;
        CGraphicsObject pixel(nullptr, CXSize(1, 1), 16);
        std::memcpy(pixel.GetDataPtr(), &background, 2);
        pixel.putPixel(0, 0, static_cast<short>(s), a, false);
        uint16_t blended = 0;
        std::memcpy(&blended, pixel.GetDataPtr(), 2);
        return blended;
    }
    // Checks the 6 × 4 window at `at` against the source seen through the mask at maskAt.
    void expectMaskedWindow(CXPoint at, CXPoint maskAt) {
        const int background = screenPixel(790, 590);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(screenPixel(at.x + x, at.y + y), expected(x, y, maskAt, background)) << x << "," << y;
        EXPECT_EQ(screenPixel(at.x + 6, at.y), background);
        EXPECT_EQ(screenPixel(at.x, at.y + 4), background);
    }
};

TEST_F(VirtualGraphicsObjectGameTest, ADefinedObjectShowsTheSourceThroughTheMask) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nV:TOCANVAS=TRUE\nV:VISIBLE=TRUE\nV:PRIORITY=20\n"
                      "V:SOURCE=SRC\nV:MASK=M\nV:ASBUTTON=TRUE\n"));
    // The names are kept, not resolved: nothing is drawn before SETSOURCE and SETMASK.
    EXPECT_EQ(vgo("V")->getSourceName().str(), "SRC");
    EXPECT_EQ(vgo("V")->getMaskName().str(), "M");
    EXPECT_TRUE(vgo("V")->isButton());
    EXPECT_EQ(masked("V")->getSource(), nullptr);
    EXPECT_EQ(value("V^GETWIDTH()"), "0");
    EXPECT_EQ(screen()->GetPriority(masked("V")), 20);
    game().run("V^SETSOURCE(\"SRC\")");
    game().run("V^SETMASK(\"M\")");
    game().run("V^SETPOSITION(300, 200)");
    game().run("M^SETPOSITION(20, 10)");
    repaint();
    expectMaskedWindow(CXPoint(300, 200), CXPoint(20, 10));
    // Moving the mask pans over the source; the window on the screen stays.
    game().run("M^SETPOSITION(25, 11)");
    game().frame();
    expectMaskedWindow(CXPoint(300, 200), CXPoint(25, 11));
    // Moving the object moves the window.
    game().run("V^SETPOSITION(100, 50)");
    repaint();
    expectMaskedWindow(CXPoint(100, 50), CXPoint(25, 11));
}

// MOVE of the mask pans over the source like SETPOSITION does: the next frame shows the object masked at the
// mask's new place, without anything else repainting it. A mask drawn on its own and one that is not alike;
// moving the source (the mask decides what shows) or moving the mask back and forth within one frame too.
TEST_F(VirtualGraphicsObjectGameTest, MovingTheMaskRepaintsTheObjectInTheNextFrame) {
    // N: the same mask, queued on the screen but hidden.
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=N\nN:TYPE=IMAGE\nN:FILENAME=mask.img\nN:TOCANVAS=TRUE\nN:VISIBLE=FALSE\nN:PRIORITY=1\n"
                      "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nV:TOCANVAS=TRUE\nV:VISIBLE=TRUE\nV:PRIORITY=20\n"));
    game().run("V^SETSOURCE(\"SRC\")");
    game().run("V^SETPOSITION(300, 200)");
    struct Case {
        const char* mask;
        std::vector<std::string> moves;
        CXPoint maskAt;  // where the moves leave the mask (from (20, 10))
    };
    const Case cases[] = {
        {"M", {"M^MOVE(5, 1)"}, CXPoint(25, 11)},
        {"M", {"M^MOVE(-3, 2)", "M^MOVE(-1, 0)"}, CXPoint(16, 12)},
        {"N", {"N^MOVE(7, 0)"}, CXPoint(27, 10)},
        {"M", {"M^MOVE(4, 4)", "SRC^MOVE(9, 9)"}, CXPoint(24, 14)},  // the source's place plays no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves.front());
        const std::string mask = c.mask;
        game().run("V^SETMASK(\"" + mask + "\")");
        game().run(mask + "^SETPOSITION(20, 10)");
        repaint();
        expectMaskedWindow(CXPoint(300, 200), CXPoint(20, 10));
        for (const std::string& move : c.moves) game().run(move);
        game().frame();
        expectMaskedWindow(CXPoint(300, 200), c.maskAt);
    }
}

TEST_F(VirtualGraphicsObjectGameTest, CreateObjectMakesOneDrawnAtPriorityZero) {
    ASSERT_TRUE(enter(kPictures));
    game().run("S1^CREATEOBJECT(\"VGO\", \"G\")");
    ASSERT_NE(vgo("G"), nullptr);
    EXPECT_EQ(value("G^GETNAME()"), "G");
    EXPECT_EQ(screen()->GetPriority(masked("G")), 0);
    EXPECT_EQ(value("G^ISVISIBLE()"), "TRUE");
    game().run("G^SETSOURCE(\"SRC\")");
    game().run("G^SETMASK(\"M\")");
    game().run("G^SETPOSITION(40, 30)");
    repaint();
    expectMaskedWindow(CXPoint(40, 30), CXPoint(0, 0));
}

TEST_F(VirtualGraphicsObjectGameTest, ADefinitionWithoutToCanvasIsNeverDrawn) {
    ASSERT_TRUE(enter(std::string(kPictures) + "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nV:PRIORITY=4\n"));
    EXPECT_EQ(value("V^ISVISIBLE()"), "FALSE");
    game().run("V^SETSOURCE(\"SRC\")");
    game().run("V^SETMASK(\"M\")");
    game().run("V^SHOW()");
    game().run("V^SETPRIORITY(3)");
    EXPECT_EQ(screen()->GetPriority(masked("V")), -1);
    repaint();
    const int background = screenPixel(790, 590);
    EXPECT_EQ(screenPixel(0, 0), background);
}

TEST_F(VirtualGraphicsObjectGameTest, MethodTable) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=WIDE\nWIDE:TYPE=IMAGE\nWIDE:FILENAME=wide.img\n"
                      "OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\n"
                      "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nV:TOCANVAS=TRUE\nV:VISIBLE=TRUE\n"));
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"V^GETWIDTH()", "0"},
        {"V^GETHEIGHT()", "0"},
        {"V^SETSOURCE(\"SRC\")", ""},
        {"V^GETWIDTH()", "0"},
        {"V^SETMASK(\"WIDE\")", ""},
        {"V^GETWIDTH()", "64"},
        {"V^GETHEIGHT()", "32"},
        {"V^SETSOURCE(\"NOPE\")", ""},
        {"V^SETMASK(\"NOPE\")", ""},
        {"V^GETWIDTH()", "64"},
        {"V^SETPOSITION(10, 20)", ""},
        {"V^GETPOSITIONX()", "10"},
        {"V^GETPOSITIONY()", "20"},
        {"V^MOVE(5, -5)", ""},
        {"V^GETPOSITIONX()", "15"},
        {"V^GETPOSITIONY()", "15"},
        // The box (64 × 32, cut to the source's 48 rows), then the mask under the point.
        {"V^ISINSIDE(15, 15, FALSE)", "TRUE"},
        {"V^ISINSIDE(14, 15, FALSE)", "FALSE"},
        {"V^ISINSIDE(78, 15, FALSE)", "TRUE"},
        {"V^ISINSIDE(79, 15, FALSE)", "FALSE"},
        {"V^ISINSIDE(15, 15, TRUE)", "TRUE"},
        {"V^ISINSIDE(16, 15, TRUE)", "TRUE"},
        {"V^ISINSIDE(17, 15, TRUE)", "FALSE"},
        {"V^ISNEAR(15, 15, 79, 47, 100)", "TRUE"},
        {"V^ISNEAR(15, 15, 47, 47, 60)", "FALSE"},
        {"V^HIDE()", ""},
        {"V^ISVISIBLE()", "FALSE"},
        {"V^SHOW()", ""},
        {"V^ISVISIBLE()", "TRUE"},
        {"V^SETPRIORITY(7)", ""},
        {"V^INVALIDATE()", ""},
        {"V^SETASBUTTON(FALSE, FALSE)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), c.expected) << c.line;
    EXPECT_EQ(masked("V")->getSource(), dynamic_cast<CMC_Image*>(object("SRC"))->getImage());
    EXPECT_EQ(screen()->GetPriority(masked("V")), 7);
    EXPECT_TRUE(vgo("V")->isButton());
    EXPECT_FALSE(vgo("V")->hasCursorFeedback());
    EXPECT_EQ(vgo("V")->getPriorityField(), 0);
    // Clipping.
    game().run("V^SETCLIPPING(1, 2, 3, 4)");
    EXPECT_EQ(masked("V")->GetClippingRect(), CXRect(1, 2, 3, 4));
    game().run("V^SETCLIPPING(\"NOPE\")");
    EXPECT_EQ(masked("V")->GetClippingRect(), CXRect(0, 0, 0, 0));
    game().run("V^SETCLIPPING(1, 2, 3, 4)");
    game().run("V^CLEARCLIPPING()");
    EXPECT_EQ(masked("V")->GetClippingRect(), CXRect(0, 0, 0, 0));
    // Collisions: watched, then the flag cleared while the scene keeps watching.
    auto* inspector = dynamic_cast<CCollisionInspector*>(game().window()->getCollisionInspectorInterface());
    ASSERT_NE(inspector, nullptr);
    game().run("V^MONITORCOLLISION(FALSE)");
    EXPECT_TRUE(inspector->isMonitored(masked("V")));
    EXPECT_TRUE(masked("V")->getMonitorCollisionsFlag());
    game().run("V^REMOVEMONITORCOLLISION()");
    EXPECT_FALSE(masked("V")->getMonitorCollisionsFlag());
    EXPECT_TRUE(inspector->isMonitored(masked("V")));
    // An ANIMO is an animation mask (its current frame); "object!part" a plain one.
    game().run("W^SETFRAME(\"WALK\", 0)");
    game().run("V^SETMASK(\"W\")");
    auto* animation = dynamic_cast<CMC_Animo*>(object("W"))->getAnimo();
    EXPECT_EQ(masked("V")->getMaskObject(), animation);
    EXPECT_EQ(masked("V")->getMaskBitmap(), animation->GetFrame(0));
    game().run("V^SETMASK(\"W!step\")");
    EXPECT_EQ(masked("V")->getMaskObject(), animation->getFrame(CXString("step")));
    EXPECT_EQ(masked("V")->getMaskBitmap(), masked("V")->getMaskObject());
}

TEST_F(VirtualGraphicsObjectGameTest, ACloneHasTheSameSourceMaskPlaceVisibilityClippingAndPriority) {
    ASSERT_TRUE(enter(std::string(kPictures) + "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nV:TOCANVAS=TRUE\nV:PRIORITY=6\n"));
    game().run("V^SETSOURCE(\"SRC\")");
    game().run("V^SETMASK(\"M\")");
    game().run("V^SETPOSITION(30, 40)");
    game().run("V^SETCLIPPING(0, 0, 3, 3)");
    game().run("V^SETPRIORITY(9)");
    game().run("V^CLONE(1)");
    ASSERT_NE(vgo("V_1"), nullptr);
    CVirtualGraphicsObject* copy = masked("V_1");
    ASSERT_NE(copy, masked("V"));
    EXPECT_EQ(copy->getSource(), masked("V")->getSource());
    EXPECT_EQ(copy->getMaskBitmap(), masked("V")->getMaskBitmap());
    EXPECT_EQ(value("V_1^GETPOSITIONX()"), "30");
    EXPECT_EQ(value("V_1^ISVISIBLE()"), "FALSE");
    EXPECT_EQ(copy->GetClippingRect(), CXRect(0, 0, 3, 3));
    EXPECT_EQ(screen()->GetPriority(copy), 9);
    // The copy is a masked object of its own: SETSOURCE and SETMASK work on it alone.
    game().run("V_1^SETMASK(\"SRC\")");
    EXPECT_EQ(masked("V")->getMaskBitmap(), dynamic_cast<CMC_Image*>(object("M"))->getImage());
}

TEST_F(VirtualGraphicsObjectGameTest, AScreenRepaintRecomposesOneSourceForAllMaskedObjects) {
    ASSERT_TRUE(enter(kPictures));
    CountingSource first(game().window()), second(game().window());
    for (const char* name : {"G1", "G2"}) {
        game().run(std::string("S1^CREATEOBJECT(\"VGO\", \"") + name + "\")");
        game().run(std::string(name) + "^SETMASK(\"M\")");
        masked(name)->setSource(&first);
    }
    game().frame();
    first.recomposed = 0;
    for (int i = 1; i <= 3; ++i) {
        game().run("G1^INVALIDATE()");
        game().run("G2^INVALIDATE()");
        game().frame();
        EXPECT_EQ(first.recomposed, i);
    }
    // Two sources: only the first masked object drawn in a repaint makes its source recompose.
    masked("G2")->setSource(&second);
    game().frame();
    first.recomposed = second.recomposed = 0;
    game().run("G1^INVALIDATE()");
    game().run("G2^INVALIDATE()");
    game().frame();
    EXPECT_EQ(first.recomposed + second.recomposed, 1);
    masked("G1")->setSource(nullptr);
    masked("G2")->setSource(nullptr);
}

// An animation used as a mask keeps the frame that was current when it was set while it plays on and when it
// is flushed; when it is destroyed (another file loaded makes a new one) the mask goes with it.
TEST_F(VirtualGraphicsObjectGameTest, AnAnimationMaskKeepsItsFrameWhileTheAnimationPlays) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\nW:FPS=50\nW:FLUSHAFTERPLAYED=TRUE\nW:VISIBLE=TRUE\n"
                      "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nV:TOCANVAS=TRUE\nV:VISIBLE=TRUE\n"));
    game().run("W^SETFRAME(\"WALK\", 0)");
    game().run("V^SETSOURCE(\"SRC\")");
    game().run("V^SETMASK(\"W\")");
    game().run("V^SETPOSITION(200, 100)");
    CGraphicsObject* frame = masked("V")->getMaskBitmap();
    ASSERT_NE(frame, nullptr);
    game().run("W^PLAY(\"WALK\")");
    // Frame 0 of the test animation: alpha 255 at its first pixel, 7 elsewhere.
    auto check = [&](const char* when) {
        repaint();
        const int background = screenPixel(790, 590);
        EXPECT_EQ(masked("V")->getMaskBitmap(), frame) << when;
        EXPECT_EQ(screenPixel(200, 100), 0x1000) << when;
        CGraphicsObject pixel(nullptr, CXSize(1, 1), 16);
        std::memcpy(pixel.GetDataPtr(), &background, 2);
        pixel.putPixel(0, 0, static_cast<short>(0x1001), 7, false);
        uint16_t blended = 0;
        std::memcpy(&blended, pixel.GetDataPtr(), 2);
        EXPECT_EQ(screenPixel(201, 100), blended) << when;
        EXPECT_EQ(screenPixel(210, 100), background) << when;
    };
    for (int i = 0; i < 4; ++i) {
        game().frames(2, 30);
        check("playing");
    }
    auto* animation = dynamic_cast<CMC_Animo*>(object("W"))->getAnimo();
    // Hidden with FLUSHAFTERPLAYED: the animation lets go of its frames.
    game().run("W^HIDE()");
    ASSERT_EQ(animation->GetNOF(), 0);
    check("flushed");
    game().run("W^SHOW()");
    game().run("W^PLAY(\"WALK\")");
    game().frames(3, 30);
    check("read again and playing");
    game().run("W^LOAD(\"other.ann\")");
    EXPECT_EQ(masked("V")->getMaskBitmap(), nullptr);
    repaint();
}

TEST_F(VirtualGraphicsObjectGameTest, TheScenesBinaryFormRefusesASceneHoldingOne) {
    ASSERT_TRUE(enter(std::string(kPictures) + "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\n"));
    CXString reason;
    EXPECT_FALSE(CMC_SceneBinary::store(game().application(), &reason));
    EXPECT_NE(reason.str().find("No reader for type"), std::string::npos) << reason.str();
    EXPECT_NE(reason.str().find(" of V in S1"), std::string::npos) << reason.str();
    // The script's STOREBINARY: nothing written, the error set.
    game().run("GAME^STOREBINARY()");
    EXPECT_EQ(game().application()->LastError(), CMC_Application::BINARY_FORM_NOT_STORED);
    const auto dane = std::filesystem::path(game().root().path()) / "GAME" / "Dane";
    EXPECT_FALSE(std::filesystem::exists(dane / "application.bin"));
    EXPECT_FALSE(std::filesystem::exists(dane / "S1" / "S1.bin"));
}

// Every method of a masked object, a frame drawn after them.
void everyMethod(TestGame& game, const std::string& name) {
    for (const char* method : {"SHOW()", "SETPOSITION(3, 4)", "MOVE(1, 1)", "SETSOURCE(\"SRC\")", "SETSOURCE(\"S2\")",
                               "SETMASK(\"M\")", "SETMASK(\"M2\")", "SETMASK(\"W2\")", "SETCLIPPING(0, 0, 5, 5)",
                               "CLEARCLIPPING()", "GETPOSITIONX()", "GETPOSITIONY()", "GETWIDTH()", "GETHEIGHT()",
                               "ISNEAR(0, 0, 800, 600, 50)", "ISINSIDE(4, 5, TRUE)", "ISINSIDE(4, 5, FALSE)",
                               "MONITORCOLLISION(TRUE)", "REMOVEMONITORCOLLISION()", "SETPRIORITY(3)", "INVALIDATE()",
                               "ISVISIBLE()", "SETASBUTTON(TRUE, TRUE)", "HIDE()", "SHOW()"})
        game.run(name + "^" + method);
    game.window()->Invalidate();
    game.frame();
}

// Fault of old: the masked object held its source and mask by plain pointers, with nothing to clear them.
// Each watched object here goes away as a game makes it go, or is reloaded smaller; every method then runs
// and frames are drawn (the sanitizer watches).
TEST_F(VirtualGraphicsObjectGameTest, SourcesAndMasksThatGoAwayAreLetGo) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=V\nV:TYPE=VIRTUALGRAPHICSOBJECT\nV:TOCANVAS=TRUE\nV:VISIBLE=TRUE\nV:PRIORITY=30\n"));
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=S2\nS2:TYPE=IMAGE\nS2:FILENAME=small.img\n"
                    "OBJECT=M2\nM2:TYPE=IMAGE\nM2:FILENAME=wide.img\n"
                    "OBJECT=W2\nW2:TYPE=ANIMO\nW2:FILENAME=walk.ann\n");
    struct Case {
        const char* what;
        const char* source;
        const char* mask;
        std::function<void()> goAway;
        bool sourceGone, maskGone;
    };
    auto release = [this] {
        game().run("CNVLOADER^RELEASE(\"part.cnv\")");
        game().frame();
    };
    const Case cases[] = {
        {"source released", "S2", "M", release, true, false},
        {"mask released", "SRC", "M2", release, false, true},
        {"animation mask released", "SRC", "W2", release, false, true},
        {"both in one", "S2", "S2", release, true, true},
        {"source reloaded smaller", "S2", "M", [this] { game().run("S2^LOAD(\"tiny.img\")"); }, true, false},
        {"mask reloaded smaller", "SRC", "M2", [this] { game().run("M2^LOAD(\"tiny.img\")"); }, false, true},
        {"source removed by the scene", "S2", "M",
         [this] {
             game().run("S1^REMOVE(\"S2\")");
             game().frame();
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
        game().run("V^SETPOSITION(0, 0)");
        game().run(std::string("V^SETSOURCE(\"") + c.source + "\")");
        game().run(std::string("V^SETMASK(\"") + c.mask + "\")");
        repaint();
        c.goAway();
        EXPECT_EQ(masked("V")->getSource() == nullptr, c.sourceGone);
        EXPECT_EQ(masked("V")->getMaskBitmap() == nullptr, c.maskGone);
        repaint();
        everyMethod(game(), "V");
        game().run("CNVLOADER^RELEASE(\"part.cnv\")");
        game().run("V^SETSOURCE(\"SRC\")");
        game().run("V^SETMASK(\"M\")");
        game().frame();
    }
}

// Fault of old: a masked object destroyed while the scene watched it for collisions stayed among the collision
// inspector's observers; the next collision of other objects called it after its end. Released by a loader
// (finished, then destroyed) or taken out by the scene (destroyed as it is).
TEST_F(VirtualGraphicsObjectGameTest, AWatchedObjectThatGoesAwayLeavesTheCollisionInspector) {
    ASSERT_TRUE(enter(std::string(kPictures) +
                      "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=src.img\nA:MONITORCOLLISION=TRUE\n"
                      "OBJECT=B\nB:TYPE=IMAGE\nB:FILENAME=wide.img\nB:MONITORCOLLISION=TRUE\n"
                      "A:ONCOLLISION={LOG^ADD(\"hit|\");}\n"));
    auto* inspector = dynamic_cast<CCollisionInspector*>(game().window()->getCollisionInspectorInterface());
    ASSERT_NE(inspector, nullptr);
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=PV\nPV:TYPE=VIRTUALGRAPHICSOBJECT\nPV:TOCANVAS=TRUE\nPV:VISIBLE=TRUE\n"
                    "PV:MONITORCOLLISION=TRUE\n");
    game().run("B^SETPOSITION(400, 500)");
    game().run("A^MONITORCOLLISION(FALSE)");
    game().frame();
    const int observers = inspector->getNotifierCount();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> goAway;
    };
    const Case cases[] = {
        {"released", [this] { game().run("CNVLOADER^LOAD(\"part.cnv\")"); },
         [this] { game().run("CNVLOADER^RELEASE(\"part.cnv\")"); }},
        {"removed by the scene",
         [this] {
             game().run("S1^CREATEOBJECT(\"VGO\", \"PV\")");
             game().run("PV^MONITORCOLLISION(TRUE)");
         },
         [this] { game().run("S1^REMOVE(\"PV\")"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        game().run("PV^SETSOURCE(\"SRC\")");
        game().run("PV^SETMASK(\"M\")");
        EXPECT_EQ(inspector->getNotifierCount(), observers + 1);
        c.goAway();
        game().frame();
        EXPECT_EQ(object("PV"), nullptr);
        EXPECT_EQ(inspector->getNotifierCount(), observers);
        // The other two meet and part: every observer still listed hears of it.
        game().run("A^SETPOSITION(0, 0)");
        game().frame();
        log();
        game().run("A^SETPOSITION(410, 490)");
        game().frame();
        EXPECT_EQ(log(), "hit|");
        game().run("A^SETPOSITION(0, 0)");
        game().frame();
    }
}

} // namespace
} // namespace tandrel::test
