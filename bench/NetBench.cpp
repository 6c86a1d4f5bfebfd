// Players over loopback: command messages per second from a client to a
// server (each delivered by the server's tick), and the ping round trip
// (the client's ping answered in the server's tick, the answer taken in the
// client's tick). Beside each, the floor: plain blocking sockets moving the
// same frames, a thread reading them whole on the far side.
#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CNetListener.h"
#include "net/CNetPlayerInfo.h"
#include "net/CNetworkClient.h"
#include "net/CNetworkServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Times batches of commands and single pings, first through the engine's server and client, then
// through bare TCP sockets carrying the same bytes. In the engine runs the benchmark calls the
// ticks itself, and Count listeners turn delivered messages into totals that the loops compare
// with a growing target. In the plain runs a second thread reads frames until the client's sending
// side is shut down. Connections are set up before the timed loops, and a pair that did not become
// ready skips its benchmark.
constexpr int kBatch = 1000;  // messages per iteration

// Counts what one side receives. Only the server's listener is given a server pointer, so the
// client's copy ignores HELLO.
struct Count : CNetListener {
    CNetworkServer* server = nullptr;
    long commands = 0;
    long pongs = 0;
    void onMessage(CNetMessage* m) override {
        // The HELLO is what makes the sender a player: without newPlayer() here, the login loop in
        // EnginePair would have nothing to wait for.
        if (m->getType() == CNetMessage::HELLO && server != nullptr) {
            if (CNetPlayerInfo* player = server->findBySocket(m->getHandle())) server->newPlayer(player);
        }
        if (m->getType() == CNetMessage::COMMAND) ++commands;
        // A ping request has the same type as its answer, so only messages marked as responses
        // count as finished round trips.
        if (m->getType() == CNetMessage::PING && static_cast<CNetPingMessage*>(m)->isResponse()) ++pongs;
    }
};

// A server and one logged-in client on loopback.
struct EnginePair {
    CNetworkServer server{nullptr, false};
    CNetworkClient client{nullptr, false, false};
    Count atServer, atClient;
    bool ready = false;
    EnginePair() {
        CNetLimits::current().bindAddress = "127.0.0.1";
        // The listener is complete and registered before the server starts, so the client's HELLO
        // cannot slip past it.
        atServer.server = &server;
        server.addNotifier(&atServer);
        client.addNotifier(&atClient);
        // Port 0 leaves the choice of a free port to the system, and getPort() then tells the
        // client where to connect. A failure of either call leaves ready false.
        if (!server.start(0) || !client.connect(CXString("127.0.0.1"), server.getPort())) return;
        while (server.getPlayersNo() == 0 || !server.getPlayer(0)->isLoggedIn()) server.tick();
        ready = true;
    }
};

void EngineMessages(benchmark::State& state) {
    EnginePair pair;
    if (!pair.ready) return state.SkipWithError("no loopback connection");
    long wanted = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            pair.client.send(new CNetCmdMessage(pair.client.getHandle(), CXString("MOVE"), nullptr));
        }
        // The listener's total is not reset between iterations, so the target grows with it: the
        // third iteration waits for 3000 commands.
        wanted += kBatch;
        while (pair.atServer.commands < wanted) pair.server.tick();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
// Wall-clock time is used because the cost of a message is not confined to the CPU time of the
// benchmark's thread.
BENCHMARK(EngineMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

void EnginePing(benchmark::State& state) {
    EnginePair pair;
    if (!pair.ready) return state.SkipWithError("no loopback connection");
    long wanted = 0;
    for (auto _ : state) {
        pair.client.send(new CNetPingMessage(pair.client.getHandle(), 1));
        ++wanted;
        // The server ticks first so that it can answer, then the client so that it can take the
        // answer. Both repeat, as the bytes may not have arrived by the first tick.
        while (pair.atClient.pongs < wanted) {
            pair.server.tick();
            pair.client.tick();
        }
    }
}
BENCHMARK(EnginePing)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Plain blocking sockets: a listening socket, one connection each way.
struct PlainPair {
    // -1 marks a socket not opened, so after an early return the destructor closes only those that
    // exist.
    int listener = -1, client = -1, served = -1;
    bool ready = false;
    PlainPair() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address has port 0, so bind() picks a free one; getsockname() writes the real port
        // back for connect() to use.
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        // One thread can connect before it accepts, because the kernel completes the handshake for
        // a listening socket.
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        served = ::accept(listener, nullptr, nullptr);
        // Without TCP_NODELAY, small frames could be held back until earlier ones are
        // acknowledged, which would distort the ping times.
        int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(served, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ready = served >= 0;
    }
    ~PlainPair() {
        for (int fd : {client, served, listener})
            if (fd >= 0) ::close(fd);
    }
};

bool readAll(int fd, uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        // recv() may return fewer bytes than asked for, so the loop goes on from where it stopped.
        // Zero means the peer has finished sending.
        ssize_t n = ::recv(fd, bytes, count, 0);
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one frame (header, then the rest its length gives) into the buffer; false at the end.
bool readFrame(int fd, std::vector<uint8_t>& frame) {
    frame.resize(8);
    if (!readAll(fd, frame.data(), 8)) return false;
    uint32_t length;
    std::memcpy(&length, frame.data() + 4, 4);
    // The length includes the 8-byte header: a value of 20 leaves 12 bytes to read. Below 8 the
    // subtraction would wrap around, and anything above 1 MiB is refused before the buffer grows.
    if (length < 8 || length > (1u << 20)) return false;
    frame.resize(length);
    return readAll(fd, frame.data() + 8, length - 8);
}

bool writeAll(int fd, const uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        // MSG_NOSIGNAL turns a closed connection into an error result instead of a SIGPIPE that
        // would end the program.
        ssize_t n = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Takes ownership of the message, which must come from new: its bytes are copied out before it is
// deleted.
std::vector<uint8_t> wireForm(CNetMessage* message) {
    std::vector<uint8_t> bytes(message->getBuffer(), message->getBuffer() + message->getBufferLen());
    delete message;
    return bytes;
}

void PlainMessages(benchmark::State& state) {
    PlainPair pair;
    if (!pair.ready) return state.SkipWithError("no loopback connection");
    const std::vector<uint8_t> command = wireForm(new CNetCmdMessage(nullptr, CXString("MOVE"), nullptr));
    std::atomic<long> received{0};
    std::thread reader([&] {
        std::vector<uint8_t> frame;
        while (readFrame(pair.served, frame)) received.fetch_add(1, std::memory_order_release);
    });
    long wanted = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) writeAll(pair.client, command.data(), command.size());
        wanted += kBatch;
        // Spins rather than sleeps, so no wake-up delay is added to the batch time.
        while (received.load(std::memory_order_acquire) < wanted) {
        }
    }
    ::shutdown(pair.client, SHUT_WR);
    // The shutdown must come first: it ends the reader's last readFrame(), and without it this
    // join would wait forever.
    reader.join();
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(PlainMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlainPing(benchmark::State& state) {
    PlainPair pair;
    if (!pair.ready) return state.SkipWithError("no loopback connection");
    const std::vector<uint8_t> ping = wireForm(new CNetPingMessage(nullptr, 1));
    std::thread echo([&] {
        std::vector<uint8_t> frame;
        while (readFrame(pair.served, frame)) {
            frame[12] = 1;  // the answer's flag
            if (!writeAll(pair.served, frame.data(), frame.size())) break;
        }
    });
    std::vector<uint8_t> answer;
    for (auto _ : state) {
        // One ping is under way at a time; the blocking read of its answer is the wait.
        writeAll(pair.client, ping.data(), ping.size());
        readFrame(pair.client, answer);
    }
    ::shutdown(pair.client, SHUT_WR);
    echo.join();
}
BENCHMARK(PlainPing)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
