#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Keeps the network I/O thread running while it lives (sockets hold one).
class NetIoUse {
public:
    NetIoUse();
    ~NetIoUse();
    NetIoUse(const NetIoUse&) = delete;
    NetIoUse& operator=(const NetIoUse&) = delete;
};

// What a connection may hold back and how long it may wait.
struct TcpLimits {
    std::size_t maxOutgoing = 8u << 20;  ///< bytes accepted for sending and not yet written
    uint32_t writeStallMs = 30000;       ///< longest wait for one write to make progress
};

// Receives what happens on a connection, on the network I/O thread.
class TcpHandler {
public:
    virtual ~TcpHandler() = default;
    /// Bytes read from the connection, in order.
    virtual void onData(const uint8_t* bytes, std::size_t count) = 0;
    /// The connection has closed (by either side, an error, a limit or a deadline); called once.
    virtual void onClosed() = 0;
};

// One TCP connection driven by the network I/O thread: non-blocking reads
// handed to a handler, whole-message writes queued in order, a write-stall
// limit, a deadline its owner arms, TCP keepalive. Made by connect or by a
// listener's accept; the owner attaches a handler with start.
class TcpConnection {
public:
    struct Impl;
    /// Wraps an open connection (used by the listener).
    explicit TcpConnection(std::shared_ptr<Impl> impl);
    /// Detaches the handler and closes the connection once what is queued is written.
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    /// Connects to a dotted IPv4 address within the time limit; null when it fails or takes longer.
    static std::unique_ptr<TcpConnection> connect(const std::string& address, uint16_t port, uint32_t timeoutMs,
                                                  const TcpLimits& limits);

    /// Starts reading into the handler (once).
    void start(TcpHandler* handler);
    /// After it returns no handler call runs or will start; not to be called on the I/O thread.
    void detach();
    /// Queues all the bytes for sending, or none: false when closed or over the outgoing limit (which closes).
    bool send(std::vector<uint8_t> bytes);
    /// Closes the connection at once, dropping what is not written (the handler hears onClosed).
    void close();
    /// Closes the connection once everything queued is written (bounded by the write-stall limit).
    void closeAfterWrites();
    /// Stops reading until resumeReading.
    void pauseReading();
    /// Reads again after pauseReading.
    void resumeReading();
    /// Closes the connection unless disarmDeadline comes within that many milliseconds (replaces an armed one).
    void armDeadline(uint32_t ms);
    /// Cancels the armed deadline.
    void disarmDeadline();
    /// Whether the connection is still open.
    bool isOpen() const;
    /// The other side's address as dotted text.
    std::string remoteAddress() const;
    /// Bytes queued and not yet written.
    std::size_t pendingBytes() const;

private:
    std::shared_ptr<Impl> m_impl;
};

} // namespace platform
