// INTERNET in a running game against the loopback test server: downloads,
// their event in a later frame, progress, refused names and unpacking.

#include "net/CInternet.h"
#include "net/CWebSettings.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Internet.h"
#include "platform/HttpGet.h"
#include "platform/RegistryStore.h"
#include "script/CMC_Scene.h"
#include "script/CMC_Variable.h"
#include "tests/net/WebFixtures.h"
#include "tests/script/TestGame.h"
#include "tests/support/EngineLayout.h"
#include "tests/support/HttpFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace tandrel::test {
namespace {

namespace fs = std::filesystem;

// Runs scripts against a small game written to disk, whose scene holds an INTERNET object NET, a
// string LOG and an integer P. NET's event appends "D|" to LOG, so the length of LOG tells how
// many downloads were reported. The tests start a transfer by script, wait for it with join() or
// by running frames, then run further frames, because the event is delivered by a frame and not by
// the arrival of the data. Results are read back from LOG, from P and from the files below the
// current folder. The later fixture adds the engine's own files to the root, to check that
// downloads and unpacking leave them unchanged.
const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "GAME:TANDREL_VERSION=TW.1.0.0\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n";

class InternetGameTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests use net without
    // checking it for null.
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        CMC_InteractiveTypes::registerAll();
        // P starts at -1, a value no test expects, so a progress of 0 must really have been
        // written by the script.
        const std::string scene = "OBJECT=LOG\nLOG:TYPE=STRING\nOBJECT=P\nP:TYPE=INTEGER\nP:VALUE=-1\n"
                                  "OBJECT=NET\nNET:TYPE=INTERNET\n"
                                  "NET:ONDOWNLOADED={LOG^ADD(\"D|\");}\n";
        // Definition values hold no ':' or '/': the server comes from the registry's "Server".
        platform::RegistryStore(game.registryFolder()).setString(CWebSettings::WEB_KEY, "Server", server.base());
        game.writeDefinition("GAME", kDefinition);
        game.writeCnv("GAME", "GAME", "GAME", "OBJECT=GAME\n");
        game.writeCnv("GAME", "E1", "E1", "OBJECT=E1\n");
        game.writeCnv("GAME", "S1", "S1", scene);
        ASSERT_TRUE(game.start("GAME"));
        ASSERT_NE(game.scene(), nullptr);
        net = dynamic_cast<CMC_Internet*>(game.scene()->getObject(CXString("NET")));
        ASSERT_NE(net, nullptr);
        ASSERT_TRUE(net->getInternetIfc()->isConnected());
    }

    // The server's base without its scheme, as the scripts pass it. It only cuts seven characters,
    // so the base has to begin with that prefix; it ends in a slash, so paths are appended
    // directly.
    std::string host() const { return server.base().substr(std::string("http://").size()); }
    // The game's current folder, where "temp" lies.
    fs::path root() const { return fs::current_path(); }
    // Goes through the script: NET's progress is copied into P, and P's text is parsed. Runs no
    // frame, so it can be called between a download's arrival and its event.
    int progress() {
        game.run("P^SET(NET^GETPROGRESS())");
        return std::stoi(game.text("P"));
    }
    // Runs a frame before each check, since events are delivered only by frames; the short sleep
    // leaves time to the transfer. Returns false once the time is up, without a last check.
    bool framesUntil(const std::function<bool()>& done, int ms = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            game.frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Declared before the game, so it is destroyed after it and still answers while the game shuts
    // down.
    HttpFixture server;
    TestGame game;
    CMC_Internet* net = nullptr;
};

TEST_F(InternetGameTest, ADownloadFiresItsEventOnceInALaterFrame) {
    EXPECT_EQ(progress(), 0);
    game.run("NET^GET(\"" + host() + "file/\", \"2000\")");
    net->getInternetIfc()->join();
    // Arrived, but told only by the next frame, on the main thread.
    EXPECT_EQ(game.text("LOG"), "");
    EXPECT_EQ(progress(), 100);
    game.frame();
    EXPECT_EQ(game.text("LOG"), "D|");
    // Further frames would show an event that is fired twice.
    game.frames(5);
    EXPECT_EQ(game.text("LOG"), "D|");
    EXPECT_EQ(fs::file_size(root() / "temp" / "2000"), 2000u);

    // A response without a length: the progress stays 0.
    game.run("NET^GET(\"" + host() + "chunked/\", \"5000\")");
    net->getInternetIfc()->join();
    EXPECT_EQ(progress(), 0);
    game.frame();
    // LOG is not cleared between the steps: the second download adds its mark to the first.
    EXPECT_EQ(game.text("LOG"), "D|D|");

    // One argument: the request is made, nothing kept, no event.
    game.run("NET^GET(\"" + host() + "file/300\")");
    net->getInternetIfc()->join();
    game.frames(3);
    EXPECT_EQ(game.text("LOG"), "D|D|");
    // Without arguments nothing happens.
    game.run("NET^GET()");
    game.run("NET^EXTRACT()");
    game.frames(2);
    EXPECT_EQ(game.text("LOG"), "D|D|");
}

TEST_F(InternetGameTest, ProgressIsHalfWayAtHalfTheBytes) {
    // Unescaped, the path is pause/30000000/15000000/half/. The server holds the transfer after
    // 15000000 of 30000000 bytes, so the progress stands still at 15000000 * 100 / 30000000 = 50.
    game.run("NET^GET(\"" + host() + "pause&slash30000000&slash15000000&slashhalf&slash\", \"big\")");
    ASSERT_TRUE(framesUntil([&] { return net->getInternetIfc()->getDataBytes() == 15000000; }));
    EXPECT_EQ(progress(), 50);
    // A second, separate request lets the held transfer go on; its own response is dropped.
    platform::HttpGet get;
    class Drop : public platform::HttpGet::Sink {
        bool onStart(int64_t) override { return true; }
        bool onData(const char*, std::size_t) override { return true; }
    } drop;
    std::atomic<bool> go{true};
    get.run(server.base() + "release/half", "test", drop, go);
    ASSERT_TRUE(framesUntil([&] { return game.text("LOG") == "D|"; }));
    EXPECT_EQ(progress(), 100);
    EXPECT_EQ(fs::file_size(root() / "temp" / "big"), 30000000u);
}

TEST_F(InternetGameTest, FileNamesStayInsideTemp) {
    // Made beforehand, so that a temp folder created by the download code cannot change the count
    // of entries.
    fs::create_directories(root() / "temp");
    const auto before = std::distance(fs::recursive_directory_iterator(game.root().path()), {});
    // Unescaped this is ../../x; the next name tries the same with a backslash.
    game.run("NET^GET(\"" + host() + "file/\", \"..&slash..&slashx\")");
    game.run("NET^GET(\"" + host() + "file/\", \"..\\x\")");
    net->getInternetIfc()->join();
    game.frames(3);
    EXPECT_EQ(game.text("LOG"), "");
    EXPECT_FALSE(fs::exists(root() / "x"));
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(game.root().path()), {}), before);
    // "&slash" makes folders below temp; "&equals" makes "=".
    game.run("NET^GET(\"" + host() + "file/\", \"sub&slash12\")");
    net->getInternetIfc()->join();
    EXPECT_EQ(fs::file_size(root() / "temp" / "sub" / "12"), 12u);
    EXPECT_EQ(CMC_Internet::unescape(CXString("a&equalsb&slashc&equals&slash")).str(), "a=b/c=/");
    // Only whole escapes count: "&equals" becomes "=", and the pieces around it are not joined
    // into "&slash".
    EXPECT_EQ(CMC_Internet::unescape(CXString("&sla&equalssh")).str(), "&sla=sh");
}

// EXTRACT works within the script call: the files are checked without a join or a frame, and LOG
// stays empty.
TEST_F(InternetGameTest, ExtractUnpacksIntoItsDestinationEachTime) {
    ASSERT_TRUE(makeGameArchive({{"stuff/a.txt", "A"}, {"stuff/b/c.txt", "C"}}, root() / "temp" / "pack.qar"));
    game.run("NET^EXTRACT(\"pack.qar\", \"out\")");
    EXPECT_EQ(game.text("LOG"), "");
    ASSERT_TRUE(fs::exists(root() / "out" / "stuff" / "a.txt"));
    // With one file gone, the second call must write it again to pass.
    fs::remove(root() / "out" / "stuff" / "a.txt");
    game.run("NET^EXTRACT(\"pack.qar\", \"out\")");
    EXPECT_TRUE(fs::exists(root() / "out" / "stuff" / "a.txt"));
    EXPECT_TRUE(fs::exists(root() / "temp" / "pack.qar"));

    // An empty destination is the current folder.
    game.run("NET^EXTRACT(\"pack.qar\", \"\")");
    EXPECT_TRUE(fs::exists(root() / "stuff" / "b" / "c.txt"));

    // Refused destinations and archives, and a missing archive, change nothing.
    const auto before = std::distance(fs::recursive_directory_iterator(game.root().path()), {});
    game.run("NET^EXTRACT(\"pack.qar\", \"..\\x\")");
    // This path leads back to the existing archive in temp, yet it is refused for its "..".
    game.run("NET^EXTRACT(\"..\\temp\\pack.qar\", \"y\")");
    game.run("NET^EXTRACT(\"missing.qar\", \"z\")");
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(game.root().path()), {}), before);
}

// The games' root is the program's folder, with "modules" in it (the web edition's layout).
class InternetLayoutTest : public InternetGameTest {
protected:
    // Built after the base's members, so the game's root exists, and before SetUp starts the game.
    EngineLayout layout{game.root().path()};
};

TEST_F(InternetLayoutTest, ExtractNeverUnpacksAmongTheEngineFiles) {
    ASSERT_TRUE(makeGameArchive({{"stuff/evil.so", "evil"}}, root() / "temp" / "pack.qar"));
    fs::create_directory_symlink(layout.modules(), game.root().path() / "GAME" / "Dane" / "plug");
    const auto engine = layout.files();
    // "$" stands for the games' root. The cases are the folder itself, another letter case, a
    // subfolder, and a link inside the game's own folders that leads to the modules.
    for (const char* destination : {"$modules", "$MODULES", "$modules\\sub", "$GAME\\Dane\\plug"}) {
        SCOPED_TRACE(destination);
        game.run(std::string("NET^EXTRACT(\"pack.qar\", \"") + destination + "\")");
        EXPECT_EQ(layout.files(), engine);
    }
    // The game's folders take the archive as before.
    game.run("NET^EXTRACT(\"pack.qar\", \"$GAME\\Dane\\out\")");
    // The same archive unpacks here, so the refusals above were due to the destination.
    EXPECT_TRUE(fs::exists(game.root().path() / "GAME" / "Dane" / "out" / "stuff" / "evil.so"));
}

TEST_F(InternetLayoutTest, GetNeverDownloadsIntoTheModulesThroughALinkedTemp) {
    // The game's "temp" is a link to the modules folder.
    fs::create_directory_symlink(layout.modules(), root() / "temp");
    const auto engine = layout.files();
    game.run("NET^GET(\"" + host() + "file/\", \"12\")");
    game.run("NET^GET(\"" + host() + "file/\", \"moda.so\")");
    net->getInternetIfc()->join();
    game.frames(3);
    EXPECT_EQ(game.text("LOG"), "");
    EXPECT_EQ(layout.files(), engine);
    // A real "temp" takes the download.
    fs::remove(root() / "temp");
    // Removing temp dropped the link and not its target, so this download has to create a real
    // folder.
    game.run("NET^GET(\"" + host() + "file/\", \"12\")");
    net->getInternetIfc()->join();
    EXPECT_EQ(fs::file_size(root() / "temp" / "12"), 12u);
    EXPECT_EQ(layout.files(), engine);
}

} // namespace
} // namespace tandrel::test
