// NETSERVER and NETCLIENT in a running game, made as a scene's binary form
// makes them, the far end a raw socket or a client of the test's own; frames
// drive the network peers.

#include "core/CXArray.h"
#include "net/CNetGameMessages.h"
#include "net/CNetListener.h"
#include "script/CMC_Integer.h"
#include "net/CNetLimits.h"
#include "net/CNetPlayerInfo.h"
#include "net/CNetworkClient.h"
#include "net/CNetworkServer.h"
#include "net/CXSocket.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_NetClient.h"
#include "objects/interactive/CMC_NetServer.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "tests/net/NetTestPeers.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tandrel::test {
namespace {

// One application whose start episode E1 holds the single scene S1, so that starting GAME ends up
// in the scene the tests add their network objects to. No NETSERVER or NETCLIENT is defined here
// or in the scene text: addStored puts them in.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "GAME:TANDREL_VERSION=TW.1.0.0\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n";

// LOG is the transcript the tests compare: the behaviours append a word closed by "|". Those from
// BSTOP to BJOIN call the network object from inside its own event and add to LOG afterwards, so
// their word also shows that the script ran on once its server or connection had ended. SCORE
// carries NETNOTIFY, so that its changes travel to the peers.
const char kScene[] =
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=SCORE\nSCORE:TYPE=INTEGER\nSCORE:VALUE=0\nSCORE:NETNOTIFY=TRUE\n"
    "SCORE:ONNETCHANGE={LOG^ADD(\"old=\");LOG^ADD(SCORE);LOG^ADD(\"|\");}\n"
    "OBJECT=BJUMP\nBJUMP:TYPE=BEHAVIOUR\nBJUMP:CODE={LOG^ADD(\"JUMP \");LOG^ADD($1);LOG^ADD(\" \");LOG^ADD($2);LOG^ADD(\"|\");}\n"
    "OBJECT=BPLAIN\nBPLAIN:TYPE=BEHAVIOUR\nBPLAIN:CODE={LOG^ADD(\"PLAIN|\");}\n"
    "OBJECT=BNEW\nBNEW:TYPE=BEHAVIOUR\nBNEW:CODE={LOG^ADD(\"NEW|\");}\n"
    "OBJECT=BGONE\nBGONE:TYPE=BEHAVIOUR\nBGONE:CODE={LOG^ADD(\"GONE|\");}\n"
    "OBJECT=BCLOSED\nBCLOSED:TYPE=BEHAVIOUR\nBCLOSED:CODE={LOG^ADD(\"CLOSED|\");}\n"
    "OBJECT=BCONN\nBCONN:TYPE=BEHAVIOUR\nBCONN:CODE={LOG^ADD(\"CONNECTED|\");}\n"
    "OBJECT=BSTOP\nBSTOP:TYPE=BEHAVIOUR\nBSTOP:CODE={NETSERVER^STOP();LOG^ADD(\"STOP|\");}\n"
    "OBJECT=BRESTART\nBRESTART:TYPE=BEHAVIOUR\nBRESTART:CODE={NETSERVER^STOP();NETSERVER^START();LOG^ADD(\"RESTART|\");}\n"
    "OBJECT=BDROP\nBDROP:TYPE=BEHAVIOUR\nBDROP:CODE={NETCLIENT^DISCONNECT();LOG^ADD(\"DROP|\");}\n"
    "OBJECT=BREJOIN\nBREJOIN:TYPE=BEHAVIOUR\n"
    "BREJOIN:CODE={NETCLIENT^DISCONNECT();NETCLIENT^CONNECT(\"127.0.0.1\");LOG^ADD(\"REJOIN|\");}\n"
    "OBJECT=BJOIN\nBJOIN:TYPE=BEHAVIOUR\nBJOIN:CODE={NETCLIENT^CONNECT(\"127.0.0.1\");LOG^ADD(\"JOIN|\");}\n";

// Each test gets a fresh game already standing in S1, without network objects; it adds those it
// needs and binds behaviours by script. CNetLimits is shared by the whole process, so a test may
// change the port there but the fixture has to put it back.
class NetObjectsGameTest : public ::testing::Test {
protected:
    // The limits are saved before they are changed, and the types are registered before the game
    // starts, since addStored looks their makers up later.
    void SetUp() override {
        saved = CNetLimits::current();
        CNetLimits::current().bindAddress = "127.0.0.1";
        // Port 0 lets the system choose a free port, so runs do not collide; a test reads the real
        // one with getPort after the start.
        CNetLimits::current().port = 0;
        CMC_InteractiveTypes::registerAll();
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", kScene);
        // The steps before this write the files that the start reads. A failure here is fatal, so
        // no test body runs without a scene.
        ASSERT_TRUE(game.start("GAME"));
        ASSERT_NE(game.scene(), nullptr);
    }
    // This runs before the members are destroyed, so the game is still alive when the limits
    // return to their earlier values.
    void TearDown() override { CNetLimits::current() = saved; }

    CMC_NetServer* addServer() { return addStored<CMC_NetServer>(); }
    CMC_NetClient* addClient() { return addStored<CMC_NetClient>(); }
    // A network object made as a scene's binary form makes it: by the type's registered maker, over the scene.
    template <class T>
    T* addStored() {
        // The lookup goes by type number, as for a stored object, so a type that registerAll left
        // out shows up here.
        CMC_ObjectMakers::Maker maker = CMC_ObjectMakers::getMaker(T::TYPE);
        T* object = maker != nullptr ? dynamic_cast<T*>(maker(game.scene())) : nullptr;
        if (object == nullptr) {
            // ADD_FAILURE marks the test failed but lets it go on; the object made directly below
            // keeps the callers, which use the pointer unchecked, from following a null.
            ADD_FAILURE() << "no maker for type " << T::TYPE;
            object = new T(game.window(), game.application());
        }
        object->setScene(game.scene());
        // From here on script lines reach the object by name. No name is given to it here: the
        // tests rely on it answering to NETSERVER or NETCLIENT by itself.
        game.scene()->addObject(object);
        return object;
    }
    // Runs a frame before each check, so the condition sees what that frame delivered. The
    // condition is called once per pass and may do work itself, such as ticking a far peer. The
    // result is false when the time runs out.
    bool framesUntil(const std::function<bool()>& done, int ms = 30000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            game.frame();
            if (done()) return true;
            // Sockets work in real time, not in frames; the pause leaves them time to deliver
            // between two passes.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Reading does not empty LOG, so expectations on it are cumulative: "M1|" first, "M1|FAR|"
    // later in the same test.
    std::string log() { return game.text("LOG"); }
    // The text of a method's result ("(null)" for none).
    std::string result(const std::string& line) {
        CMC_Variable* value = game.run(line).value();
        return value != nullptr ? value->toString().str() : std::string("(null)");
    }

    // Declared before the game, so it is destroyed after it.
    CNetLimits saved;
    TestGame game;
};

} // namespace

TEST_F(NetObjectsGameTest, ServerMeetsAClient) {
    CMC_NetServer* server = addServer();
    game.run("NETSERVER^ADDBEHAVIOUR(\"ONNEWPLAYER\", \"BNEW\")");
    game.run("NETSERVER^ADDBEHAVIOUR(\"ONDESTROYPLAYER\", \"BGONE\")");
    game.run("NETSERVER^ADDBEHAVIOUR(\"ONCOMMAND^JUMP\", \"BJUMP\")");
    // Bound beside the handler for JUMP to show which one wins: a command with a handler of its
    // own must not reach the plain ONCOMMAND as well.
    game.run("NETSERVER^ADDBEHAVIOUR(\"ONCOMMAND\", \"BPLAIN\")");
    EXPECT_EQ(game.text("NETSERVER"), "NETSERVER");
    game.run("NETSERVER^START()");
    int port = server->getServerIfc()->getPort();
    ASSERT_GT(port, 0);

    CNetworkClient far(nullptr, false, false);
    ASSERT_TRUE(far.connect(CXString("127.0.0.1"), port));
    ASSERT_TRUE(framesUntil([&] { return log().find("NEW|") != std::string::npos; }));
    // The far client was given no player name, so it is known by the host's name.
    EXPECT_EQ(server->getLoggedPlayerName(), CXSocket::getHostName());

    CXArray params;
    CXString three("3"), left("left");
    params.add(&three);
    params.add(&left);
    // The message is made with new and handed to send; the test does not delete it. The parameters
    // arrive in order as $1 and $2.
    far.send(new CNetCmdMessage(far.getHandle(), CXString("JUMP"), &params));
    ASSERT_TRUE(framesUntil([&] { return log().find("JUMP3left|") != std::string::npos; })) << log();
    EXPECT_EQ(log().find("PLAIN"), std::string::npos);

    // A received value fires ONNETCHANGE on the old value and is not sent back.
    CMC_Integer value(CXString("SCORE"), 0);
    // The far side's own SCORE becomes 7 while the game's still holds 0, so the handler, which
    // runs on the old value, logs 0.
    value.setValue(7);
    far.send(new CNetVariableMessage(far.getHandle(), &value));
    ASSERT_TRUE(framesUntil([&] { return game.text("SCORE") == "7"; }));
    EXPECT_NE(log().find("old0|"), std::string::npos) << log();

    // A change of the NETNOTIFY value reaches the far end once.
    struct Seen : CNetListener {
        int variables = 0;
        std::string text;
        void onMessage(CNetMessage* m) override {
            if (m->getType() == CNetMessage::VARIABLE) ++variables;
            if (m->getType() == CNetMessage::TEXT) text = static_cast<CNetTextMessage*>(m)->getText();
        }
    } seen;
    far.addNotifier(&seen);
    game.run("SCORE^SET(9)");
    // Sent after the change of SCORE, the text acts as an end mark: once it has arrived, the
    // variable messages sent before it have been counted.
    game.run("NETSERVER^SENDTEXT(\"hello there\")");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Only the far client is ticked here. The game runs no frame, so what its two script lines
    // sent has to leave without one.
    while (seen.text.empty() && std::chrono::steady_clock::now() < end) {
        far.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(seen.variables, 1);  // the 9, not the 7 that came from there
    EXPECT_EQ(seen.text, "hello there");

    // Behaviours run once per message; the text line names the player.
    far.send(new CNetBehaviourMessage(far.getHandle(), CXString("{LOG^ADD(\"RAN|\");}")));
    far.send(new CNetTextMessage(far.getHandle(), CXString("hi")));
    ASSERT_TRUE(framesUntil([&] { return result("NETSERVER^GETLATESTTEXT()") != "" || log().find("RAN|") != std::string::npos; }));
    // The result is not checked, since the comparison that follows fails anyway if the text never
    // came.
    framesUntil([&] { return server->getLatestText().GetLength() > 0; });
    EXPECT_EQ(std::string(server->getLatestText().c_str()),
              "Received text message: 'hi' from " + std::string(CXSocket::getHostName().c_str()) + ".\n");
    std::string all = log();
    // Equal first and last positions mean the word does not stand there twice.
    EXPECT_EQ(all.find("RAN|"), all.rfind("RAN|"));

    // The player's close fires ONDESTROYPLAYER once.
    far.disconnect(true);
    ASSERT_TRUE(framesUntil([&] { return server->getPlayersNo() == 0; }));
    // A condition that is never true simply runs frames for 100 ms, time enough for a second GONE|
    // to show itself.
    framesUntil([] { return false; }, 100);
    all = log();
    EXPECT_NE(all.find("GONE|"), std::string::npos);
    EXPECT_EQ(all.find("GONE|"), all.rfind("GONE|"));
    // An index past the last player gives an empty text; no player is left at this point.
    EXPECT_EQ(result("NETSERVER^GETPLAYERNAME(5)"), "");
    game.run("NETSERVER^STOP()");
    EXPECT_FALSE(server->isReadyToSend());
}

TEST_F(NetObjectsGameTest, ClientConnectsAndHearsTheServerLeave) {
    CNetworkServer far(nullptr, false);
    ASSERT_TRUE(far.start(0));
    // CONNECT is given an address alone, so the port must be in the limits before the script line
    // runs.
    CNetLimits::current().port = far.getPort();
    CMC_NetClient* client = addClient();
    game.run("NETCLIENT^ADDBEHAVIOUR(\"ONCONNECTED\", \"BCONN\")");
    game.run("NETCLIENT^ADDBEHAVIOUR(\"ONCONNECTIONCLOSED\", \"BCLOSED\")");
    game.run("NETCLIENT^SENDTEXT(\"lost\")");  // not connected: nothing
    game.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    // The connection stands as soon as CONNECT returns; the ONCONNECTED event comes later, from a
    // frame.
    EXPECT_TRUE(client->isConnected());
    ASSERT_TRUE(framesUntil([&] { return log().find("CONNECTED|") != std::string::npos; }));
    // The far server lists the player only through its own ticks, so the condition does the
    // ticking while the frames run.
    ASSERT_TRUE(framesUntil([&] {
        far.tick();
        return far.getPlayersNo() == 1;
    }));
    far.stop(true);
    ASSERT_TRUE(framesUntil([&] { return log().find("CLOSED|") != std::string::npos; }));
    EXPECT_FALSE(client->isConnected());

    CNetLimits::current().port = 1;  // nothing listens there
    game.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    // A refused connection leaves the client unconnected, and the game carries on.
    EXPECT_FALSE(client->isConnected());
}

TEST_F(NetObjectsGameTest, ServerAndClientOfOneGameMeet) {
    CMC_NetServer* server = addServer();
    CMC_NetClient* client = addClient();
    game.run("NETSERVER^ADDBEHAVIOUR(\"ONNEWPLAYER\", \"BNEW\")");
    game.run("NETCLIENT^ADDBEHAVIOUR(\"ONCONNECTED\", \"BCONN\")");
    game.run("NETSERVER^START()");
    ASSERT_EQ(result("NETSERVER^ISSTARTED()"), "TRUE");
    // Must stand between START and CONNECT: the server's port is known only after it has started,
    // and the client takes it from the limits. The running server keeps the port it has.
    CNetLimits::current().port = server->getServerIfc()->getPort();
    game.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    EXPECT_TRUE(client->isConnected());
    // The same frames drive both ends here, so no far peer needs ticking.
    ASSERT_TRUE(framesUntil([&] { return log().find("NEW|") != std::string::npos; })) << log();
    EXPECT_NE(log().find("CONNECTED|"), std::string::npos);
    EXPECT_EQ(result("NETSERVER^GETLOGGEDPLAYERNAME()"), std::string(CXSocket::getHostName().c_str()));
    EXPECT_EQ(result("NETSERVER^GETPLAYERSNO()"), "1");
}

TEST_F(NetObjectsGameTest, RemoteBehavioursRunOnlyWhenAllowed) {
    using namespace nettest;
    CMC_NetServer* server = addServer();
    game.run("NETSERVER^START()");
    const int port = server->getServerIfc()->getPort();
    const Bytes behaviour = textFrame(CNetMessage::BEHAVIOUR, "{LOG^ADD(\"RAN|\");}");
    // Builds a behaviour frame that logs a word of its own. Frames of one connection are handled
    // in order, so once the word appears those sent earlier have been dealt with.
    auto marker = [](const std::string& name) { return textFrame(CNetMessage::BEHAVIOUR, "{LOG^ADD(\"" + name + "|\");}"); };

    RawPeer raw(port);
    ASSERT_TRUE(raw.connected());
    raw.send(behaviour);  // before its hello: not run
    raw.send(textFrame(CNetMessage::HELLO, "RAW"));
    raw.send(marker("M1"));
    ASSERT_TRUE(framesUntil([&] { return log().find("M1|") != std::string::npos; })) << log();
    // The whole log is compared: a bare M1| proves that the behaviour sent before the hello was
    // dropped, not merely late.
    EXPECT_EQ(log(), "M1|");

    // The game's ini refuses behaviours from far away: neither the server's players' nor the client's server's.
    game.writeFile("game.ini", "[NETWORK]\nREMOTEBEHAVIOURS=0\n");
    raw.send(behaviour);
    // Nothing can be awaited from a refused behaviour, so a text follows it; when the text is in,
    // the behaviour has had its turn.
    raw.send(textFrame(CNetMessage::TEXT, "after"));
    ASSERT_TRUE(framesUntil([&] { return server->getLatestText().GetLength() > 0; }));
    EXPECT_EQ(log(), "M1|");

    CNetworkServer far(nullptr, false);
    ASSERT_TRUE(far.start(0));
    CNetLimits::current().port = far.getPort();
    CMC_NetClient* client = addClient();
    game.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    ASSERT_TRUE(client->isConnected());
    ASSERT_TRUE(framesUntil([&] {
        far.tick();
        return far.getPlayersNo() == 1;
    }));
    CXSocket* toClient = far.getPlayer(0)->getHandle();
    toClient->send(new CNetBehaviourMessage(toClient, CXString("{LOG^ADD(\"FAR|\");}")));
    toClient->send(new CNetTextMessage(toClient, CXString("after")));
    ASSERT_TRUE(framesUntil([&] { return client->getLatestText().GetLength() > 0; }));
    EXPECT_EQ(log(), "M1|");

    // The setting is changed while the connection stays open, and the next behaviour runs: it
    // takes effect without a restart or a new connection.
    game.writeFile("game.ini", "[NETWORK]\nREMOTEBEHAVIOURS=1\n");
    toClient->send(new CNetBehaviourMessage(toClient, CXString("{LOG^ADD(\"FAR|\");}")));
    ASSERT_TRUE(framesUntil([&] { return log().find("FAR|") != std::string::npos; })) << log();
    EXPECT_EQ(log(), "M1|FAR|");
}

TEST_F(NetObjectsGameTest, StopFiresNoDestroyPlayer) {
    CMC_NetServer* server = addServer();
    game.run("NETSERVER^ADDBEHAVIOUR(\"ONNEWPLAYER\", \"BNEW\")");
    game.run("NETSERVER^ADDBEHAVIOUR(\"ONDESTROYPLAYER\", \"BGONE\")");
    game.run("NETSERVER^START()");
    CNetworkClient far(nullptr, false, false);
    ASSERT_TRUE(far.connect(CXString("127.0.0.1"), server->getServerIfc()->getPort()));
    ASSERT_TRUE(framesUntil([&] { return log().find("NEW|") != std::string::npos; }));
    game.run("NETSERVER^STOP()");
    EXPECT_EQ(result("NETSERVER^ISSTARTED()"), "FALSE");
    EXPECT_EQ(result("NETSERVER^GETPLAYERSNO()"), "0");
    // The far client learns of the stop in its own ticks, which the condition makes.
    ASSERT_TRUE(framesUntil([&] {
        far.tick();
        return !far.isConnected();
    }));
    // Extra frames give a late ONDESTROYPLAYER the chance to appear; the log must still hold NEW|
    // alone.
    game.frames(5);
    EXPECT_EQ(log(), "NEW|");
}

// A script may stop its own server from any of the server's events, while
// the connections whose close the same frame handles wait: the frame never
// touches a player record or connection the script let go. Two raw players
// send the case's frame (the second's is dropped with its connection) and
// close; then one frame delivers both the frame and the closes.
struct ServerCallbackCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and free of
    // spaces and punctuation.
    const char* name;
    const char* event;     // where the script runs
    // The name of a BEHAVIOUR in kScene, bound to the event by script.
    const char* behaviour;
    bool loginFirst;       // the players log in before (else their hello is the frame)
    int kind;              // the frame each player sends before closing (0: none)
    // Not used for LEAVING, which is sent with an empty body, nor for kind 0.
    const char* text;
    const char* log;       // the log after the frame
    bool started;          // whether the server listens after the frame
};

// Takes the running game from the base fixture, so each case starts with a new game and an empty
// log.
class NetServerCallbackTest : public NetObjectsGameTest, public ::testing::WithParamInterface<ServerCallbackCase> {};

TEST_P(NetServerCallbackTest, ScriptStopsItsServer) {
    using namespace nettest;
    const ServerCallbackCase& c = GetParam();
    CMC_NetServer* server = addServer();
    // Fetched once and used on after the script has stopped or restarted the server, so the object
    // must outlive both.
    CNetworkServer* peer = server->getServerIfc();
    game.run("NETSERVER^START()");
    RawPeer a(peer->getPort()), b(peer->getPort());
    ASSERT_TRUE(a.connected() && b.connected());
    if (c.loginFirst) {
        a.send(textFrame(CNetMessage::HELLO, "A"));
        b.send(textFrame(CNetMessage::HELLO, "B"));
        ASSERT_TRUE(framesUntil([&] {
            return peer->getPlayersNo() == 2 && peer->getPlayer(0)->isLoggedIn() && peer->getPlayer(1)->isLoggedIn();
        }));
    }
    // Bound before the case's frames are sent, and after any logins, so that those cannot set it
    // off.
    game.run(std::string("NETSERVER^ADDBEHAVIOUR(\"") + c.event + "\", \"" + c.behaviour + "\")");
    // This wait and the one for the closes run no game frame. Whatever arrives meanwhile stays
    // undelivered, which is what lets a single frame meet all of it.
    ASSERT_TRUE(tickUntil([] {}, [&] { return peer->getPlayersNo() == 2; }));
    for (RawPeer* player : {&a, &b}) {
        const auto kind = static_cast<uint32_t>(c.kind);
        if (kind == CNetMessage::LEAVING) player->send(frame(kind, ""));
        if (kind != 0 && kind != CNetMessage::LEAVING) player->send(textFrame(kind, c.text));
        player->close();
    }
    // Both connections must be known as closed before the frame runs; otherwise a close could slip
    // into a later frame and the case would test nothing.
    ASSERT_TRUE(tickUntil([] {}, [&] {
        return peer->getPlayer(0)->getHandle()->isClosed() && peer->getPlayer(1)->getHandle()->isClosed();
    }));
    game.frame();
    // Two players sent the same frame, yet the word stands once: the first one's event ends the
    // server, and the second's frame goes with its connection.
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(server->isReadyToSend(), c.started);
    EXPECT_EQ(peer->getPlayersNo(), 0);
    // Later frames must not bring up events of the players already let go.
    game.frames(3);
    EXPECT_EQ(log(), c.log);
    if (!c.started) return;
    // The port is read again because the limits still say 0, so the restarted server may listen on
    // another one.
    RawPeer later(peer->getPort());  // a restarted server takes new players
    later.send(textFrame(CNetMessage::HELLO, "C"));
    EXPECT_TRUE(framesUntil([&] { return peer->getPlayersNo() == 1 && peer->getPlayer(0)->isLoggedIn(); }));
}

// For example, StopOnNewPlayer logs nobody in first: both hellos wait, the first fires
// ONNEWPLAYER, BSTOP stops the server, and the log is STOP| with no players left. StopOnClose
// sends nothing, so the close alone has to fire ONDESTROYPLAYER.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetServerCallbackTest,
    ::testing::Values(
        ServerCallbackCase{"StopOnCommand", "ONCOMMAND^GO", "BSTOP", true, CNetMessage::COMMAND, "GO", "STOP|", false},
        ServerCallbackCase{"RestartOnCommand", "ONCOMMAND^GO", "BRESTART", true, CNetMessage::COMMAND, "GO",
                           "RESTART|", true},
        ServerCallbackCase{"StopOnText", "ONTEXT", "BSTOP", true, CNetMessage::TEXT, "hi", "STOP|", false},
        ServerCallbackCase{"StopOnNewPlayer", "ONNEWPLAYER", "BSTOP", false, CNetMessage::HELLO, "A", "STOP|", false},
        ServerCallbackCase{"StopOnLeaving", "ONDESTROYPLAYER", "BSTOP", true, CNetMessage::LEAVING, "", "STOP|", false},
        ServerCallbackCase{"StopOnClose", "ONDESTROYPLAYER", "BSTOP", true, 0, "", "STOP|", false}),
    [](const ::testing::TestParamInfo<ServerCallbackCase>& info) { return std::string(info.param.name); });

// A script may disconnect or reconnect its own client from the client's
// events, while the old connection's close waits in the same frame: the
// close ends only the connection it belongs to. The far server sends the
// case's frame and closes the connection; then one frame delivers both.
struct ClientCallbackCase {
    const char* name;
    const char* event;
    const char* behaviour;
    bool connectFirst;  // connected and announced before (else the announcement comes in the same frame)
    int kind;           // the frame the server sends before closing (0: none)
    // Compared whole, so a second run of the behaviour or a stray event fails the case.
    const char* log;
    bool connected;     // whether the client is connected after the frame
};

class NetClientCallbackTest : public NetObjectsGameTest, public ::testing::WithParamInterface<ClientCallbackCase> {};

TEST_P(NetClientCallbackTest, ScriptDisconnectsOrReconnectsItsClient) {
    using namespace nettest;
    const ClientCallbackCase& c = GetParam();
    CNetworkServer far(nullptr, false);
    ASSERT_TRUE(far.start(0));
    CNetLimits::current().port = far.getPort();
    CMC_NetClient* client = addClient();
    CNetworkClient* peer = client->getClientIfc();
    // Bound before CONNECT, so that ONCONNECTED already has its handler when the frame announces
    // the connection.
    game.run(std::string("NETCLIENT^ADDBEHAVIOUR(\"") + c.event + "\", \"" + c.behaviour + "\")");
    game.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    ASSERT_TRUE(client->isConnected());
    auto farPlayerLive = [&] {
        far.tick();
        // The count alone is not enough: after a reconnect the one player listed may still be the
        // old, closed connection.
        return far.getPlayersNo() == 1 && !far.getPlayer(0)->getHandle()->isClosed();
    };
    if (c.connectFirst) {
        ASSERT_TRUE(framesUntil(farPlayerLive));
        // One more frame leaves the announcement of the connection behind before the case's own
        // frame is sent.
        game.frame();
    } else {
        // Ticks the far server without running a game frame, so ONCONNECTED is still waiting when
        // the command and the close arrive.
        ASSERT_TRUE(tickUntil([] {}, farPlayerLive));
    }
    CXSocket* toClient = far.getPlayer(0)->getHandle();
    if (c.kind == CNetMessage::COMMAND) {
        toClient->send(new CNetCmdMessage(toClient, CXString("GO"), nullptr));
        // The command has to be in the client's queue before the close is sent, so that the single
        // frame below finds both.
        ASSERT_TRUE(tickUntil([] {}, [&] { return peer->getQueuedCount() == 1; }));
    }
    toClient->close();
    ASSERT_TRUE(tickUntil([] {}, [&] { return peer->getHandle()->isClosed(); }));
    // Delivers the command, if there is one, and the old connection's close. When the script
    // reconnects in between, that close must not end the new connection.
    game.frame();
    EXPECT_EQ(log(), c.log);
    ASSERT_EQ(client->isConnected(), c.connected);
    if (!c.connected) return;
    // The new connection lives on: the server lists it, and it is not dropped later.
    ASSERT_TRUE(framesUntil(farPlayerLive));
    game.frames(3);
    EXPECT_TRUE(client->isConnected());
    // The handle is fetched anew, since after a reconnect it is the new connection that must be
    // open.
    EXPECT_FALSE(peer->getHandle()->isClosed());
    EXPECT_EQ(log(), c.log);
}

// In JoinOnClose nothing is sent, so the close fires ONCONNECTIONCLOSED, BJOIN connects again, and
// the log is JOIN| with the client connected. In DropOnConnected the queued GO has no handler; the
// announcement runs BDROP and the client ends unconnected.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetClientCallbackTest,
    ::testing::Values(
        ClientCallbackCase{"RejoinOnCommand", "ONCOMMAND^GO", "BREJOIN", true, CNetMessage::COMMAND, "REJOIN|", true},
        ClientCallbackCase{"DropOnCommand", "ONCOMMAND^GO", "BDROP", true, CNetMessage::COMMAND, "DROP|", false},
        ClientCallbackCase{"JoinOnClose", "ONCONNECTIONCLOSED", "BJOIN", true, 0, "JOIN|", true},
        ClientCallbackCase{"DropOnConnected", "ONCONNECTED", "BDROP", false, CNetMessage::COMMAND, "DROP|", false}),
    [](const ::testing::TestParamInfo<ClientCallbackCase>& info) { return std::string(info.param.name); });

} // namespace tandrel::test
