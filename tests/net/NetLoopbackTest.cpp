/*
 * Runs a real server and real clients against each other over loopback TCP and checks what
 * listeners hear, which players the server holds and which connections end. The fixture starts a
 * server for each test and attaches a recorder that also acts as the application: it names and
 * admits a player on hello and removes it on leaving. Tests pump tick() through tickUntil until an
 * expected event or state appears, because socket traffic arrives at its own pace. Peers that must
 * send exact or malformed bytes use RawPeer with hand-built frames instead of CNetworkClient.
 */
#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CNetListener.h"
#include "net/CNetPlayerInfo.h"
#include "net/CNetworkClient.h"
#include "net/CNetworkServer.h"
#include "net/CXSocket.h"
#include "tests/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nettest;

// Tests compare these strings whole or by prefix, so a change of wording here changes what they
// find. Recorders on the client side leave server null and therefore only record.
struct Recorder : CNetListener {
    std::vector<std::string> events;
    CNetworkServer* server = nullptr;
    void onMessage(CNetMessage* message) override {
        int kind = message->getType();
        std::string sender = message->getSenderName().c_str();
        if (kind == CNetMessage::TEXT) {
            events.push_back("text " + std::string(static_cast<CNetTextMessage*>(message)->getText()) + " from " + sender);
        } else {
            events.push_back("kind " + std::to_string(kind) + " from " + sender);
        }
        if (server != nullptr && kind == CNetMessage::HELLO) {
            CNetPlayerInfo* player = server->findBySocket(message->getHandle());
            if (player) {
                // The name is set before newPlayer, so the "new" event already carries it, as in
                // "new NORTH".
                player->setName(CXString(static_cast<CNetHelloMessage*>(message)->getName()));
                server->newPlayer(player);
            }
        }
        // The socket is the lookup key, and a null result means there is no player left to remove.
        if (server != nullptr && kind == CNetMessage::LEAVING) {
            CNetPlayerInfo* player = server->findBySocket(message->getHandle());
            if (player) server->removePlayer(player);
        }
    }
    void onConnected(const CXString& host) override { events.push_back(std::string("connected ") + host.c_str()); }
    void onConnectionClosed() override { events.push_back("closed"); }
    void onNewPlayer(CNetPlayerInfo* player) override { events.push_back(std::string("new ") + player->getName().c_str()); }
    void onDestroyPlayer(CNetPlayerInfo* player) override {
        events.push_back(std::string("destroy ") + player->getName().c_str());
    }
};

class NetLoopbackTest : public ::testing::Test {
protected:
    // The bind address is set before start because a server keeps the limits it was started with.
    // Port 0 lets the system pick a free port, so the number is known only afterwards. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        CNetLimits::current().bindAddress = "127.0.0.1";
        server.addNotifier(&serverEvents);
        serverEvents.server = &server;
        ASSERT_TRUE(server.start(0));
        port = server.getPort();
        ASSERT_GT(port, 0);
    }
    bool has(const Recorder& r, const std::string& event) {
        for (const auto& e : r.events)
            if (e == event) return true;
        return false;
    }
    // Declared first, so it is constructed before the server and destroyed after it. The limits
    // are shared state that several tests change.
    LimitsGuard limits;
    CNetworkServer server{nullptr, false};
    Recorder serverEvents;
    int port = 0;
};

} // namespace

TEST_F(NetLoopbackTest, ClientLogsInTalksAndLeaves) {
    CNetworkClient client(nullptr, true, false);
    Recorder clientEvents;
    client.addNotifier(&clientEvents);
    ASSERT_TRUE(client.connect(CXString("127.0.0.1"), port));
    EXPECT_TRUE(client.connect(CXString("127.0.0.1"), port));  // no second hello
    std::string host = CXSocket::getHostName().c_str();
    // Waiting for the "new" event proves the hello was handled. The test gave the client no name,
    // so the player appears under the machine's host name.
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return has(serverEvents, "new " + host); }));
    client.tick();
    EXPECT_EQ(clientEvents.events.front(), "connected 127.0.0.1");
    client.send(new CNetTextMessage(client.getHandle(), CXString("hi")));
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return has(serverEvents, "text hi from " + host); }));
    EXPECT_EQ(server.find(CXString(host.c_str()))->getName(), CXString(host.c_str()));

    server.send(CXString(host.c_str()), new CNetTextMessage(nullptr, CXString("x")));  // null socket: not sent
    CNetPlayerInfo* player = server.getPlayer(0);
    // Sends through the player's own socket. The client then reports the text under the address it
    // connected to, not under a player name.
    player->getHandle()->send(new CNetTextMessage(player->getHandle(), CXString("back")));
    ASSERT_TRUE(tickUntil([&] { client.tick(); }, [&] { return has(clientEvents, "text back from 127.0.0.1"); }));

    int hellos = 0;
    // rfind with position 0 matches only at the start, so this is a prefix test, and each match
    // adds 1. Kind 7 is the hello; a count of 1 shows that the repeated connect sent nothing new.
    for (const auto& e : serverEvents.events) hellos += e.rfind("kind 7", 0) == 0;
    EXPECT_EQ(hellos, 1);
    client.disconnect(true);
    EXPECT_FALSE(client.isConnected());
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 0; }));
    int destroys = 0;
    for (const auto& e : serverEvents.events) destroys += e.rfind("destroy", 0) == 0;
    EXPECT_EQ(destroys, 1);  // notice plus close: one leaving
}

TEST_F(NetLoopbackTest, RawPeerPingAndDisconnectBytes) {
    RawPeer raw(port);
    ASSERT_TRUE(raw.connected());
    // The peer has sent nothing yet, but it already counts as a player and goes by its IP address
    // until a hello renames it.
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 1; }));
    EXPECT_STREQ(server.getPlayer(0)->getName().c_str(), "127.0.0.1");
    EXPECT_NE(server.find(CXString("127.0.0.1")), nullptr);
    // 8 header bytes and 1016 payload bytes make the 1024 of a ping. Offset 8 is the low byte of
    // the time, which must come back as 42; offset 12 is the response flag, 0 here and 1 in the
    // answer.
    Bytes ping = frame(6, std::string(1016, '\0'));
    ping[8] = 42;
    raw.send(ping);
    server.tick();
    Bytes answer;
    // TCP may deliver the answer in pieces, so each round ticks the server and appends whatever
    // has arrived.
    ASSERT_TRUE(tickUntil([&] { server.tick(); auto got = raw.read(5); answer.insert(answer.end(), got.begin(), got.end()); },
                          [&] { return answer.size() >= 1024; }));
    ASSERT_EQ(answer.size(), 1024u);
    EXPECT_EQ(answer[8], 42);
    EXPECT_EQ(answer[12], 1);
    // Before the hello only leaving notices, pings and hellos are delivered.
    raw.send(textFrame(5, "early"));
    raw.send(textFrame(7, "NORTH"));
    raw.send(textFrame(5, "late"));
    // One connection keeps its order, so once "late" is seen, "early" would already be in the list
    // had it been delivered. That makes the negative check below meaningful.
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return has(serverEvents, "text late from NORTH"); }));
    EXPECT_FALSE(has(serverEvents, "text early from 127.0.0.1"));
    EXPECT_EQ(server.find(CXString("127.0.0.1")), nullptr);
    server.stop(true);
    bool closed = false;
    Bytes bye = raw.read(30000, &closed);
    // Exact equality shows that the 8-byte leaving notice is all that the peer still receives
    // before the close.
    EXPECT_EQ(bye, frame(4, ""));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(server.isStarted());
    EXPECT_FALSE(has(serverEvents, "destroy NORTH"));  // stop fires no leaving
}

TEST_F(NetLoopbackTest, ClosesAreSeenAtTick) {
    {
        RawPeer silent(port);
        // The connection must be seen first; otherwise the wait for zero players below would
        // succeed before the peer was ever accepted. Leaving the block destroys the peer and
        // closes its socket.
        ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 1; }));
    }
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 0; }));
    EXPECT_TRUE(serverEvents.events.empty());  // never logged in: leaves silently
    {
        RawPeer player(port);
        player.send(textFrame(7, "EAST"));
        ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return has(serverEvents, "new EAST"); }));
    }
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 0; }));
    // EAST sent no leaving notice, yet a plain close after login still ends in a destroy event.
    EXPECT_TRUE(has(serverEvents, "destroy EAST"));

    // The client hears that its server went.
    CNetworkClient client(nullptr, false, false);
    Recorder clientEvents;
    client.addNotifier(&clientEvents);
    ASSERT_TRUE(client.connect(CXString("127.0.0.1"), port));
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 1; }));
    server.stop(true);
    ASSERT_TRUE(tickUntil([&] { client.tick(); }, [&] { return !client.isConnected(); }));
    // The close is the last event, so the notice checked next was recorded before it.
    EXPECT_EQ(clientEvents.events.back(), "closed");
    EXPECT_TRUE(has(clientEvents, "kind 4 from 127.0.0.1"));
}

TEST_F(NetLoopbackTest, PortInUseLeavesServerStopped) {
    CNetworkServer second(nullptr, false);
    EXPECT_FALSE(second.start(port));
    EXPECT_FALSE(second.isStarted());
    CNetworkClient client(nullptr, false, false);
    EXPECT_FALSE(client.connect(CXString("127.0.0.1"), 1));  // refused
    // Replacing the lookup keeps the test away from real name resolution. A lookup that finds no
    // address makes connect fail.
    CXSocket::setNameLookup([](const CXString&) { return CXString(); });
    EXPECT_FALSE(client.connect(CXString("nowhere"), port));
    CXSocket::setNameLookup([](const CXString&) { return CXString("127.0.0.1"); });
    EXPECT_TRUE(client.connect(CXString("somewhere"), port));
    // The client keeps the name it was asked for, not the address that the lookup returned.
    EXPECT_STREQ(client.getHostName().c_str(), "somewhere");
    // The lookup is static and would otherwise stay in place for later tests.
    CXSocket::setNameLookup(nullptr);
}

TEST_F(NetLoopbackTest, HostilePeersLoseOnlyTheirConnection) {
    CNetLimits::current().partialMs = 300;
    CNetLimits::current().helloMs = 600;
    server.stop(false);  // its connections keep the limits it was started with
    ASSERT_TRUE(server.start(0));
    port = server.getPort();
    CNetworkClient good(nullptr, false, false);
    Recorder goodEvents;
    ASSERT_TRUE(good.connect(CXString("127.0.0.1"), port));
    // The count alone is not enough, since a connection counts before its hello. Login must be
    // complete so that the 600 ms hello limit cannot end this client.
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return server.getPlayersNo() == 1 && server.getPlayer(0)->isLoggedIn(); }));

    std::vector<Bytes> attacks;
    // Read as a header, the first four characters are the kind and "/ HT" is the length:
    // 0x5448202F, about 1.4 billion bytes.
    attacks.push_back(Bytes{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '0', '\r', '\n'});
    for (uint32_t length : {3u, 0u, 0xFFFFFFFFu}) {
        Bytes b = frame(5, "");
        // Overwrites the length field at offsets 4 to 7, low byte first. Lengths 3 and 0 are
        // smaller than the 8-byte header, and 0xFFFFFFFF is far too large.
        for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(length >> (8 * i));
        attacks.push_back(b);
    }
    attacks.push_back(frame(5, "no zero"));
    for (const Bytes& attack : attacks) {
        RawPeer bad(port);
        bad.send(attack);
        // Nothing ticks the server in this loop, so the close comes from its I/O thread. The 30
        // seconds are only a ceiling.
        EXPECT_TRUE(bad.closedWithin(30000));
    }
    {
        RawPeer truncated(port);  // half a message, then silence
        Bytes t = textFrame(7, "SLOW");
        // The header promises 13 bytes (8, four letters and a zero), but only 10 are sent, so the
        // message never completes.
        t.resize(10);
        truncated.send(t);
        EXPECT_TRUE(truncated.closedWithin(30000));
    }
    {
        RawPeer mute(port);  // no hello at all
        EXPECT_TRUE(mute.closedWithin(30000));
    }
    // The good client is still there and heard.
    good.send(new CNetTextMessage(good.getHandle(), CXString("still here")));
    std::string host = CXSocket::getHostName().c_str();
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return has(serverEvents, "text still here from " + host); }));
    EXPECT_EQ(server.getPlayersNo(), 1);
}

TEST_F(NetLoopbackTest, LimitsChangeOnlyWhatIsMadeAfter) {
    // A server's connections keep the limits it started with, even those accepted after a change (the I/O
    // thread reads only the copies); a server started after the change keeps the new ones.
    CNetLimits::current().maxMessage = 100;
    // 8 + 200 + 1 = 209 bytes, above the new limit of 100. The 12-byte hello for NEW stays below
    // it, so only the long text can be refused.
    const Bytes longText = textFrame(CNetMessage::TEXT, std::string(200, 'x'));
    RawPeer old(port);
    old.send(textFrame(CNetMessage::HELLO, "OLD"));
    old.send(longText);
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] { return has(serverEvents, "text " + std::string(200, 'x') + " from OLD"); }));

    CNetworkServer strict(nullptr, false);
    ASSERT_TRUE(strict.start(0));
    RawPeer bounded(strict.getPort());
    bounded.send(textFrame(CNetMessage::HELLO, "NEW"));
    bounded.send(longText);
    EXPECT_TRUE(bounded.closedWithin(30000));
}

TEST_F(NetLoopbackTest, ManyPlayersNoneLost) {
    // Several clients send numbered messages; each connection arrives whole and in order.
    const int clients = 8, count = 2000;
    std::vector<std::unique_ptr<CNetworkClient>> peers;
    for (int i = 0; i < clients; ++i) {
        peers.push_back(std::make_unique<CNetworkClient>(nullptr, false, false));
        ASSERT_TRUE(peers.back()->connect(CXString("127.0.0.1"), port));
    }
    struct Counter : CNetListener {
        // Holds the number expected next from each socket. A new entry starts at 0, so the first
        // command must be 0. If 3 arrives after 0 and 1, it meets an expected 2 and ordered stays
        // false for good.
        std::map<CXSocket*, int> next;
        bool ordered = true;
        void onMessage(CNetMessage* m) override {
            if (m->getType() != CNetMessage::COMMAND) return;
            int n = std::atoi(static_cast<CNetCmdMessage*>(m)->getCommand().c_str());
            ordered = ordered && n == next[m->getHandle()];
            next[m->getHandle()] = n + 1;
        }
    } counter;
    server.addNotifier(&counter);
    // All 16000 commands are sent before the server's first tick, so they have to wait in buffers
    // without loss.
    for (int n = 0; n < count; ++n)
        for (auto& peer : peers) peer->send(new CNetCmdMessage(peer->getHandle(), CXString(std::to_string(n).c_str()), nullptr));
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] {
        // A client not heard from yet has no map entry, and the loop below would miss it.
        if (static_cast<int>(counter.next.size()) < clients) return false;
        for (auto& [socket, n] : counter.next)
            if (n < count) return false;
        return true;
    }, 120000));  // a guard only
    EXPECT_TRUE(counter.ordered);
}
