#pragma once
#include "platform/NetIo.h"
#include "platform/TcpConnection.h"

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <deque>
#include <mutex>

namespace platform {

// The I/O-thread side of a connection. Everything that touches the socket
// or the timers runs on the I/O thread; the owner's calls post there.
struct TcpConnection::Impl : std::enable_shared_from_this<TcpConnection::Impl> {
    Impl(asio::ip::tcp::socket socket, const TcpLimits& limits);
    ~Impl();

    void startReading();   // I/O thread
    void readNext();       // I/O thread
    void writeNext();      // I/O thread
    void closeNow();       // I/O thread
    void closeGently();    // I/O thread: after the queued writes, then a short wait for the other side
    std::string address() const;

    asio::ip::tcp::socket socket;
    asio::steady_timer writeTimer;
    asio::steady_timer deadline;
    TcpLimits limits;
    std::string remote;
    uint8_t readBuffer[65536];
    bool reading = false;          // I/O thread: a read is under way
    bool paused = false;           // I/O thread
    bool writing = false;          // under outMutex
    std::atomic<bool> open{true};
    bool closedReported = false;   // I/O thread
    bool closeWhenWritten = false; // under outMutex
    bool draining = false;         // I/O thread: our side is shut, reading on until the other side ends

    mutable std::mutex outMutex;
    std::deque<std::vector<uint8_t>> outgoing;
    std::size_t outgoingBytes = 0;

    std::mutex handlerMutex;       // held while the handler is called and while it is detached
    TcpHandler* handler = nullptr;
};

} // namespace platform
