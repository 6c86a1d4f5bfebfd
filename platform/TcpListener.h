#pragma once
#include "platform/TcpConnection.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A listening TCP socket on the network I/O thread. Every accepted
// connection goes to the accept function with the other side's dotted
// address; a failing accept is retried after a short pause.
class TcpListener {
public:
    using AcceptFn = std::function<void(std::unique_ptr<TcpConnection>, const std::string& address)>;

    TcpListener();
    /// Closes the listener.
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    /// Binds the address (dotted IPv4; "0.0.0.0" for every interface) and port (0 picks a free one) with
    /// SO_REUSEADDR and listens; false when that fails (nothing is left open).
    bool open(const std::string& address, uint16_t port, int backlog, const TcpLimits& limits, AcceptFn accept,
              uint32_t retryMs = 100);
    /// The bound port (0 when not open).
    uint16_t port() const;
    /// Stops listening; after it returns no accept function runs or will start (not on the I/O thread).
    void close();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace platform
