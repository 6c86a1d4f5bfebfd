// NETSERVER and NETCLIENT as games get them: entries of a scene's object
// file (no definition keyword makes them), written here into the object
// file a "-2bin" start stores. Two headless games in one process meet over
// loopback through them.

#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CNetPlayerInfo.h"
#include "net/CNetworkClient.h"
#include "net/CNetworkServer.h"
#include "net/CXSocket.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_NetClient.h"
#include "objects/interactive/CMC_NetServer.h"
#include "core/CXVector.h"
#include "script/CMC_Application.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "tests/script/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1,S2\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n"
    "OBJECT=S2\nS2:TYPE=SCENE\nS2:PATH=S2\n";

const char kScene[] =
    "OBJECT=LOG\nLOG:TYPE=STRING\n"
    "OBJECT=SCORE\nSCORE:TYPE=INTEGER\nSCORE:VALUE=0\nSCORE:NETNOTIFY=TRUE\nSCORE:ONNETCHANGE={LOG^ADD(\"NET|\");}\n"
    "OBJECT=BJUMP\nBJUMP:TYPE=BEHAVIOUR\nBJUMP:CODE={LOG^ADD(\"JUMP\");LOG^ADD($1);LOG^ADD($2);LOG^ADD(\"|\");}\n"
    "OBJECT=BNEW\nBNEW:TYPE=BEHAVIOUR\nBNEW:CODE={LOG^ADD(\"NEW|\");}\n"
    "OBJECT=BCONN\nBCONN:TYPE=BEHAVIOUR\nBCONN:CODE={LOG^ADD(\"CONNECTED|\");}\n"
    "OBJECT=BWELCOME\nBWELCOME:TYPE=BEHAVIOUR\nBWELCOME:CODE={LOG^ADD(\"WELCOME|\");}\n"
    "OBJECT=BLEAVE\nBLEAVE:TYPE=BEHAVIOUR\nBLEAVE:CODE={E1^GOTO(\"S2\");LOG^ADD(\"LEAVE|\");}\n";

// A little-endian byte builder for object file entries made by hand.
class Bytes {
public:
    Bytes& i32(int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return *this;
    }
    Bytes& str(const std::string& text) {
        i32(static_cast<int32_t>(text.size()));
        m_bytes += text;
        return *this;
    }
    Bytes& raw(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }
    const std::string& data() const { return m_bytes; }

private:
    std::string m_bytes;
};

using Bindings = std::vector<std::pair<std::string, std::string>>;

// An object entry whose stored form is the common head alone: the type number, the name and the event
// bindings (no arguments).
std::string entry(int type, const std::string& name, const Bindings& bindings = {}) {
    Bytes bytes;
    bytes.i32(type).str(name).i32(static_cast<int32_t>(bindings.size()));
    for (const auto& [event, behaviour] : bindings) bytes.str(event).str(behaviour).i32(0);
    return bytes.data();
}

const std::string kServer = entry(CMC_NetServer::TYPE, "NETSERVER",
                                  {{"ONNEWPLAYER", "BNEW"}, {"ONCOMMAND^JUMP", "BJUMP"}, {"ONCOMMAND^LEAVE", "BLEAVE"}});
const std::string kClient = entry(CMC_NetClient::TYPE, "NETCLIENT",
                                  {{"ONCONNECTED", "BCONN"}, {"ONCOMMAND^WELCOME", "BWELCOME"}, {"ONCOMMAND^LEAVE", "BLEAVE"}});

std::filesystem::path sceneFile(TestGame& game) {
    return std::filesystem::path(game.root().path()) / "GAME" / "Dane" / "S1" / "S1.bin";
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts entries before and after the stored objects of an object file (after its three folder texts and
// its count, which grows by the number of entries added).
void addEntries(const std::filesystem::path& file, const std::string& front, const std::string& back, int added) {
    std::string bytes = readFile(file);
    auto at = [&](std::size_t pos) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(pos + i))) << (8 * i);
        return static_cast<int32_t>(v);
    };
    std::size_t pos = 0;
    for (int text = 0; text < 3; ++text) pos += 4 + static_cast<std::size_t>(std::max(0, at(pos)));
    const int32_t count = at(pos);
    bytes = bytes.substr(0, pos) + Bytes().i32(count + added).data() + front + bytes.substr(pos + 4) + back;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes the game, stores its binary form, adds the entries to S1's object file and starts the game from
// its binary form; false when a step fails.
bool startFromBinary(TestGame& game, const std::string& front, const std::string& back = std::string(),
                     int added = 1) {
    game.writeDefinition("GAME", kDefinition);
    game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
    game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
    game.writeCnv("GAME", "S1", "S1", kScene);
    game.writeCnv("GAME", "S2", "S2", "OBJECT=HERE\nHERE:TYPE=STRING\nHERE:VALUE=S2\n");
    if (!game.start("GAME", "-2bin") || !std::filesystem::exists(sceneFile(game))) return false;
    addEntries(sceneFile(game), front, back, added);
    return game.start("GAME") && game.application()->isBinary() && game.scene() != nullptr;
}

// The text of a method's result ("(null)" for none).
std::string result(TestGame& game, const std::string& line) {
    CMC_Variable* value = game.run(line).value();
    return value != nullptr ? value->toString().str() : std::string("(null)");
}

// Frames of every game (and the far peer's ticks) until the condition holds.
bool framesUntil(std::initializer_list<TestGame*> games, const std::function<bool()>& done,
                 const std::function<void()>& far = [] {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        for (TestGame* game : games) game->frame();
        far();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The port the current scene's NETSERVER listens on (0 when there is none or it is stopped).
int serverPort(TestGame& game) {
    auto* server = dynamic_cast<CMC_NetServer*>(game.scene()->getObject(CXString("NETSERVER")));
    return server != nullptr ? server->getServerIfc()->getPort() : 0;
}

// The process keeps one default scene unit for all its games, and the first game to end releases it:
// before then, the containers of the game that ends last let go of it.
void letGoOfTheSharedUnit(CMC_Scene* container) {
    container->setUnit(nullptr);
    CXVector* subScenes = container->getSubScenes();
    for (int i = 0; i < subScenes->getSize(); ++i) letGoOfTheSharedUnit(static_cast<CMC_Scene*>(subScenes->at(i)));
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class NetObjectsFromBinaryGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = CNetLimits::current();
        CNetLimits::current().bindAddress = "127.0.0.1";
        CNetLimits::current().port = 0;
        CMC_InteractiveTypes::registerAll();
    }
    void TearDown() override { CNetLimits::current() = saved; }

    CNetLimits saved;
};

} // namespace

// The entries are read like any other: the network objects are built, named and bound from their heads,
// and the objects stored after them are all there.
TEST_F(NetObjectsFromBinaryGameTest, ASceneFileBuildsItsNetworkObjectsAndKeepsWhatFollows) {
    TestGame game;
    ASSERT_TRUE(startFromBinary(game, kServer + kClient, std::string(), 2));
    CMC_Scene* scene = game.scene();
    auto* server = dynamic_cast<CMC_NetServer*>(scene->getObject(CXString("NETSERVER")));
    auto* client = dynamic_cast<CMC_NetClient*>(scene->getObject(CXString("NETCLIENT")));
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(server->getType(), 2011);
    EXPECT_EQ(client->getType(), 2012);
    for (const char* name : {"LOG", "SCORE", "BJUMP", "BNEW", "BCONN", "BWELCOME", "BLEAVE"})
        EXPECT_NE(scene->getObject(CXString(name)), nullptr) << name;
    EXPECT_EQ(result(game, "NETSERVER^ISSTARTED()"), "FALSE");
    EXPECT_EQ(result(game, "NETCLIENT^ISCONNECTED()"), "FALSE");

    // The stored bindings are live: the game's own client meets the game's own server.
    game.run("NETSERVER^START()");
    CNetLimits::current().port = serverPort(game);
    game.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    ASSERT_TRUE(framesUntil({&game}, [&] { return count(game.text("LOG"), "|") == 2; })) << game.text("LOG");
    EXPECT_EQ(count(game.text("LOG"), "NEW|"), 1);
    EXPECT_EQ(count(game.text("LOG"), "CONNECTED|"), 1);
}

// An entry whose head is cut short is dropped with everything after it; the objects before it stay and
// the game runs on.
TEST_F(NetObjectsFromBinaryGameTest, ACutNetworkEntryEndsTheSceneFile) {
    for (int type : {CMC_NetServer::TYPE, CMC_NetClient::TYPE}) {
        TestGame game;
        const std::string cut = Bytes().i32(type).i32(1000).raw("NETS").data();
        ASSERT_TRUE(startFromBinary(game, std::string(), cut)) << type;
        CMC_Scene* scene = game.scene();
        EXPECT_EQ(scene->getObject(CXString("NETSERVER")), nullptr) << type;
        EXPECT_EQ(scene->getObject(CXString("NETCLIENT")), nullptr) << type;
        EXPECT_NE(scene->getObject(CXString("BLEAVE")), nullptr) << type;
        game.frames(3);
        game.run("LOG^SET(\"on\")");
        EXPECT_EQ(game.text("LOG"), "on");
    }
}

// Storing a game that runs from its binary form again writes its network objects back as they were read.
TEST_F(NetObjectsFromBinaryGameTest, StoringAgainKeepsTheNetworkObjects) {
    TestGame game;
    ASSERT_TRUE(startFromBinary(game, kServer, kClient, 2));
    const std::string before = readFile(sceneFile(game));
    ASSERT_TRUE(game.start("GAME", "-2bin"));
    // The same entries (the bindings of a head may come in another order).
    const std::string after = readFile(sceneFile(game));
    EXPECT_EQ(after.size(), before.size());
    for (const char* part : {"NETSERVER", "ONCOMMAND^JUMP", "NETCLIENT", "ONCOMMAND^WELCOME", "BLEAVE"})
        EXPECT_EQ(count(after, part), count(before, part)) << part;
    ASSERT_TRUE(game.start("GAME"));
    for (const char* name : {"NETSERVER", "NETCLIENT", "LOG", "SCORE"})
        EXPECT_NE(game.scene()->getObject(CXString(name)), nullptr) << name;
}

// Two games in one process: the server's game and the client's game, each with its network object from
// its scene file. Commands cross both ways and NETNOTIFY values travel without coming back.
TEST_F(NetObjectsFromBinaryGameTest, TwoGamesMeetOverLoopback) {
    TestGame host;
    ASSERT_TRUE(startFromBinary(host, kServer));
    host.run("NETSERVER^START()");
    const int port = serverPort(host);
    ASSERT_GT(port, 0);

    TestGame player;
    // The player's game ends first and releases the unit the two share; the host's lets go of it before.
    struct Release {
        TestGame& host;
        ~Release() {
            if (host.application() != nullptr) letGoOfTheSharedUnit(host.application());
        }
    } release{host};
    player.writeFile("game.ini", "[PLAYER]\nNAME=NORTH\n");
    ASSERT_TRUE(startFromBinary(player, kClient));
    CNetLimits::current().port = port;
    player.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    EXPECT_EQ(result(player, "NETCLIENT^ISCONNECTED()"), "TRUE");
    ASSERT_TRUE(framesUntil({&host, &player}, [&] {
        return host.text("LOG") == "NEW|" && player.text("LOG") == "CONNECTED|";
    })) << host.text("LOG") << " / " << player.text("LOG");
    EXPECT_EQ(result(host, "NETSERVER^GETLOGGEDPLAYERNAME()"), "NORTH");
    EXPECT_EQ(result(host, "NETSERVER^GETPLAYERSNO()"), "1");

    player.run("NETCLIENT^SENDCMD(\"JUMP\", \"3\", \"left\")");
    host.run("NETSERVER^SENDCMD(\"WELCOME\")");
    ASSERT_TRUE(framesUntil({&host, &player}, [&] {
        return host.text("LOG") == "NEW|JUMP3left|" && player.text("LOG") == "CONNECTED|WELCOME|";
    })) << host.text("LOG") << " / " << player.text("LOG");

    player.run("SCORE^SET(9)");
    ASSERT_TRUE(framesUntil({&host, &player}, [&] { return host.text("SCORE") == "9"; }));
    host.run("SCORE^SET(4)");
    ASSERT_TRUE(framesUntil({&host, &player}, [&] { return player.text("SCORE") == "4"; }));
    for (int i = 0; i < 10; ++i) {
        host.frame();
        player.frame();
    }
    EXPECT_EQ(host.text("SCORE"), "4");
    EXPECT_EQ(player.text("SCORE"), "4");
    EXPECT_EQ(host.text("LOG"), "NEW|JUMP3left|NET|");
    EXPECT_EQ(player.text("LOG"), "CONNECTED|WELCOME|NET|");
}

// A game may leave the scene that holds its running server from the server's own event: the server is
// finished with its scene and its players hear it go.
TEST_F(NetObjectsFromBinaryGameTest, LeavingTheSceneFromTheServersEventEndsTheServer) {
    TestGame game;
    ASSERT_TRUE(startFromBinary(game, kServer));
    game.run("NETSERVER^START()");
    const int port = serverPort(game);
    ASSERT_GT(port, 0);
    CNetworkClient far(nullptr, false, false);
    ASSERT_TRUE(far.connect(CXString("127.0.0.1"), port));
    ASSERT_TRUE(framesUntil({&game}, [&] { return game.text("LOG") == "NEW|"; }));

    far.send(new CNetCmdMessage(far.getHandle(), CXString("LEAVE"), nullptr));
    ASSERT_TRUE(framesUntil({&game}, [&] { return game.text("HERE") == "S2"; }));
    EXPECT_EQ(game.scene()->getObject(CXString("NETSERVER")), nullptr);
    EXPECT_TRUE(framesUntil({&game}, [&] { return !far.isConnected(); }, [&] { far.tick(); }));
}

// The same for a connected client: the server sees the player leave.
TEST_F(NetObjectsFromBinaryGameTest, LeavingTheSceneFromTheClientsEventEndsTheClient) {
    CNetworkServer far(nullptr, false);
    ASSERT_TRUE(far.start(0));
    CNetLimits::current().port = far.getPort();
    TestGame game;
    ASSERT_TRUE(startFromBinary(game, kClient));
    game.run("NETCLIENT^CONNECT(\"127.0.0.1\")");
    ASSERT_TRUE(framesUntil({&game}, [&] { return far.getPlayersNo() == 1 && game.text("LOG") == "CONNECTED|"; },
                            [&] { far.tick(); }));

    CXSocket* toClient = far.getPlayer(0)->getHandle();
    toClient->send(new CNetCmdMessage(toClient, CXString("LEAVE"), nullptr));
    ASSERT_TRUE(framesUntil({&game}, [&] { return game.text("HERE") == "S2"; }));
    EXPECT_EQ(game.scene()->getObject(CXString("NETCLIENT")), nullptr);
    EXPECT_TRUE(framesUntil({&game}, [&] { return far.getPlayersNo() == 0; }, [&] { far.tick(); }));
}

} // namespace tandrel::test
