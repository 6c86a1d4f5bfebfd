/*
 * Runs the file sender and receiver against a real server on the loopback address, with raw peers
 * that write and read single frames. Messages arrive while the server ticks and go through a
 * router to the managers; the managers answer on the same connection and advance on ticks of their
 * own. A sender transfer is a response followed by data blocks, and a receiver transfer is a
 * request, one response and data until the size is covered. Tests therefore have to log a peer in
 * first, then tick, then read frames in order.
 */
#include "net/CFileReceiver_Entry.h"
#include "net/CFileReceiver_Listener.h"
#include "net/CFileReceiver_Manager.h"
#include "net/CFileSender_Entry.h"
#include "net/CFileSender_Manager.h"
#include "net/CNetFileMessages.h"
#include "net/CNetGameMessages.h"
#include "net/CNetListener.h"
#include "net/CNetPlayerInfo.h"
#include "net/CNetworkClient.h"
#include "net/CNetworkServer.h"
#include "platform/Clock.h"
#include "tests/net/NetTestPeers.h"
#include "tests/support/EngineLayout.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace nettest;
namespace fs = std::filesystem;

// Logs players in on their hello and routes file messages to the managers, as a user of them would.
struct Router : CNetListener {
    // A null pointer means that messages of that kind are ignored, so one router type serves both
    // the server's side and a client that only receives.
    CNetworkServer* server = nullptr;
    CFileSender_Manager* sender = nullptr;
    CFileReceiver_Manager* receiver = nullptr;
    void onMessage(CNetMessage* message) override {
        switch (message->getType()) {
            case CNetMessage::HELLO:
                if (server != nullptr) {
                    // The hello carries just a name, so the player is found by the connection it
                    // came on. The name has to be set before newPlayer() is called.
                    if (CNetPlayerInfo* player = server->findBySocket(message->getHandle())) {
                        player->setName(CXString(static_cast<CNetHelloMessage*>(message)->getName()));
                        server->newPlayer(player);
                    }
                }
                break;
            case CNetMessage::FILE_REQUEST:
                if (sender != nullptr) {
                    auto* request = static_cast<CNetFileRequestMessage*>(message);
                    sender->add_file(message->getHandle(), request->getId(), request->getFolder(),
                                     request->getSubFolder(), request->getFileName());
                }
                break;
            case CNetMessage::FILE_RESPONSE:
            case CNetMessage::FILE_DATA:
                // The whole message is passed on, because the receiver also needs the connection
                // it came on to decide whether it counts.
                if (receiver != nullptr) receiver->received(message);
                break;
            default: break;
        }
    }
};

// Returning true from the callback means the listener keeps the file and the receiver doesn't save
// it.
struct TakingListener : CFileReceiver_Listener {
    bool take = false;
    std::string contents;
    int calls = 0;
    bool onFileReceived(CFileReceiver_Entry* entry) override {
        ++calls;
        // Copied with an explicit length because the contents may hold zero bytes, and copied at
        // all because the tests look at it after the transfer has been removed.
        contents.assign(entry->getContents(), static_cast<std::size_t>(entry->getExpectedSize()));
        return take;
    }
};

// The requester's id comes first, then the sender's own id, then the size twice. A response whose
// two sizes differ ends the transfer.
Bytes response(int id, int senderId, int size, int expected) {
    return frame(CNetMessage::FILE_RESPONSE, ints({id, senderId, size, expected}));
}

// The length field is taken from the block, so it fits the bytes that follow. The sender's id is
// always 5, even for a transfer whose response gave another one.
Bytes data(int id, int offset, const std::string& block) {
    return frame(CNetMessage::FILE_DATA, ints({id, 5, 0, offset, static_cast<int>(block.size())}) + block);
}

// Every entry below the folder, with its contents for files.
std::set<std::string> listing(const fs::path& folder) {
    // A set, so that two listings compare equal whatever order the folder is read in. A file's
    // line carries its size. Links are listed by name and not followed.
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string line = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && !entry.is_symlink()) line += " " + std::to_string(entry.file_size());
        out.insert(line);
    }
    return out;
}

class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        CNetLimits::current().bindAddress = "127.0.0.1";
        game = tmp.makeFolder("game");
        // A neighbour of the game's folder: names that escape with ".." or through a link end up
        // here, where a listing of the whole temporary folder shows them.
        outside = tmp.makeFolder("outside");
        // File names are resolved from the current folder, so this makes "game" the root for both
        // managers.
        folder = std::make_unique<tandrel::test::CurrentFolderGuard>(game);
        router.server = &server;
        router.sender = &sender;
        router.receiver = &receiver;
        server.addNotifier(&router);
        // Port 0 lets the system pick a free port, which the peers then ask for with getPort().
        ASSERT_TRUE(server.start(0));
    }
    // A raw peer logged in under the name; its connection's socket on the server.
    CXSocket* login(RawPeer& raw, const std::string& name) {
        raw.send(textFrame(CNetMessage::HELLO, name));
        CNetPlayerInfo* player = nullptr;
        // Waits for the login and not just for the connection, as the player is known by name only
        // after its hello was handled. The result is null when that never happens, which callers
        // check.
        tickUntil([&] { server.tick(); }, [&] {
            player = server.find(CXString(name.c_str()));
            return player != nullptr && player->isLoggedIn();
        });
        return player != nullptr ? player->getHandle() : nullptr;
    }
    // The next frame the raw peer gets within the time (empty when none; by default half a minute, a guard).
    Bytes nextFrame(RawPeer& raw, FrameCutter& cutter, int ms = 30000) {
        // The cutter keeps bytes of a frame that has not fully arrived, so one peer's reads have
        // to go through the same cutter from call to call. Nothing ticks the server here.
        Bytes got;
        tickUntil([&] { cutter.push(raw.read(5)); got = cutter.next(); }, [&] { return !got.empty(); }, ms);
        return got;
    }
    // Sends frames from the raw peer and ticks the server until they have been delivered.
    void deliver(RawPeer& raw, const std::vector<Bytes>& frames) {
        for (const Bytes& f : frames) raw.send(f);
        // A ping answered means everything sent before it has been delivered.
        Bytes ping = frame(CNetMessage::PING, std::string(1016, '\0'));
        // One connection keeps its order, so the ping is handled after the frames sent before it.
        // That says nothing about frames from other peers.
        raw.send(ping);
        FrameCutter cutter;
        Bytes answer;
        tickUntil([&] {
            server.tick();
            cutter.push(raw.read(2));
            // One read may bring several frames, so the cutter is emptied each time. A test that
            // wants to see a request has to read it before it calls this method.
            for (Bytes f = cutter.next(); !f.empty() && answer.empty(); f = cutter.next())
                if (FrameCutter::u32(f, 0) == CNetMessage::PING) answer = f;  // other frames are dropped
        }, [&] { return !answer.empty(); });
        // The answer is as long as the ping: 1016 bytes of body and 8 of frame head.
        ASSERT_EQ(answer.size(), 1024u);
    }

    LimitsGuard limits;
    // The folder outlives the guard declared below it, so the process has left "game" by the time
    // the folder is removed.
    tandrel::test::TempDir tmp;
    fs::path game, outside;
    std::unique_ptr<tandrel::test::CurrentFolderGuard> folder;
    CNetworkServer server{nullptr, false};
    CFileSender_Manager sender;
    CFileReceiver_Manager receiver;
    Router router;
};

} // namespace

TEST_F(FileTransferTest, SenderSendsResponseThenBlocksOnePerTick) {
    struct Case {
        int size;
        // 25000 bytes go out as 10240 + 10240 + 4520. Exactly 10240 make one block, with no empty
        // one after it, and an empty file makes none.
        std::vector<std::pair<int, int>> blocks;  // offset, length
    };
    for (const Case& c : {Case{25000, {{0, 10240}, {10240, 10240}, {20480, 4520}}}, Case{10240, {{0, 10240}}},
                          Case{0, {}}}) {
        SCOPED_TRACE(c.size);
        std::string contents(static_cast<std::size_t>(c.size), '\0');
        for (int i = 0; i < c.size; ++i) contents[static_cast<std::size_t>(i)] = static_cast<char>(i * 7);
        tmp.write("game/data.bin", contents);
        RawPeer raw(server.getPort());
        // Each round needs a name of its own, because login() finds the player by name and an
        // earlier round's peer may still be listed.
        CXSocket* socket = login(raw, "R" + std::to_string(c.size));
        ASSERT_NE(socket, nullptr);
        // The counter is static and moved on by other tests as well, so the expected id is worked
        // out from its present value.
        const int before = CFileSender_Manager::unique_id;
        // After the two numbers come folder, sub-folder and file name, each closed by a zero. With
        // two empty strings that is 1 + 1 + 9 = 11 bytes, and the explicit length is needed
        // because the text contains zeros.
        raw.send(frame(CNetMessage::FILE_REQUEST, ints({77, -1}) + std::string("\0\0data.bin\0", 11)));
        // The router adds the transfer during a server tick. Nothing is sent before the sender's
        // own first tick.
        ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return sender.getCount() == 1; }));
        const int id = before + 1;
        ASSERT_NE(sender.find(id), nullptr);  // ids rise by one for every transfer of the process
        EXPECT_EQ(sender.find(id)->getSocket(), socket);
        FrameCutter cutter;

        sender.tick();
        EXPECT_EQ(nextFrame(raw, cutter), response(77, id, c.size, c.size));
        for (auto [offset, length] : c.blocks) {
            sender.tick();
            EXPECT_EQ(nextFrame(raw, cutter), frame(CNetMessage::FILE_DATA, ints({77, id, 0, offset, length}) +
                                                                               contents.substr(offset, length)));
        }
        // Sending the last block doesn't end the entry; that takes one more tick.
        EXPECT_EQ(sender.getCount(), 1);
        sender.tick();  // nothing left: removed
        EXPECT_EQ(sender.getCount(), 0);
        // A short wait is used where silence is expected, since it always runs to its end.
        EXPECT_TRUE(nextFrame(raw, cutter, 100).empty());
    }
}

TEST_F(FileTransferTest, SenderAnswersMinusOneForFilesItMustNotSend) {
    // The limit itself is still allowed: "ok.bin" has 1000 bytes and can be sent, "big.bin" with
    // 1001 can't.
    CNetLimits::current().maxFileSize = 1000;
    tmp.write("outside/secret", "secret");
    tmp.write("game/big.bin", std::string(1001, 'b'));
    tmp.write("game/ok.bin", std::string(1000, 'k'));
    fs::create_directory_symlink(outside, game / "link");
    RawPeer raw(server.getPort());
    CXSocket* socket = login(raw, "R");
    ASSERT_NE(socket, nullptr);
    FrameCutter cutter;
    // "ok.bin" does exist, so "$ok.bin", "&ok.bin" and "C:ok.bin" are refused for their first
    // characters and not because a file is missing.
    for (const char* name : {"..\\outside\\secret", "../outside/secret", "\\etc\\hostname", "/etc/hostname", "C:ok.bin",
                             "C:\\etc\\hostname", "$ok.bin", "&ok.bin", "", "link\\secret", "link/secret", "missing.bin",
                             "big.bin"}) {
        SCOPED_TRACE(name);
        // A refused file still gets an id and an entry. The refusal goes out on the next tick as a
        // response of size -1, and the tick after that removes the entry.
        int id = sender.add_file(socket, 9, CXString(), CXString(), CXString(name));
        ASSERT_GT(id, 0);
        sender.tick();
        EXPECT_EQ(nextFrame(raw, cutter), response(9, id, -1, -1));
        sender.tick();
        EXPECT_EQ(sender.getCount(), 0);
    }
    EXPECT_TRUE(nextFrame(raw, cutter, 100).empty());  // no data for any of them

    // At most sixteen transfers at once: the seventeenth is answered -1 at once and not held.
    for (int i = 0; i < 16; ++i) ASSERT_GT(sender.add_file(socket, 100 + i, CXString(), CXString(), CXString("ok.bin")), 0);
    // This return value of -1 means no transfer was made, unlike the ids given above for files
    // that are refused later.
    EXPECT_EQ(sender.add_file(socket, 200, CXString(), CXString(), CXString("ok.bin")), -1);
    EXPECT_EQ(sender.getCount(), 16);
    // The sender hasn't ticked since the sixteen were added, so the first frame to arrive is the
    // refusal, sent from within add_file().
    EXPECT_EQ(nextFrame(raw, cutter), response(200, -1, -1, -1));
    // Drops every transfer of the connection in one go, started or not.
    sender.remove_socket(socket);
    EXPECT_EQ(sender.getCount(), 0);
}

TEST_F(FileTransferTest, ClientFetchesAFileFromTheServer) {
    std::string contents;
    for (int i = 0; i < 25000; ++i) contents.push_back(static_cast<char>(i % 251));
    tmp.write("game/source.bin", contents);
    CNetworkClient client(nullptr, false, false);
    TakingListener listener;
    CFileReceiver_Manager fetcher(&listener);
    Router clientRouter;
    // Only the receiver is set, so this router ignores requests and hellos.
    clientRouter.receiver = &fetcher;
    client.addNotifier(&clientRouter);
    ASSERT_TRUE(client.connect(CXString("127.0.0.1"), server.getPort()));
    // The file is requested only once the server has taken the login.
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 1 && server.getPlayer(0)->isLoggedIn(); }));

    for (bool take : {false, true}) {
        listener.take = take;
        const int before = CFileReceiver_Manager::unique_id;
        // The folders say where the receiver saves. The server's copy lies directly in "game",
        // with no "in" or "sub/deeper" above it.
        int id = fetcher.add_file(client.getHandle(), CXString(take ? "kept" : "in"), CXString("sub/deeper"),
                                  CXString("source.bin"));
        EXPECT_EQ(id, before + 1);
        // All four have to tick: the server hands the request to the sender, the sender puts out
        // one block per tick, the client takes the blocks in, and the receiver looks after its own
        // list.
        ASSERT_TRUE(tickUntil([&] { server.tick(); sender.tick(); client.tick(); fetcher.tick(); },
                              [&] { return fetcher.getCount() == 0 && sender.getCount() == 0; }));
        EXPECT_EQ(listener.contents, contents);
    }
    EXPECT_EQ(listener.calls, 2);
    // Comes from the first round, when the listener didn't take the file; the missing folders were
    // made on the way.
    EXPECT_EQ(tmp.read("game/in/sub/deeper/source.bin"), contents);
    EXPECT_FALSE(fs::exists(game / "kept"));  // the listener took it: not saved
}

TEST_F(FileTransferTest, ReceiverAppliesOnlyWhatFitsTheRules) {
    CNetLimits::current().maxFileSize = 100;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing. They get the id as an argument
        // because it is known only after add_file().
        std::vector<Bytes> (*frames)(int id);
        // "" is not the same as null: an empty file is written, while null means the folders stay
        // as they were.
        const char* saved;  // the file's contents, or null when nothing is written
        bool held;          // whether the transfer is still waiting
    };
    // Only bytes that are new count towards the size, while later data replaces earlier. In "any
    // order", "def" counts 3, "CD" at 2 adds just 1 and overwrites the d, and "ab" adds 2: six in
    // all, "abCDef". The same block twice stays at 3 of 6 and goes on waiting. A block has to fit
    // whole: 3 bytes at offset 1 would end at 4, past a size of 3. A second response is ignored,
    // otherwise "ab" would complete a file of 2 bytes.
    const Case cases[] = {
        {"in order", [](int id) { return std::vector<Bytes>{response(id, 5, 6, 6), data(id, 0, "abc"), data(id, 3, "def")}; }, "abcdef", false},
        {"any order, overlaps once", [](int id) { return std::vector<Bytes>{response(id, 5, 6, 6), data(id, 3, "def"), data(id, 2, "CD"), data(id, 0, "ab")}; }, "abCDef", false},
        {"a block twice is no file", [](int id) { return std::vector<Bytes>{response(id, 5, 6, 6), data(id, 0, "abc"), data(id, 0, "abc")}; }, nullptr, true},
        {"empty file", [](int id) { return std::vector<Bytes>{response(id, 5, 0, 0)}; }, "", false},
        {"negative size ends it", [](int id) { return std::vector<Bytes>{response(id, 5, -1, -1), data(id, 0, "abc")}; }, nullptr, false},
        {"sizes differ", [](int id) { return std::vector<Bytes>{response(id, 5, 3, 2), data(id, 0, "ab")}; }, nullptr, false},
        {"above the file limit", [](int id) { return std::vector<Bytes>{response(id, 5, 101, 101)}; }, nullptr, false},
        {"largest file", [](int id) { return std::vector<Bytes>{response(id, 5, 100, 100), data(id, 0, std::string(100, 'z'))}; }, "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", false},
        {"data before the response", [](int id) { return std::vector<Bytes>{data(id, 0, "abc"), response(id, 5, 3, 3)}; }, nullptr, true},
        {"data outside the size", [](int id) { return std::vector<Bytes>{response(id, 5, 3, 3), data(id, 1, "abc"), data(id, -1, "ab"), data(id, 3, "x")}; }, nullptr, true},
        {"one response only", [](int id) { return std::vector<Bytes>{response(id, 5, 3, 3), response(id, 5, 2, 2), data(id, 0, "ab"), data(id, 2, "c")}; }, "abc", false},
        {"another transfer's id", [](int id) { return std::vector<Bytes>{response(id + 1000, 5, 1, 1), data(id + 1000, 0, "a")}; }, nullptr, true},
    };
    RawPeer raw(server.getPort());
    CXSocket* socket = login(raw, "R");
    ASSERT_NE(socket, nullptr);
    FrameCutter cutter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the file saved by an earlier case could pass for this one's.
        fs::remove_all(game / "got");
        const auto before = listing(tmp.path());
        int id = receiver.add_file(socket, CXString("got"), CXString(), CXString("file.bin"));
        // Read before deliver(), which would throw the request away while it looks for its ping.
        Bytes request = nextFrame(raw, cutter);
        // "got" with its zero is 4 bytes, the empty sub-folder 1 and "file.bin" with its zero 9:
        // 14 in all.
        EXPECT_EQ(request, frame(CNetMessage::FILE_REQUEST, ints({id, -1}) + std::string("got\0\0file.bin\0", 14)));
        deliver(raw, c.frames(id));
        EXPECT_EQ(receiver.find(id) != nullptr, c.held);
        if (c.saved != nullptr) {
            EXPECT_EQ(tmp.read("game/got/file.bin"), c.saved);
        } else {
            EXPECT_EQ(listing(tmp.path()), before);  // nothing written
        }
        // Clears the transfers that are still waiting. For a finished one the id is no longer
        // known and the call has nothing to do.
        receiver.remove_file(id);
    }
}

TEST_F(FileTransferTest, ResponseAndDataCountOnlyOnTheRequestsConnection) {
    RawPeer raw(server.getPort()), other(server.getPort());
    CXSocket* socket = login(raw, "R");
    ASSERT_NE(login(other, "O"), nullptr);
    int id = receiver.add_file(socket, CXString(), CXString(), CXString("one.bin"));
    // The id is right but the connection isn't, so neither frame may count.
    deliver(other, {response(id, 5, 1, 1), data(id, 0, "x")});
    ASSERT_NE(receiver.find(id), nullptr);
    // -1 is the value before any response was accepted.
    EXPECT_EQ(receiver.find(id)->getSenderId(), -1);
    // The response gives 6 while the data frames carry 5. The file is still completed below, so
    // data is matched by connection and the requester's id and not by the sender's.
    deliver(raw, {response(id, 6, 1, 1)});
    // Now the transfer is open for data, and the other peer still can't feed it.
    deliver(other, {data(id, 0, "x")});
    EXPECT_EQ(receiver.find(id)->getReceived(), 0);
    deliver(raw, {data(id, 0, "y")});
    EXPECT_EQ(receiver.find(id), nullptr);
    EXPECT_EQ(tmp.read("game/one.bin"), "y");  // empty folder and sub-folder: the current folder
}

TEST_F(FileTransferTest, UnsafeNamesWriteNothing) {
    fs::create_directory_symlink(outside, game / "link");
    tmp.makeFolder("game/real");
    // Puts the link one level down, so that a check of the first folder alone would not find it.
    fs::create_directory_symlink(outside, game / "real" / "inner");
    struct Names {
        const char *folder, *subFolder, *file;
    };
    // Each of the three parts is tried with the same kinds of name: climbing up, absolute, with a
    // drive, starting with "$" or "&", and through a link. The rest have no file name at the end.
    const Names cases[] = {
        {"..", "", "x"}, {"..\\outside", "", "x"}, {"", "../outside", "x"}, {"", "", "..\\outside\\x"},
        {"a\\..\\..", "", "x"}, {"\\tmp", "", "x"}, {"/tmp", "", "x"}, {"", "", "/tmp/x"}, {"C:", "", "x"},
        {"", "C:\\tmp", "x"}, {"", "", "C:x"}, {"$", "", "x"}, {"&dane", "", "x"}, {"", "$x", "x"}, {"", "", "&x"},
        {"", "", ""}, {"a", "", ""}, {"", "", "a\\"}, {"link", "", "x"}, {"", "link", "x"}, {"", "", "link\\x"},
        {"real", "inner", "x"}, {"real\\inner", "", "x"},
    };
    RawPeer raw(server.getPort());
    CXSocket* socket = login(raw, "R");
    ASSERT_NE(socket, nullptr);
    for (const Names& n : cases) {
        SCOPED_TRACE(std::string(n.folder) + "|" + n.subFolder + "|" + n.file);
        // Covers "game" and "outside" together, so a file or folder made in either place changes
        // the listing.
        const auto before = listing(tmp.path());
        int id = receiver.add_file(socket, CXString(n.folder), CXString(n.subFolder), CXString(n.file));
        deliver(raw, {response(id, 5, 1, 1), data(id, 0, "x")});
        // The name isn't checked when the transfer is added. It runs to its end like any other,
        // and the save is where it stops.
        EXPECT_EQ(receiver.find(id), nullptr);  // complete, refused at saving
        EXPECT_EQ(listing(tmp.path()), before);
    }
}

TEST_F(FileTransferTest, NothingReceivedLandsAmongTheEngineFiles) {
    // The current folder is the program's, with "modules" in it (the web edition's layout).
    tandrel::test::EngineLayout layout(game);
    struct Names {
        const char *folder, *subFolder, *file;
    };
    // The spellings "MODULES" and "Modules" show that the folder is recognised whatever the case
    // of its letters.
    const Names cases[] = {
        {"modules", "", "evil.so"}, {"", "MODULES", "moda.so"}, {"", "", "Modules\\sub\\x.so"},
        {"", "", "tandrel"},        {"", "", "libTandrelWEB.so"}, {"", "", "copy.exe"}, {"", "", "libevil.so"},
    };
    RawPeer raw(server.getPort());
    CXSocket* socket = login(raw, "R");
    ASSERT_NE(socket, nullptr);
    // Taken once before the loop, so a change made by any of the cases would also show in those
    // after it.
    const auto engine = layout.files();
    for (const Names& n : cases) {
        SCOPED_TRACE(std::string(n.folder) + "|" + n.subFolder + "|" + n.file);
        int id = receiver.add_file(socket, CXString(n.folder), CXString(n.subFolder), CXString(n.file));
        deliver(raw, {response(id, 5, 1, 1), data(id, 0, "x")});
        EXPECT_EQ(receiver.find(id), nullptr);  // complete, refused at saving
        EXPECT_EQ(layout.files(), engine);
        // The refusal comes before any folder is made on the way to the file.
        EXPECT_FALSE(fs::exists(layout.modules() / "sub"));
    }
    // The games' folders beside them take files as before.
    int id = receiver.add_file(socket, CXString("GAME"), CXString("Dane"), CXString("got.bin"));
    deliver(raw, {response(id, 5, 1, 1), data(id, 0, "y")});
    // Shows that the rule is about the engine's own names and not about the current folder as a
    // whole.
    EXPECT_EQ(tmp.read("game/GAME/Dane/got.bin"), "y");
}

TEST_F(FileTransferTest, StalledTransfersAreDropped) {
    CNetLimits::current().fileStallMs = 1000;
    // Time in this test moves only by advance(), so the idle times below are exact.
    platform::FakeClock clock(5000);
    RawPeer raw(server.getPort());
    CXSocket* socket = login(raw, "R");
    ASSERT_NE(socket, nullptr);
    int quiet = receiver.add_file(socket, CXString(), CXString(), CXString("quiet.bin"));
    int slow = receiver.add_file(socket, CXString(), CXString(), CXString("slow.bin"));
    clock.advance(800);
    // At 5800 the response counts as progress for the slow transfer. The quiet one has had nothing
    // since 5000.
    deliver(raw, {response(slow, 5, 4, 4)});
    clock.advance(800);
    deliver(raw, {data(slow, 0, "ab"), data(slow, 0, "")});
    // At 6600 the quiet transfer has been idle for 1600 ms, over the limit of 1000. The slow one
    // has just received two of its four bytes.
    receiver.tick();
    EXPECT_EQ(receiver.find(quiet), nullptr);  // 1600 ms without anything
    ASSERT_NE(receiver.find(slow), nullptr);
    clock.advance(900);
    deliver(raw, {data(slow, 9, "zz")});  // outside the size: no progress
    clock.advance(200);
    // At 7700 the last progress was 1100 ms ago. Had the block sent at 7500 counted, it would be
    // only 200 and the transfer would stay.
    receiver.tick();
    EXPECT_EQ(receiver.find(slow), nullptr);
    EXPECT_FALSE(fs::exists(game / "slow.bin"));
    // No transfer of this connection is left by now, and the call has to put up with that.
    receiver.remove_socket(socket);
}
