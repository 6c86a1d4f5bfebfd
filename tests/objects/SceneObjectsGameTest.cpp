// What a scene does with its objects in a running headless game: an object
// replaced under its name is finished at once, as a released one is; leaving
// the scene finishes every object once, whatever their ONDONE scripts take
// away meanwhile; writing the binary form during play leaves the running game
// as it was; and every game has a default unit of its own.
#include "core/CXRect.h"
#include "graphics/CRefreshScreen.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Mouse.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_Scene.h"
#include "shell/CDikKeys.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/objects/AnimoTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tandrel::test {
namespace {

// The log lives in the application, so that it outlives the scene whose end it records.
const char kAppLog[] = "OBJECT=LOG\nLOG:TYPE=STRING\n";

// Named behaviours of the scene that log, as a game's script would bind them.
const char kLoggers[] =
    "OBJECT=XLOG\nXLOG:TYPE=BEHAVIOUR\nXLOG:CODE={LOG^ADD(\"x|\");}\n"
    "OBJECT=YLOG\nYLOG:TYPE=BEHAVIOUR\nYLOG:CODE={LOG^ADD(\"y|\");}\n"
    "OBJECT=XDONE\nXDONE:TYPE=BEHAVIOUR\nXDONE:CODE={LOG^ADD(\"done|\");}\n";

class SceneObjectsGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
    }
    void TearDown() override {
        AnimoGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
    // Enters S1 of that text with the log (and the application's own objects) in the application.
    bool enterWithAppLog(const std::string& sceneText, const std::string& appText = std::string()) {
        return game().enterScene(sceneText, kAppLog + appText);
    }
    void click(int x, int y) {
        game().window()->OnMouseMove(CXPoint(x, y), 0);
        game().window()->OnLButtonDown(CXPoint(x, y), 0);
        game().window()->OnLButtonUp(CXPoint(x, y), 0);
    }
    void away() { game().window()->OnMouseMove(CXPoint(500, 400), 0); }
    // Leaves S1 for S0 at the next frame step.
    void leaveScene() {
        game().run("E1^GOTO(\"S0\")");
        game().frame();
        ASSERT_EQ(game().scene()->getName().str(), "S0");
    }
};

// Fault of old: an object replaced under its name (a second file loaded with the same name in it) waited
// unfinished for the scene's end, so a replaced MOUSE or BUTTON kept answering the player. Now it
// is finished at once (its ONDONE fires, once) and goes with the next frame step; the newcomer answers.
TEST_F(SceneObjectsGameTest, AReplacedObjectIsFinishedAtOnce) {
    struct Case {
        const char* what;
        std::string first;   // X, bound to XLOG, with its ONDONE
        std::string second;  // the X that replaces it, bound to YLOG
        std::function<void()> input;
    };
    auto clickOld = [this] { click(50, 40); };
    const Case cases[] = {
        {"MOUSE", "OBJECT=X\nX:TYPE=MOUSE\nX:ONCLICK=XLOG\nX:ONDONE=XDONE\n",
         "OBJECT=X\nX:TYPE=MOUSE\nX:ONCLICK=YLOG\n", clickOld},
        // The newcomer stands elsewhere: the old button's place must be dead.
        {"BUTTON", "OBJECT=X\nX:TYPE=BUTTON\nX:RECT=10,20,110,60\nX:ENABLE=TRUE\nX:ONCLICKED=XLOG\nX:ONDONE=XDONE\n",
         "OBJECT=X\nX:TYPE=BUTTON\nX:RECT=300,300,400,350\nX:ENABLE=TRUE\nX:ONCLICKED=YLOG\n", clickOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(enterWithAppLog(kLoggers));
        game().writeCnv("GAME", "S1", "first", c.first);
        game().writeCnv("GAME", "S1", "second", c.second);
        game().run("CNVLOADER^LOAD(\"first.cnv\")");
        CMC_ObjectHandle old(game().scene()->getObject(CXString("X")));
        ASSERT_TRUE(old);
        away();
        c.input();
        EXPECT_EQ(log(), "x|") << "loaded, it answers";
        away();

        game().run("CNVLOADER^LOAD(\"second.cnv\")");
        EXPECT_EQ(log(), "done|") << "replaced, it is finished";
        EXPECT_FALSE(old) << "nothing holds it any more";
        c.input();
        EXPECT_EQ(log().find("x|"), std::string::npos) << "replaced, in the frame of its replacement";
        away();
        game().frame();
        c.input();
        EXPECT_EQ(log().find("x|"), std::string::npos) << "replaced, after a frame step";
        away();
        EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0) << "gone with the frame step";

        leaveScene();
        EXPECT_EQ(log(), "") << "its ONDONE does not fire again when the scene ends";
    }
}

// A SOUND's done clears its handles: replaced, it is still finished once and goes with the next frame step
// (the sanitizer build's leak check sees it destroyed).
TEST_F(SceneObjectsGameTest, AReplacedSoundIsFinishedAndGoes) {
    ASSERT_TRUE(enterWithAppLog(kLoggers));
    game().writeCnv("GAME", "S1", "first", "OBJECT=X\nX:TYPE=SOUND\nX:FILENAME=none.wav\nX:ONDONE=XDONE\n");
    game().writeCnv("GAME", "S1", "second", "OBJECT=X\nX:TYPE=SOUND\nX:FILENAME=none.wav\n");
    game().run("CNVLOADER^LOAD(\"first.cnv\")");
    CMC_ObjectHandle old(game().scene()->getObject(CXString("X")));
    ASSERT_TRUE(old);
    game().run("CNVLOADER^LOAD(\"second.cnv\")");
    EXPECT_FALSE(old);
    EXPECT_EQ(log(), "done|");
    EXPECT_GE(CMC_Behaviour::getTrashSize(), 1);
    game().frame();
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
    leaveScene();
    EXPECT_EQ(log(), "");
}

// A replaced object's clones go with it, as a released object's do: a clone made of the first file's X stayed
// registered for good once X was replaced, since neither file's release took it any more.
TEST_F(SceneObjectsGameTest, AReplacedObjectsClonesGoWithIt) {
    ASSERT_TRUE(enterWithAppLog(kLoggers));
    game().writeCnv("GAME", "S1", "first", "OBJECT=X\nX:TYPE=INTEGER\nX:VALUE=1\nX:ONDONE=XDONE\n");
    game().writeCnv("GAME", "S1", "second", "OBJECT=X\nX:TYPE=INTEGER\nX:VALUE=2\n");
    const int before = game().scene()->getObjects()->getSize();
    game().run("CNVLOADER^LOAD(\"first.cnv\")");
    game().run("X^CLONE(2)");
    game().run("X_1^CLONE(1)");
    ASSERT_NE(game().scene()->getObject(CXString("X_1_1")), nullptr);
    game().run("CNVLOADER^LOAD(\"second.cnv\")");
    // X and its three copies finished (a clone shares its source's ONDONE), the newcomer left.
    EXPECT_EQ(log(), "done|done|done|done|");
    for (const char* name : {"X_1", "X_2", "X_1_1"}) EXPECT_EQ(game().scene()->getObject(CXString(name)), nullptr) << name;
    game().frame();
    game().run("CNVLOADER^RELEASE(\"second.cnv\")");
    game().run("CNVLOADER^RELEASE(\"first.cnv\")");
    game().frame();
    EXPECT_EQ(game().scene()->getObjects()->getSize(), before);
}

// Fault of old: the scene's end walked its live list by index, so an ONDONE that released objects registered
// before its own skipped the next object's finish; and behaviours, registered first, were finished before the
// objects whose ONDONE names them, which then ran nothing. Now every object of the scene is finished once,
// in registration order, behaviours after the others.
TEST_F(SceneObjectsGameTest, LeavingFinishesEveryObjectOnce) {
    ASSERT_TRUE(enterWithAppLog(
        // Scene objects whose ONDONE names a scene behaviour (registered before every other object).
        "OBJECT=TDONE\nTDONE:TYPE=BEHAVIOUR\nTDONE:CODE={LOG^ADD(\"t|\");}\n"
        "OBJECT=SDONE\nSDONE:TYPE=BEHAVIOUR\nSDONE:CODE={LOG^ADD(\"s|\");}\n"
        "OBJECT=T\nT:TYPE=INTEGER\nT:ONDONE=TDONE\n",
        // Q's ONDONE releases p.cnv, whose objects were registered before Q.
        "OBJECT=QDONE\nQDONE:TYPE=BEHAVIOUR\nQDONE:CODE={CNVLOADER^RELEASE(\"p.cnv\");LOG^ADD(\"q|\");}\n"));
    game().writeCnv("GAME", "S1", "p", "OBJECT=P\nP:TYPE=INTEGER\nOBJECT=P2\nP2:TYPE=INTEGER\n");
    game().writeCnv("GAME", "S1", "qr",
                    "OBJECT=Q\nQ:TYPE=INTEGER\nQ:ONDONE=QDONE\n"
                    "OBJECT=R\nR:TYPE=INTEGER\nR:ONDONE={LOG^ADD(\"r|\");}\n"
                    "OBJECT=S\nS:TYPE=INTEGER\nS:ONDONE=SDONE\n");
    game().run("CNVLOADER^LOAD(\"p.cnv\")");
    game().run("CNVLOADER^LOAD(\"qr.cnv\")");
    log();
    leaveScene();
    EXPECT_EQ(log(), "t|q|r|s|");
    // What the release finished goes with the next frame step.
    game().frame();
    EXPECT_EQ(CMC_Behaviour::getTrashSize(), 0);
}

// Objects that an ONDONE registers while the scene ends are finished too, once, and go with the scene.
TEST_F(SceneObjectsGameTest, ObjectsMadeWhileLeavingAreFinishedToo) {
    game().writeCnv("GAME", "S1", "late", "OBJECT=L\nL:TYPE=INTEGER\nL:ONDONE={LOG^ADD(\"late|\");}\n");
    ASSERT_TRUE(enterWithAppLog("OBJECT=A\nA:TYPE=INTEGER\nA:ONDONE={CNVLOADER^LOAD(\"late.cnv\");LOG^ADD(\"a|\");}\n"));
    log();
    leaveScene();
    EXPECT_EQ(log(), "a|late|");
    EXPECT_EQ(game().scene()->getObject(CXString("L")), nullptr);
}

// Fault of old: STOREBINARY made each container's scratch copy with the live episode and application as its
// parents. The copies of the scenes merged their MOUSE and CANVAS_OBSERVER bindings into the live objects and
// never took them back (a second click's ONCLICK^LEFT was lost, the application's observer handler replaced),
// and deleting the copies let the cursor go. Writing the binary form now leaves the running game as it was,
// and the stored form is as before (a merged element is stored by no scene).
TEST_F(SceneObjectsGameTest, StoringTheBinaryFormLeavesTheGameAsItWas) {
    // S2 is never entered: only the store builds its objects, which merge into the application's.
    game().writeDefinition("GAME",
                           "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                           "GAME:STARTWITH=E1\nGAME:TANDREL_VERSION=TW.1.0.0\n"
                           "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S0,S1,S2\n"
                           "OBJECT=S0\nS0:TYPE=SCENE\nS0:PATH=S0\nOBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
                           "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n");
    game().writeCnv("GAME", "S2", "S2",
                    "OBJECT=S2\n"
                    "OBJECT=CO\nCO:TYPE=CANVAS_OBSERVER\nCO:ONSIGNAL^GO={LOG^ADD(\"s2|\");}\n"
                    "OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\nMOUSE:ONCLICK^LEFT={LOG^ADD(\"s2left|\");}\n");
    ASSERT_TRUE(enterWithAppLog("OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\nMOUSE:ONCLICK^LEFT={LOG^ADD(\"left|\");}\n",
                                "OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\n"
                                "OBJECT=CANVASOBSERVER\nCANVASOBSERVER:TYPE=CANVAS_OBSERVER\n"
                                "CANVASOBSERVER:ONSIGNAL^GO={LOG^ADD(\"app|\");}\n"));
    game().run("MOUSE^SETCLIPRECT(0,0,200,150)");
    ASSERT_TRUE(CMC_Mouse::isConfined());
    auto clicks = [this] {
        std::string seen;
        for (int i = 0; i < 2; ++i) {
            click(50, 40);
            game().frame();
            seen += log();
        }
        return seen;
    };
    EXPECT_EQ(clicks(), "left|left|");
    game().run("CANVASOBSERVER^SEND(\"GO\")");
    EXPECT_EQ(log(), "app|");

    game().run("GAME^STOREBINARY()");
    ASSERT_TRUE(std::filesystem::exists(game().root().path() / "GAME" / "Dane" / "S1" / "S1.bin"));
    EXPECT_TRUE(CMC_Mouse::isConfined()) << "the cursor stays confined";
    EXPECT_EQ(clicks(), "left|left|");
    game().run("CANVASOBSERVER^SEND(\"GO\")");
    EXPECT_EQ(log(), "app|");

    // The scene's merged bindings go with it; nothing of S2 was ever bound.
    leaveScene();
    click(50, 40);
    game().frame();
    EXPECT_EQ(log(), "");
    game().run("CANVASOBSERVER^SEND(\"GO\")");
    EXPECT_EQ(log(), "app|");

    // As stored, S1 holds no MOUSE of its own: read back, its click still reaches the application's MOUSE.
    ASSERT_TRUE(enterWithAppLog("OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\nMOUSE:ONCLICK^LEFT={LOG^ADD(\"left|\");}\n",
                                "OBJECT=MOUSE\nMOUSE:TYPE=MOUSE\n"));
    ASSERT_TRUE(game().application()->isBinary());
    EXPECT_EQ(game().scene()->getObjectId(CXString("MOUSE")), -1);
}

// Fault of old: the default unit was one for the whole process, made over the first game's window and
// deleted by whichever game ended first, so a game that outlived another went on with a freed unit. Now
// each game has its own, over its own window, and one game's end leaves the other's alone.
TEST_F(SceneObjectsGameTest, EveryGameHasItsOwnDefaultUnit) {
    ASSERT_TRUE(enterWithAppLog("OBJECT=V\nV:TYPE=INTEGER\n"));
    CUnit6* firstUnit = game().scene()->getUnit();
    ASSERT_NE(firstUnit, nullptr);
    EXPECT_EQ(firstUnit->getWindow(), game().window());

    auto second = std::make_unique<TestGame>();
    second->writeDefinition("GAME",
                            "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\n"
                            "GAME:STARTWITH=E1\nGAME:TANDREL_VERSION=TW.1.0.0\n"
                            "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S0,S1\n"
                            "OBJECT=S0\nS0:TYPE=SCENE\nS0:PATH=S0\nOBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n");
    second->writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
    second->writeCnv("GAME", "S0", "S0", "OBJECT=S0\n");
    ASSERT_TRUE(second->enterScene("OBJECT=V\nV:TYPE=INTEGER\n", kAppLog));
    CUnit6* secondUnit = second->scene()->getUnit();
    ASSERT_NE(secondUnit, nullptr);
    EXPECT_NE(secondUnit, firstUnit);
    EXPECT_EQ(secondUnit->getWindow(), second->window());

    // The second game ends first; the first goes on with its own unit and leaves a scene.
    second->frame();
    second.reset();
    EXPECT_EQ(CMC_Scene::getDefUnit(), nullptr) << "the second game's unit is no game's current one";
    // The script machinery is the process's and went with the second game: the first leaves S1 from C++.
    CMC_Scene* episode = game().episode();
    episode->_goto(episode->find(CXString("S0")), game().scene());
    ASSERT_EQ(game().scene()->getName().str(), "S0");
    EXPECT_EQ(CMC_Scene::getDefUnit(), firstUnit);
    EXPECT_EQ(game().scene()->getUnit(), firstUnit);
}

} // namespace
} // namespace tandrel::test
