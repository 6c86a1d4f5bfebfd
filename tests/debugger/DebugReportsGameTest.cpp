// The development edition's script-error reports in a running game: every
// report with its text from its trigger, boxes switched off by the box's
// check box and back on by the menu command, "nomsgbox", and the web
// edition (nothing installed) that shows nothing.
#include "tests/debugger/RecordingMsgBox.h"
#include "tests/script/TestGame.h"

#include "core/CFile_Stream.h"
#include "core/CReport.h"
#include "core/CXArchive.h"
#include "debugger/CDebugReports.h"
#include "launcher/CScenesMenu.h"
#include "launcher/tandrel/CDevelopmentEdition.h"
#include "media/CAnimo.h"
#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CNetworkClient.h"
#include "net/CNetworkServer.h"
#include "net/CXSocket.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_NetServer.h"
#include "platform/MessageBox.h"
#include "script/CMC_DLLExModuleInterface.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_SceneBinary.h"
#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tandrel::test {
namespace {

// The game has one episode with one scene, so starting it lands in S1, where kScene's objects
// live. Each name here has its own script file, written in SetUp.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n";

// The values are picked for the reports: A has no elements until start() adds them, M is never
// filled, so whatever position is read there is NULL, and SCOPE names a real scene while WHAT
// names nothing. B exists so that RUNENV also has a call that succeeds.
const char kScene[] =
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=A\nA:TYPE=ARRAY\n"
    "OBJECT=M\nM:TYPE=MULTIARRAY\nM:DIMENSIONS=2\n"
    "OBJECT=V\nV:TYPE=INTEGER\nV:VALUE=5\n"
    "OBJECT=SCOPE\nSCOPE:TYPE=STRING\nSCOPE:VALUE=S1\nOBJECT=WHAT\nWHAT:TYPE=STRING\nWHAT:VALUE=NOPE\n"
    "OBJECT=B\nB:TYPE=BEHAVIOUR\nB:CODE={LOG^ADD(\"B|\");}\n";

// A little-endian byte builder for a scene's stored form.
std::string i32(int32_t value) {
    std::string bytes;
    // Lowest byte first, shifted as unsigned so that a negative value has no sign to drag along:
    // 0x7ffe0000 becomes 00 00 fe 7f.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff));
    return bytes;
}
// A text is stored as its four-byte length and then its bytes, with no terminator: "MISSING" takes
// 4 + 7 = 11 bytes, an empty text just the four of its length.
std::string str(const std::string& text) { return i32(static_cast<int32_t>(text.size())) + text; }

class DebugReportsGameTest : public ::testing::Test {
protected:
    // Only writes the game's files. Starting is left to each test, because the switches have to be
    // known by then.
    void SetUp() override {
        CMC_InteractiveTypes::registerAll();
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", kScene);
    }
    // An ASSERT that fails in here leaves only this helper, not the test that called it. With
    // install false it returns before the box is handed over and before A is filled, so such a
    // test works on an empty A.
    void start(const std::string& switches = std::string(), bool install = true) {
        ASSERT_TRUE(game.start("GAME", switches));
        ASSERT_NE(game.scene(), nullptr);
        if (!install) return;
        reports.setMsgBox(&box);
        reports.install(game.window()->getCommandLineIfc());
        // Gives A the valid indices 0 to 2, which makes 3 the first index past the end in the
        // tests.
        game.run("A^ADD(10, 11, 12)");
    }
    // The texts shown since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> shown = box.texts;
        box.texts.clear();
        return shown;
    }

    // Members are destroyed in reverse order, so reports, which was given the address of box, goes
    // before box, and both go before the game.
    TestGame game;
    RecordingMsgBox box;
    CDebugReports reports;
};

TEST_F(DebugReportsGameTest, EachScriptReportShowsItsText) {
    start();
    struct Case {
        const char* line;
        std::vector<std::string> shown;
    };
    // The lines run in this order on one scene, and the refused calls must leave A at three
    // elements for the later indices to stay out of bounds. INSERTAT(3, 1) shows that an index
    // equal to the size is refused too, not taken as an append. Texts are compared whole, down to
    // the two spaces before the closing bracket in M's report.
    const std::vector<Case> cases = {
        {"A^GET(-1)", {"Attempting to access element at index -1 from array A"}},
        {"A^GET(3)", {"Attempting to access element at index 3 from array A"}},
        {"A^INSERTAT(3, 1)", {"Attempting to set element at index (out of bounds) 3 from array A"}},
        {"A^REMOVEAT(-2)", {"Attempting to set element at index (out of bounds) -2 from array A"}},
        {"A^CHANGEAT(7, 1)", {"Attempting to set element at index (out of bounds) 7 from array A"}},
        {"A^FILL(3)", {"Insuficient args in call to CMC_Array::fill"}},
        {"A^FILL()", {"Insuficient args in call to CMC_Array::fill"}},
        {"M^GET(1, 2)", {"Attempting to access NULL element at position ( 1 2  ) from array M"}},
        {"V^SET()", {"Null parameter to set method called on V"}},
        {"V^MSGBOX()", {"5 : V (INTEGER)"}},
        {"V^OVERIDESIGNALS()", {"V : induficient parameters passed to overideSignals, expecting one bool"}},
        {"@MSGBOX(\"one\", 2, \"three\")", {"one, 2, three"}},
        // "()" gives the function no parameter vector: no box. Pieces that are all empty give an empty vector:
        // an empty box.
        {"@MSGBOX()", {}},
        {"@MSGBOX(,)", {""}},
        {"GAME^RUNENV(SCOPE, WHAT)", {"Error running runEnv( SCOPE=\"S1\", WHAT=\"NOPE\" )"}},
        {"GAME^RUNENV(WHAT, WHAT)", {"Error running runEnv( WHAT=\"NOPE\", WHAT=\"NOPE\" )"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        game.run(c.line);
        EXPECT_EQ(take(), c.shown);
    }
    // MSGBOX shows its target only for a call from a script, which names the calling container.
    CMC_Object* v = game.scene()->getObject(CXString("V"));
    ASSERT_NE(v, nullptr);
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(v->getType());
    ASSERT_NE(runner, nullptr);
    // Calling the runner directly lets the test pass a null caller as the third argument, which a
    // script line cannot do. The second call differs only in naming the scene as the caller, so
    // the box must come from that.
    runner->run(CMC_Runner::MSGBOX, v, nullptr, nullptr);
    EXPECT_TRUE(take().empty());
    runner->run(CMC_Runner::MSGBOX, v, game.scene(), nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"5 : V (INTEGER)"});
    // What the operations give and leave is the web edition's.
    EXPECT_EQ(game.text("A"), "10,11,12");
    EXPECT_EQ(game.text("V"), "5");
    // LOG takes what the refused read returned, so the script's own result can be checked as well
    // as the report.
    game.run("LOG^SET(A^GET(-1))");
    EXPECT_EQ(game.text("LOG"), "NULL");
    // LOG already holds "NULL" from the read before. Another value in between proves that the next
    // "NULL" comes from M.
    game.run("LOG^SET(\"x\")");
    game.run("LOG^SET(M^GET(1, 2))");
    EXPECT_EQ(game.text("LOG"), "NULL");
    // Drops the reports of the two reads above, which would otherwise turn up in the empty list
    // expected below.
    take();
    // Nothing is reported where nothing is wrong.
    game.run("A^GET(2)");
    game.run("A^CHANGEAT(0, 1)");
    game.run("GAME^RUNENV(\"S1\", \"B\")");
    EXPECT_EQ(take(), std::vector<std::string>{});
}

TEST_F(DebugReportsGameTest, LoadingReportsUnknownTypesAndMissingModules) {
    start();
    // The game's temporary folder holds no MISSING.dll, so the lookup fails whatever modules the
    // machine has.
    CMC_DLLExModuleInterface::setModulesFolder(game.root().path().string());
    // A stored scene naming a module that is not there, then an object of a type nothing makes.
    std::string bytes = str("MISSING") + str("") + str("") + i32(1) + i32(0x7ffe0000) + str("X") + i32(0) +
                        std::string(32, '\0');
    CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
    CXArchive archive(&file, false);
    // This scene is never added to the running game, so the test itself unloads and deletes it.
    auto* scene = new CMC_Scene(game.window(), CMC_ObjectTypes::SCENE);
    scene->setName(CXString("S"));
    // The result is 0 although both reports are raised on the way, the module's first. The second
    // prints the type in decimal: 0x7ffe0000 is 2147352576.
    EXPECT_EQ(CMC_SceneBinary::readObjects(scene, &archive), 0);
    scene->unload();
    delete scene;
    EXPECT_EQ(take(), (std::vector<std::string>{"Error while loading dll: MISSING.dll.\n", "Unknown type: 2147352576"}));
}

TEST_F(DebugReportsGameTest, AnAnimationEventOutOfBoundsIsReported) {
    start();
    // Nothing is loaded into the animation, so it has no events and even index 0 is out of bounds.
    CAnimo animation(game.window());
    EXPECT_EQ(animation.GetEventName(0).str(), "");
    EXPECT_EQ(take(), std::vector<std::string>{"Event indef out of bounds."});
    // A negative index gives the same empty name but raises no report.
    EXPECT_EQ(animation.GetEventName(-5).str(), "");
    EXPECT_TRUE(take().empty());
}

TEST_F(DebugReportsGameTest, ATextFromAPeerIsReportedOverLoopback) {
    // current() gives access to settings shared by the whole program, so they are copied here and
    // written back at the end of the test. The changes below have to come before the server
    // starts.
    CNetLimits saved = CNetLimits::current();
    CNetLimits::current().bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, which avoids clashes. The real number is known only
    // after START and is read back from the server.
    CNetLimits::current().port = 0;
    start();
    CMC_ObjectMakers::Maker maker = CMC_ObjectMakers::getMaker(CMC_NetServer::TYPE);
    ASSERT_NE(maker, nullptr);
    auto* server = dynamic_cast<CMC_NetServer*>(maker(game.scene()));
    ASSERT_NE(server, nullptr);
    server->setScene(game.scene());
    // The script lines below reach the server by name through the scene, so it has to be added
    // before START.
    game.scene()->addObject(server);
    game.run("NETSERVER^START()");
    const int port = server->getServerIfc()->getPort();
    ASSERT_GT(port, 0);
    CNetworkClient far(nullptr, false, false);
    ASSERT_TRUE(far.connect(CXString("127.0.0.1"), port));
    far.send(new CNetTextMessage(far.getHandle(), CXString("hi")));
    // The text travels through real sockets and arrives at no fixed frame, so the game is run
    // frame by frame until a box shows. After 30 seconds the loop simply ends, and the comparison
    // below fails on an empty list.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (box.texts.empty() && std::chrono::steady_clock::now() < end) {
        game.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Both ends run on this machine, so the sender's name in the report is the local host name.
    EXPECT_EQ(take(), std::vector<std::string>{"Received text message: 'hi' from " +
                                               std::string(CXSocket::getHostName().c_str()) + ".\n"});
    far.disconnect(true);
    game.run("NETSERVER^STOP()");
    CNetLimits::current() = saved;
}

TEST_F(DebugReportsGameTest, TheCheckBoxSilencesBoxesUntilTheMenuCommand) {
    start();
    // The recorded box answers as if its check box had been ticked. That takes effect after the
    // box is shown, so "first" still appears and "second" is the one held back.
    box.checkNext = true;
    game.run("@MSGBOX(\"first\")");
    game.run("@MSGBOX(\"second\")");
    EXPECT_EQ(take(), std::vector<std::string>{"first"});
    EXPECT_FALSE(reports.isShowingBoxes());
    // A command that is not the message box one gives false and must leave the boxes off. 40007
    // gives true and brings them back.
    EXPECT_FALSE(reports.onWindowCommand(40001));
    EXPECT_FALSE(reports.isShowingBoxes());
    EXPECT_TRUE(reports.onWindowCommand(40007));
    EXPECT_TRUE(reports.isShowingBoxes());
    game.run("@MSGBOX(\"third\")");
    EXPECT_EQ(take(), std::vector<std::string>{"third"});
    // The menu turns them off as well.
    EXPECT_FALSE(reports.onMessageBoxCommand());
    game.run("@MSGBOX(\"fourth\")");
    EXPECT_TRUE(take().empty());
}

// The menu's "Message Box" mark in tandrel-dev shows whether boxes are shown: a box's check box clears it, the
// next click sets it again with the boxes (it used to flip on its own: cleared by that click). With "nomsgbox"
// no box is ever shown: the item is unchecked and disabled.
TEST(DebugReportsMenuTest, TheMenusMarkShowsWhetherBoxesAreShown) {
    // Each case needs a freshly started game with its own switches, so this test does without the
    // fixture and repeats its setup inside the loop.
    CMC_InteractiveTypes::registerAll();
    struct Case {
        const char* switches;
        bool enabled;
        std::vector<bool> marks;  // at start, after a box's check box, after the click
    } cases[] = {{"", true, {true, false, true}}, {"-nomsgbox", false, {false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        TestGame game;
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", kScene);
        ASSERT_TRUE(game.start("GAME", c.switches));
        CDevelopmentEdition edition;
        RecordingMsgBox box;
        edition.reports().setMsgBox(&box);
        edition.reports().install(game.window()->getCommandLineIfc());
        const CLauncher::DebuggerHooks hooks = edition.hooks();
        CScenesMenu menu;
        // The menu keeps no mark of its own making: it asks the edition through these two hooks,
        // which is why the mark can follow a box's check box.
        menu.setItemStates(hooks.takes, hooks.checked);
        // A reference into the menu, not a copy, so item.checked shows the new state after each
        // refreshStates().
        const CScenesMenu::Item& item = menu.menus()[0].items[1];
        ASSERT_EQ(item.id, CScenesMenu::MESSAGE_BOX_ID);
        EXPECT_EQ(item.enabled, c.enabled);
        std::vector<bool> marks{item.checked};
        box.checkNext = true;
        ::testing::internal::CaptureStderr();
        game.run("@MSGBOX(\"first\")");
        ::testing::internal::GetCapturedStderr();
        menu.refreshStates();
        marks.push_back(item.checked);
        // Choosing only queues the item's id. takeCommands() hands it over and the hook carries it
        // out, so the mark changes at the next refresh. Without switches the marks run true,
        // false, true; with "nomsgbox" they stay false throughout.
        menu.choose(0, 1);
        for (int id : menu.takeCommands()) hooks.command(*game.window(), id);
        menu.refreshStates();
        marks.push_back(item.checked);
        EXPECT_EQ(marks, c.marks);
        // box is declared after edition and is destroyed first, so reporting is ended while the
        // box still exists.
        edition.reports().uninstall();
    }
}

TEST_F(DebugReportsGameTest, TheMessageBoxFlagFollowsTheSwitchAndTheBoxes) {
    start();
    EXPECT_TRUE(reports.isMsgBox());
    // The flag is already up after the start. Clearing it proves that the next report is what
    // raises it.
    reports.clearMsgBoxFlag();
    game.run("@MSGBOX(\"x\")");
    EXPECT_TRUE(reports.isMsgBox());
    // A MULTIARRAY report raises it even while boxes are off.
    reports.onMessageBoxCommand();
    reports.clearMsgBoxFlag();
    game.run("M^GET(0, 0)");
    EXPECT_TRUE(reports.isMsgBox());
    reports.clearMsgBoxFlag();
    // The counterpart to M's report: with boxes off, an ARRAY report leaves the flag down.
    game.run("A^GET(9)");
    EXPECT_FALSE(reports.isMsgBox());
}

// Regression: with "nomsgbox" a report used to wait in a box nobody closes; now it goes to the error stream.
TEST_F(DebugReportsGameTest, NoMsgBoxSendsReportsToTheErrorStreamInsteadOfBoxes) {
    start("-nomsgbox");
    EXPECT_TRUE(reports.isNoMsgBox());
    EXPECT_FALSE(reports.isMsgBox());
    ::testing::internal::CaptureStderr();
    game.run("A^GET(-1)");
    game.run("@MSGBOX(\"a\", \"b\")");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(box.texts.empty());
    // Each report ends with a line break of its own, and the pieces of MSGBOX are joined as they
    // would be in a box.
    EXPECT_EQ(err, "Attempting to access element at index -1 from array A\na, b\n");
}

TEST_F(DebugReportsGameTest, TheWebEditionShowsNothing) {
    start(std::string(), false);
    // Records what would open as a system box, so silence is checked on the error stream and in
    // both kinds of box.
    platform::RecordingMessageBox system;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(CReport::isOn());
    game.run("A^GET(-1)");
    game.run("@MSGBOX(\"a\")");
    game.run("V^MSGBOX()");
    game.run("V^OVERIDESIGNALS()");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(system.shown().empty());
    EXPECT_TRUE(box.texts.empty());
    EXPECT_EQ(game.text("V"), "5");
}

TEST_F(DebugReportsGameTest, WithoutABoxOfItsOwnTheSystemBoxShowsTheReport) {
    start("-window -noframe");
    // Takes away the box that start() handed over. The window given next must not lead to a drawn
    // box either, which leaves the system's box for the report.
    reports.setMsgBox(nullptr);
    reports.useWindow(game.window());
    EXPECT_EQ(reports.drawnBox(), nullptr);
    platform::RecordingMessageBox system;
    game.run("@MSGBOX(\"plain\")");
    ASSERT_EQ(system.shown().size(), 1u);
    EXPECT_EQ(system.shown()[0].title, "Nius od programu");
    EXPECT_EQ(system.shown()[0].text, "plain");
}

TEST_F(DebugReportsGameTest, AMissingFileBoxOnlyInTheDevelopmentEdition) {
    start(std::string(), false);
    platform::RecordingMessageBox system;
    // The same object, with the same error code, is passed before and after the installation, so
    // the installation alone decides whether the box appears.
    CXObject missing;
    missing.setErrorCode(2000);
    game.window()->QuitOnError(&missing, CXString("a.img"), CXString("Title"));
    EXPECT_TRUE(system.shown().empty());
    reports.setMsgBox(&box);
    reports.install(game.window()->getCommandLineIfc());
    game.window()->QuitOnError(&missing, CXString("a.img"), CXString("Title"));
    // An object with no error code set adds no box, so the count of one below covers both calls.
    CXObject fine;
    game.window()->QuitOnError(&fine, CXString("b.img"), CXString("Title"));
    ASSERT_EQ(system.shown().size(), 1u);
    EXPECT_EQ(system.shown()[0].title, "Title");
    EXPECT_TRUE(system.shown()[0].stop);
    // The text is in Windows-1250, where B9 is ą and B3 is ł. The literal is split before the "d"
    // because a hex escape takes in every hex digit that follows, and "d" is one.
    EXPECT_EQ(system.shown()[0].text, "Wyst\xB9pi\xB3 b\xB3\xB9" "d krytyczny, plik: a.img nie zosta\xB3 odnaleziony.");
}

} // namespace
} // namespace tandrel::test
