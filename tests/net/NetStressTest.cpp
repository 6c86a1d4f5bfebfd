// Many connections at once: numbered messages both ways arrive whole and in
// order per connection, and servers and clients torn down in the middle of
// traffic leave no thread, socket or byte behind.

#include "net/CNetGameMessages.h"
#include "net/CNetListener.h"
#include "net/CNetPlayerInfo.h"
#include "net/CNetworkClient.h"
#include "net/CNetworkServer.h"
#include "tests/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nettest;

// Logs players in on their hello and checks that each connection's numbers come 0, 1, 2, ...
struct Counter : CNetListener {
    CNetworkServer* server = nullptr;
    std::map<CXSocket*, int> next;
    bool ordered = true;
    void onMessage(CNetMessage* m) override {
        if (server != nullptr && m->getType() == CNetMessage::HELLO) {
            if (CNetPlayerInfo* player = server->findBySocket(m->getHandle())) server->newPlayer(player);
        }
        if (m->getType() != CNetMessage::COMMAND) return;
        const int n = std::atoi(static_cast<CNetCmdMessage*>(m)->getCommand().c_str());
        int& expected = next[m->getHandle()];
        ordered = ordered && n == expected;
        expected = n + 1;
    }
    bool reached(std::size_t connections, int count) const {
        if (next.size() < connections) return false;
        for (const auto& [socket, n] : next)
            if (n < count) return false;
        return true;
    }
};

int threadCount() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

CNetMessage* numbered(CXSocket* socket, int n) {
    return new CNetCmdMessage(socket, CXString(std::to_string(n).c_str()), nullptr);
}

class NetStressTest : public ::testing::Test {
protected:
    void SetUp() override { CNetLimits::current().bindAddress = "127.0.0.1"; }
    LimitsGuard limits;
};

} // namespace

TEST_F(NetStressTest, SixtyFourClientsTenThousandMessagesEachWay) {
    const int clients = 64, count = 10000;
    CNetworkServer server(nullptr, false);
    Counter atServer;
    atServer.server = &server;
    server.addNotifier(&atServer);
    ASSERT_TRUE(server.start(0));

    std::vector<std::unique_ptr<CNetworkClient>> peers;
    std::vector<std::unique_ptr<Counter>> atClients;
    for (int i = 0; i < clients; ++i) {
        peers.push_back(std::make_unique<CNetworkClient>(nullptr, false, false));
        atClients.push_back(std::make_unique<Counter>());
        peers.back()->addNotifier(atClients.back().get());
        ASSERT_TRUE(peers.back()->connect(CXString("127.0.0.1"), server.getPort()));
    }
    ASSERT_TRUE(tickUntil([&] { server.tick(); }, [&] {
        if (server.getPlayersNo() < clients) return false;
        for (CNetPlayerInfo* player : server.getClients())
            if (!player->isLoggedIn()) return false;
        return true;
    }, 60000));

    // Both ways at once, in slices, while every side keeps delivering.
    const std::vector<CNetPlayerInfo*> players = server.getClients();
    auto tickAll = [&] {
        server.tick();
        for (auto& peer : peers) peer->tick();
    };
    const int slice = 500;
    for (int from = 0; from < count; from += slice) {
        for (int n = from; n < from + slice; ++n) {
            for (auto& peer : peers) ASSERT_TRUE(peer->send(numbered(peer->getHandle(), n)));
            for (CNetPlayerInfo* player : players) {
                ASSERT_TRUE(player->getHandle()->send(numbered(player->getHandle(), n)));
            }
        }
        tickAll();
    }
    ASSERT_TRUE(tickUntil(tickAll, [&] {
        if (!atServer.reached(clients, count)) return false;
        for (auto& counter : atClients)
            if (!counter->reached(1, count)) return false;
        return true;
    }, 300000));  // a guard only: a loaded machine takes minutes over what an idle one does in seconds
    EXPECT_TRUE(atServer.ordered);
    for (auto& counter : atClients) EXPECT_TRUE(counter->ordered);
    EXPECT_EQ(server.getPlayersNo(), clients);  // nobody was dropped on the way
}

TEST_F(NetStressTest, StartStopAndDestroyInTheMiddleOfTraffic) {
    const int threadsBefore = threadCount();
    for (int round = 0; round < 200; ++round) {
        auto server = std::make_unique<CNetworkServer>(nullptr, false);
        Counter atServer;
        atServer.server = server.get();
        server->addNotifier(&atServer);
        ASSERT_TRUE(server->start(0));
        std::vector<std::unique_ptr<CNetworkClient>> peers;
        for (int i = 0; i < 8; ++i) {
            peers.push_back(std::make_unique<CNetworkClient>(nullptr, false, false));
            ASSERT_TRUE(peers.back()->connect(CXString("127.0.0.1"), server->getPort()));
        }
        for (int n = 0; n < 200; ++n) {
            for (auto& peer : peers) peer->send(numbered(peer->getHandle(), n));
            if (n % 50 == 0) server->tick();
            if (n == 100) {
                for (CNetPlayerInfo* player : server->getClients())
                    player->getHandle()->send(new CNetTextMessage(player->getHandle(), CXString("busy")));
            }
        }
        // Stop, or destroy outright, with messages still on the way; clients go in either order.
        if (round % 2 == 0) server->stop(round % 4 == 0);
        if (round % 3 == 0) peers.clear();
        server->tick();
        server.reset();
        for (auto& peer : peers) peer->tick();
        peers.clear();
    }
    EXPECT_EQ(threadCount(), threadsBefore);  // the I/O thread ended with its last socket
}
