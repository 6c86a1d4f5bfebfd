// SCROLL objects in a running headless game: IMAGEs moved together and
// clipped to the viewport, hidden wholly outside it and shown again, the
// screen they leave, the stored form, and listed objects that go away.
#include "graphics/CImage.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CRefreshScreen.h"
#include "media/CAnimo6.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_Image.h"
#include "objects/graphic/CMC_Scroll.h"
#include "script/CMC_Application.h"
#include "script/CMC_SceneBinary.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tandrel::test {
namespace {

// A 100 × 50 picture at (50, 120) and a SCROLL whose viewport is 100, 100, 300, 200.
const char kExample[] =
    "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n"
    "OBJECT=SC\nSC:TYPE=SCROLL\nSC:VIEWPORT=100,100,300,200\n";

class ScrollGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(100, 50, 0x1000));
        game().writeFile("GAME/Dane/S1/small.img", testImageBytes(4, 3, 0x3000));
        game().writeFile("GAME/Dane/S1/other.img", testImageBytes(8, 4, 0x2000));
    }
    CMC_Object* object(const char* name) { return game().scene()->CMC_ObjectsContainer::getObject(CXString(name)); }
    CGraphicsObject* picture(const char* name) { return dynamic_cast<CMC_Image*>(object(name))->getImage(); }
    CMC_Scroll* scroll(const char* name) { return dynamic_cast<CMC_Scroll*>(object(name)); }
    CRefreshScreen* screen() { return dynamic_cast<CRefreshScreen*>(game().window()->GetRefreshScreenInterface()); }
    // Whether the whole screen is marked dirty.
    bool wholeScreenDirty() { return screen()->getRefreshList()->isWholeScreen(); }
    // The 16-bit pixel on screen at (x, y) after the last frame.
    int screenPixel(int x, int y) {
        auto* shown = dynamic_cast<CGraphicsObject*>(game().window()->GetSurface()->getScreenObject());
        const auto* pixels = reinterpret_cast<const uint16_t*>(shown->GetDataPtr());
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(shown->GetPitch()) + static_cast<size_t>(x)];
    }
};

TEST_F(ScrollGameTest, TheViewportClipsHidesAndShowsTheScrolledObjects) {
    ASSERT_TRUE(enter(kExample));
    game().run("A^SETPOSITION(50, 120)");
    struct Step {
        const char* line;
        int x, y;        // A's position afterwards
        CXRect clip;     // its clipping rectangle
        bool visible;
        bool whole;      // the whole screen marked dirty
    };
    const CXRect right(50, 0, 100, 50), none(0, 0, 0, 0);
    const Step steps[] = {
        {"SC^ADD(\"A\")", 50, 120, right, true, false},
        {"SC^SCROLLLEFT(60)", -10, 120, none, false, true},
        {"SC^SCROLLRIGHT(60)", 50, 120, right, true, true},
        {"SC^MOVEVIEWPORT(0, 50)", 50, 120, CXRect(50, 30, 100, 50), true, true},
        {"SC^MOVEVIEWPORT(0, -50)", 50, 120, right, true, true},
        {"SC^SCROLLUP(-10)", 50, 130, right, true, true},
        {"SC^SCROLLDOWN(-10)", 50, 120, right, true, true},
        {"SC^MOVE(0, 0)", 50, 120, right, true, true},
        {"SC^MOVE(10, 5)", 60, 125, right, true, true},
        {"SC^SETVIEWPORT(0, 0, 800, 600)", 60, 125, CXRect(0, 0, 100, 50), true, true},
        {"SC^INVALIDATE()", 60, 125, CXRect(0, 0, 100, 50), true, true},
        // Added twice: every step moves it twice; one REMOVE takes out one entry and clears the clipping.
        {"SC^ADD(\"A\")", 60, 125, CXRect(0, 0, 100, 50), true, false},
        {"SC^SCROLLRIGHT(5)", 70, 125, CXRect(0, 0, 100, 50), true, true},
        {"SC^REMOVE(\"A\")", 70, 125, none, true, false},
        {"SC^SCROLLRIGHT(5)", 75, 125, CXRect(0, 0, 100, 50), true, true},
        // Hidden by the SCROLL, it stays hidden when it leaves the list; then steps do not reach it.
        {"SC^SETVIEWPORT(500, 500, 600, 600)", 75, 125, none, false, true},
        {"SC^REMOVE(\"A\")", 75, 125, none, false, false},
        {"SC^SCROLLRIGHT(5)", 75, 125, none, false, false},
        // Unknown names do nothing.
        {"SC^ADD(\"NOPE\")", 75, 125, none, false, false},
        {"SC^REMOVE(\"NOPE\")", 75, 125, none, false, false},
    };
    for (const Step& step : steps) {
        game().frame();
        game().run(step.line);
        EXPECT_EQ(value("A^GETPOSITIONX()"), std::to_string(step.x)) << step.line;
        EXPECT_EQ(value("A^GETPOSITIONY()"), std::to_string(step.y)) << step.line;
        EXPECT_EQ(picture("A")->GetClippingRect(), step.clip) << step.line;
        EXPECT_EQ(value("A^ISVISIBLE()"), step.visible ? "TRUE" : "FALSE") << step.line;
        EXPECT_EQ(wholeScreenDirty(), step.whole) << step.line;
    }
    EXPECT_EQ(scroll("SC")->getViewport(), CXRect(500, 500, 600, 600));
}

TEST_F(ScrollGameTest, AddingAnObjectOutsideHidesItAndTheLimitEventsNeverFire) {
    ASSERT_TRUE(enter(std::string(kExample) +
                      "SC:ONTOP={LOG^ADD(\"top|\");}\nSC:ONLEFT={LOG^ADD(\"left|\");}\n"
                      "SC:ONBOTTOM={LOG^ADD(\"bottom|\");}\nSC:ONRIGHT={LOG^ADD(\"right|\");}\n"));
    game().run("A^SETPOSITION(400, 400)");
    game().run("SC^ADD(\"A\")");
    EXPECT_EQ(value("A^ISVISIBLE()"), "FALSE");
    for (const char* line : {"SC^SCROLLUP(100000)", "SC^SCROLLDOWN(300000)", "SC^SCROLLLEFT(2147483647)",
                             "SC^SCROLLRIGHT(2147483647)", "SC^SCROLLLEFT(-2147483647)"})
        game().run(line);
    EXPECT_EQ(log(), "");
    // A SCROLL has no copy.
    game().run("SC^CLONE(1)");
    EXPECT_EQ(object("SC_1"), nullptr);
}

// IMAGEs in a SCROLL as the screen shows them: the part inside the viewport, nothing outside it.
TEST_F(ScrollGameTest, TheScreenShowsOnlyWhatLiesInsideTheViewport) {
    ASSERT_TRUE(enter(std::string(kExample) +
                      "OBJECT=B\nB:TYPE=IMAGE\nB:FILENAME=other.img\nB:TOCANVAS=TRUE\nB:VISIBLE=TRUE\nB:PRIORITY=11\n"));
    game().run("A^SETPOSITION(50, 120)");
    game().run("B^SETPOSITION(296, 150)");
    game().run("SC^ADD(\"A\")");
    game().run("SC^ADD(\"B\")");
    game().window()->Invalidate();
    game().frame();
    const int background = screenPixel(700, 500);
    auto a = [](int x, int y) { return 0x1000 + y * 100 + x; };
    auto b = [](int x, int y) { return 0x2000 + y * 8 + x; };
    struct Point {
        int x, y, expected;
    };
    const Point first[] = {
        {99, 130, background}, {100, 130, a(50, 10)}, {149, 169, a(99, 49)}, {150, 130, background},
        {299, 151, b(3, 1)},   {300, 151, background}, {296, 150, b(0, 0)},
    };
    for (const Point& p : first) EXPECT_EQ(screenPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
    // Both move 20 to the left: more of A shows, B shows whole, what they left is background again.
    game().run("SC^SCROLLLEFT(20)");
    game().frame();
    const Point second[] = {
        {100, 130, a(70, 10)}, {129, 130, a(99, 10)}, {130, 130, background}, {276, 150, b(0, 0)},
        {283, 153, b(7, 3)},   {284, 153, background}, {299, 151, background},
    };
    for (const Point& p : second) EXPECT_EQ(screenPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// The stored form keeps the viewport and no list, through a scene's binary form and back.
TEST_F(ScrollGameTest, TheViewportRoundTripsThroughTheScenesBinaryForm) {
    ASSERT_TRUE(enter(std::string(kExample) + "A:PRELOAD=TRUE\nSC:ONTOP={LOG^ADD(\"top|\");}\n"));
    game().run("SC^ADD(\"A\")");
    CXString reason;
    ASSERT_TRUE(CMC_SceneBinary::store(game().application(), &reason)) << reason.str();
    const auto dane = std::filesystem::path(game().root().path()) / "GAME" / "Dane";
    ASSERT_TRUE(std::filesystem::exists(dane / "S1" / "S1.bin"));
    std::filesystem::remove(dane / "S1" / "S1.cnv");
    ASSERT_TRUE(game().start("GAME"));
    ASSERT_EQ(game().window()->CreateSurface(nullptr), 0);
    game().run("E1^GOTO(\"S1\")");
    game().frame();
    ASSERT_NE(game().scene(), nullptr);
    ASSERT_EQ(game().scene()->getName().str(), "S1");
    EXPECT_TRUE(game().application()->isBinary());
    ASSERT_NE(scroll("SC"), nullptr);
    EXPECT_EQ(scroll("SC")->getViewport(), CXRect(100, 100, 300, 200));
    EXPECT_TRUE(scroll("SC")->getObjects().empty());
    EXPECT_TRUE(scroll("SC")->getBehaviour(CXString("ONTOP")) != nullptr);
    game().run("A^SETPOSITION(50, 120)");
    game().run("SC^ADD(\"A\")");
    EXPECT_EQ(picture("A")->GetClippingRect(), CXRect(50, 0, 100, 50));
}

// Fault of old: the list held plain pointers, so an object destroyed while listed was moved, clipped and
// shown after its end. Each listed object here goes away as a game makes it go; then every method runs and a
// frame is drawn (the sanitizer watches), and the SCROLL goes on with what is left.
TEST_F(ScrollGameTest, AListedObjectThatGoesAwayLeavesTheList) {
    ASSERT_TRUE(enter(std::string(kExample) +
                      "OBJECT=W\nW:TYPE=ANIMO\nW:FILENAME=walk.ann\nW:TOCANVAS=TRUE\nW:VISIBLE=TRUE\nW:PRIORITY=12\n"
                      "OBJECT=KEEP\nKEEP:TYPE=IMAGE\nKEEP:FILENAME=other.img\nKEEP:TOCANVAS=TRUE\nKEEP:VISIBLE=TRUE\n"));
    game().writeCnv("GAME", "S1", "part",
                    "OBJECT=P\nP:TYPE=IMAGE\nP:FILENAME=small.img\nP:TOCANVAS=TRUE\nP:VISIBLE=TRUE\nP:PRIORITY=9\n");
    struct Case {
        const char* what;
        const char* added;
        std::function<void()> goAway;
    };
    const Case cases[] = {
        {"released", "P",
         [this] {
             game().run("CNVLOADER^RELEASE(\"part.cnv\")");
             game().frame();
         }},
        {"reloaded smaller", "A", [this] { game().run("A^LOAD(\"small.img\")"); }},
        {"an animation's frame, the animation reloaded", "W!step", [this] { game().run("W^LOAD(\"other.ann\")"); }},
        {"an animation, released by its scene", "W",
         [this] {
             game().run("S1^REMOVE(\"W\")");
             game().frame();
         }},
    };
    game().run("SC^SETVIEWPORT(0, 0, 800, 600)");
    game().run("SC^ADD(\"KEEP\")");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.added) == "P") game().run("CNVLOADER^LOAD(\"part.cnv\")");
        game().run(std::string("SC^ADD(\"") + c.added + "\")");
        ASSERT_EQ(scroll("SC")->getObjects().size(), 2u);
        c.goAway();
        EXPECT_EQ(scroll("SC")->getObjects().size(), 1u);
        for (const char* line : {"SC^SCROLLUP(3)", "SC^SCROLLDOWN(3)", "SC^SCROLLLEFT(4)", "SC^SCROLLRIGHT(4)",
                                 "SC^SETVIEWPORT(0, 0, 800, 600)", "SC^MOVEVIEWPORT(1, 1)", "SC^MOVE(-1, -1)",
                                 "SC^INVALIDATE()", "SC^REMOVE(\"P\")", "SC^ADD(\"P\")"})
            game().run(line);
        game().frame();
        EXPECT_EQ(scroll("SC")->getObjects().size(), 1u);
    }
    EXPECT_EQ(value("KEEP^GETPOSITIONX()"), "-4");
}

// A finished SCROLL lets go of its list and leaves its objects as they are.
TEST_F(ScrollGameTest, AFinishedScrollListsNothingAndLeavesItsObjectsAlone) {
    ASSERT_TRUE(enter(kExample));
    game().run("A^SETPOSITION(50, 120)");
    game().run("SC^ADD(\"A\")");
    scroll("SC")->done(true);
    EXPECT_TRUE(scroll("SC")->getObjects().empty());
    EXPECT_EQ(picture("A")->GetClippingRect(), CXRect(50, 0, 100, 50));
    game().run("SC^SCROLLLEFT(10)");
    EXPECT_EQ(value("A^GETPOSITIONX()"), "50");
}

} // namespace
} // namespace tandrel::test
