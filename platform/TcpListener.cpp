/*
 * Accepts TCP connections on the network I/O thread and hands them, wrapped as TcpConnection
 * objects, to the caller's function. open and close run on the caller's thread, post their socket
 * work to NetIo::context() and block until it is done. Between them acceptNext keeps itself going
 * with one pending accept at a time, renewed directly or through the retry timer. The accept
 * function is shared between the threads under acceptMutex, and the port is atomic.
 */
#include "platform/TcpListener.h"

#include "platform/NetIo.h"
#include "platform/TcpConnectionImpl.h"

#include <asio/post.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace platform {

struct TcpListener::Impl : std::enable_shared_from_this<TcpListener::Impl> {
    Impl() : acceptor(NetIo::context()), retry(NetIo::context()) {}

    void acceptNext() {
        // The handler's own reference keeps Impl alive while an accept or a pause is pending, even
        // after the listener has let go of it.
        auto self = shared_from_this();
        acceptor.async_accept([self](const asio::error_code& error, asio::ip::tcp::socket socket) {
            // close also completes the pending accept, with an error; leaving here ends the chain
            // instead of starting a retry.
            if (!self->acceptor.is_open()) return;
            if (error) {
                // Out of descriptors and the like: try again after a pause rather than at once.
                self->retry.expires_after(std::chrono::milliseconds(self->retryMs));
                self->retry.async_wait([self](const asio::error_code& e) {
                    // A cancelled wait gives an error, but a timer that had already expired does
                    // not, so the acceptor is checked as well.
                    if (!e && self->acceptor.is_open()) self->acceptNext();
                });
                return;
            }
            auto impl = std::make_shared<TcpConnection::Impl>(std::move(socket), self->limits);
            std::string address = impl->remote;
            {
                std::lock_guard<std::mutex> lock(self->acceptMutex);
                if (self->accept) {
                    self->accept(std::make_unique<TcpConnection>(impl), address);
                } else {
                    impl->closeNow();
                }
            }
            self->acceptNext();
        });
    }

    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer retry;
    TcpLimits limits;
    uint32_t retryMs = 100;
    std::atomic<uint16_t> port{0};
    std::mutex acceptMutex;  // held while the accept function runs and while it is taken away
    AcceptFn accept;
};

TcpListener::TcpListener() { NetIo::acquire(); }

TcpListener::~TcpListener() {
    close();
    NetIo::release();
}

bool TcpListener::open(const std::string& address, uint16_t port, int backlog, const TcpLimits& limits,
                       AcceptFn accept, uint32_t retryMs) {
    // An earlier listener ends before the new address is parsed, so a failed open leaves none
    // running.
    close();
    asio::error_code error;
    auto ip = asio::ip::make_address_v4(address, error);
    if (error) return false;
    auto impl = std::make_shared<Impl>();
    impl->limits = limits;
    impl->retryMs = retryMs;
    impl->accept = std::move(accept);
    std::promise<bool> opened;
    auto result = opened.get_future();
    // opened is captured by reference, which holds because this function waits for the result
    // before it returns.
    asio::post(NetIo::context(), [impl, ip, port, backlog, &opened] {
        asio::error_code e;
        asio::ip::tcp::endpoint endpoint(ip, port);
        impl->acceptor.open(endpoint.protocol(), e);
        if (!e) impl->acceptor.set_option(asio::socket_base::reuse_address(true), e);
        if (!e) impl->acceptor.bind(endpoint, e);
        if (!e) impl->acceptor.listen(backlog, e);
        if (e) {
            asio::error_code ignored;
            impl->acceptor.close(ignored);
            opened.set_value(false);
            return;
        }
        // Asking the socket gives the real number when port 0 was requested, and it is stored
        // before open returns.
        impl->port = impl->acceptor.local_endpoint(e).port();
        impl->acceptNext();
        opened.set_value(true);
    });
    if (!result.get()) return false;
    m_impl = impl;
    return true;
}

uint16_t TcpListener::port() const { return m_impl ? m_impl->port.load() : 0; }

void TcpListener::close() {
    if (!m_impl) return;
    auto impl = std::move(m_impl);
    {
        // Taking the lock waits out a running accept function; connections accepted afterwards
        // find it empty and are closed at once.
        std::lock_guard<std::mutex> lock(impl->acceptMutex);
        impl->accept = nullptr;
    }
    std::promise<void> closed;
    asio::post(NetIo::context(), [impl, &closed] {
        asio::error_code ignored;
        impl->acceptor.close(ignored);
        impl->retry.cancel();
        closed.set_value();
    });
    closed.get_future().wait();
}

} // namespace platform
