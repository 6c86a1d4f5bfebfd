/*
 * Runs a TCP connection whose socket and timers are touched on the I/O thread, while its owner
 * calls from other threads by posting work there. Received bytes go from a repeating read to the
 * handler under handlerMutex; outgoing messages wait in a queue under outMutex and are written one
 * at a time. Closing is either immediate, dropping the queue, or gentle, after the queue has
 * emptied and the other side has had time to finish. Pending operations hold a shared pointer to
 * the state, so it outlives the owner's object until they complete.
 */
#include "platform/TcpConnection.h"

#include "platform/TcpConnectionImpl.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <future>

namespace platform {

TcpConnection::Impl::Impl(asio::ip::tcp::socket s, const TcpLimits& l)
    : socket(std::move(s)), writeTimer(NetIo::context()), deadline(NetIo::context()), limits(l) {
    // Failure to set an option is ignored, as the connection works without it. no_delay sends
    // small messages without waiting to gather more.
    asio::error_code ignored;
    socket.set_option(asio::socket_base::keep_alive(true), ignored);
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Kept as text because the endpoint can no longer be asked for once the socket is closed.
    remote = address();
}

TcpConnection::Impl::~Impl() = default;

std::string TcpConnection::Impl::address() const {
    asio::error_code error;
    auto endpoint = socket.remote_endpoint(error);
    if (error) return std::string();
    return endpoint.address().to_string();
}

void TcpConnection::Impl::startReading() {
    // The reading flag keeps a second read from starting into the same buffer.
    if (reading || paused || !socket.is_open()) return;
    readNext();
}

void TcpConnection::Impl::readNext() {
    reading = true;
    auto self = shared_from_this();
    socket.async_read_some(asio::buffer(readBuffer), [self](const asio::error_code& error, std::size_t count) {
        self->reading = false;
        // The other side's end of stream arrives as an error too, so it closes the connection and
        // drops whatever is still queued.
        if (error || count == 0) {
            self->closeNow();
            return;
        }
        if (!self->draining) {
            std::lock_guard<std::mutex> lock(self->handlerMutex);
            // The next read reuses readBuffer once this call returns, so a handler must copy the
            // bytes it wants to keep.
            if (self->handler != nullptr) self->handler->onData(self->readBuffer, count);
        }
        if (self->draining || (self->open && !self->paused)) self->readNext();
    });
}

void TcpConnection::Impl::writeNext() {
    std::vector<uint8_t>* front = nullptr;
    {
        std::lock_guard<std::mutex> lock(outMutex);
        // Clearing writing under the same lock that send takes means a new message is either found
        // here or starts a new chain of writes.
        if (outgoing.empty() || !socket.is_open()) {
            writing = false;
            if (closeWhenWritten && socket.is_open()) {
                closeWhenWritten = false;
                // Posted rather than called, because closeGently locks outMutex, which is held
                // here.
                asio::post(NetIo::context(), [self = shared_from_this()] { self->closeGently(); });
            }
            return;
        }
        // The pointer stays good after the lock is released: push_back on a deque does not move
        // its existing elements.
        front = &outgoing.front();
    }
    auto self = shared_from_this();
    // One wait covers one whole message, 30000 ms by default, and the next message starts a new
    // one. Cancelling completes the wait with an error, which the callback ignores.
    writeTimer.expires_after(std::chrono::milliseconds(limits.writeStallMs));
    writeTimer.async_wait([self](const asio::error_code& error) {
        if (!error) self->closeNow();  // the write has not moved on within the limit
    });
    asio::async_write(socket, asio::buffer(*front), [self](const asio::error_code& error, std::size_t) {
        self->writeTimer.cancel();
        if (error) {
            self->closeNow();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(self->outMutex);
            if (self->outgoing.empty()) return;  // closed meanwhile
            // A message leaves the count only when all of it is written, so one that is half sent
            // still counts in full.
            self->outgoingBytes -= self->outgoing.front().size();
            self->outgoing.pop_front();
        }
        self->writeNext();
    });
}

void TcpConnection::Impl::closeNow() {
    // Cleared first, so that send refuses new messages while the rest is torn down. The function
    // may run again on a closed connection; closedReported keeps onClosed from being called twice.
    open = false;
    asio::error_code ignored;
    if (socket.is_open()) {
        socket.shutdown(asio::socket_base::shutdown_both, ignored);
        socket.close(ignored);
    }
    writeTimer.cancel();
    deadline.cancel();
    {
        std::lock_guard<std::mutex> lock(outMutex);
        outgoing.clear();
        outgoingBytes = 0;
    }
    if (closedReported) return;
    closedReported = true;
    std::lock_guard<std::mutex> lock(handlerMutex);
    if (handler != nullptr) handler->onClosed();
}

void TcpConnection::Impl::closeGently() {
    if (!socket.is_open() || draining) return;
    {
        std::lock_guard<std::mutex> lock(outMutex);
        // With a write under way this only leaves a mark; writeNext comes back here when the queue
        // is empty. Until then open stays true, so later sends are still accepted and written.
        if (writing) {
            closeWhenWritten = true;
            return;
        }
    }
    // Our side ends; what the other side still sends is read and dropped until it ends too (or a
    // second passes), so that closing never resets a connection whose last bytes are still on the way.
    open = false;
    // From here received bytes are dropped, and arming or disarming leaves the deadline alone,
    // since it now limits the wait for the other side.
    draining = true;
    asio::error_code ignored;
    socket.shutdown(asio::socket_base::shutdown_send, ignored);
    auto self = shared_from_this();
    deadline.expires_after(std::chrono::milliseconds(1000));
    deadline.async_wait([self](const asio::error_code& error) {
        if (!error) self->closeNow();
    });
    // A paused connection has no read under way, and one is needed to notice the other side's end.
    if (!reading) readNext();
    if (closedReported) return;
    closedReported = true;
    std::lock_guard<std::mutex> lock(handlerMutex);
    if (handler != nullptr) handler->onClosed();
}

TcpConnection::TcpConnection(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

TcpConnection::~TcpConnection() {
    // detach locks handlerMutex, which a handler call on the I/O thread may already hold, and
    // locking it twice would deadlock.
    if (!NetIo::onIoThread()) detach();
    closeAfterWrites();
}

std::unique_ptr<TcpConnection> TcpConnection::connect(const std::string& address, uint16_t port, uint32_t timeoutMs,
                                                      const TcpLimits& limits) {
    // Only a literal IPv4 address is parsed; a host name gives null. The call blocks on work done
    // by the I/O thread, so it must not be made there.
    asio::error_code error;
    auto ip = asio::ip::make_address_v4(address, error);
    if (error) return nullptr;
    auto socket = std::make_shared<asio::ip::tcp::socket>(NetIo::context());
    auto done = std::make_shared<std::promise<asio::error_code>>();
    auto result = done->get_future();
    asio::ip::tcp::endpoint endpoint(ip, port);
    asio::post(NetIo::context(), [socket, done, endpoint] {
        socket->async_connect(endpoint, [done](const asio::error_code& e) { done->set_value(e); });
    });
    // An attempt that completes just after the limit still counts as timed out, and its socket is
    // closed.
    if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        asio::post(NetIo::context(), [socket] {
            asio::error_code ignored;
            socket->close(ignored);
        });
        result.wait();  // the aborted attempt completes before the socket goes
        return nullptr;
    }
    if (result.get()) {
        asio::post(NetIo::context(), [socket] {
            asio::error_code ignored;
            socket->close(ignored);
        });
        return nullptr;
    }
    // The socket moves into the connection on the I/O thread, where it is used from now on.
    std::promise<std::shared_ptr<Impl>> made;
    auto impl = made.get_future();
    asio::post(NetIo::context(), [socket, &made, limits] {
        made.set_value(std::make_shared<Impl>(std::move(*socket), limits));
    });
    return std::make_unique<TcpConnection>(impl.get());
}

void TcpConnection::start(TcpHandler* handler) {
    {
        // The handler is set before the first read is posted, so no bytes arrive without it.
        std::lock_guard<std::mutex> lock(m_impl->handlerMutex);
        m_impl->handler = handler;
    }
    auto impl = m_impl;
    asio::post(NetIo::context(), [impl] {
        if (!impl->open) {
            impl->closeNow();  // reports a close that came before the handler
            return;
        }
        impl->startReading();
    });
}

void TcpConnection::detach() {
    // Taking the lock waits for a handler call that is already running.
    std::lock_guard<std::mutex> lock(m_impl->handlerMutex);
    m_impl->handler = nullptr;
}

bool TcpConnection::send(std::vector<uint8_t> bytes) {
    if (!m_impl->open) return false;
    bool startWrite = false;
    {
        std::lock_guard<std::mutex> lock(m_impl->outMutex);
        // The total may equal the limit: with 8388608 allowed and 8388600 pending, 8 more bytes
        // are accepted and 9 close the connection. close only posts, so calling it under outMutex
        // does not block.
        if (m_impl->outgoingBytes + bytes.size() > m_impl->limits.maxOutgoing) {
            close();
            return false;
        }
        m_impl->outgoingBytes += bytes.size();
        m_impl->outgoing.push_back(std::move(bytes));
        // Only the send that finds no write under way starts one, so messages never interleave on
        // the socket.
        if (!m_impl->writing) {
            m_impl->writing = true;
            startWrite = true;
        }
    }
    if (startWrite) {
        auto impl = m_impl;
        asio::post(NetIo::context(), [impl] { impl->writeNext(); });
    }
    return true;
}

void TcpConnection::close() {
    auto impl = m_impl;
    // Set on the caller's thread, so sends after this call are refused even before the I/O thread
    // closes the socket.
    impl->open = false;
    asio::post(NetIo::context(), [impl] { impl->closeNow(); });
}

void TcpConnection::closeAfterWrites() {
    auto impl = m_impl;
    asio::post(NetIo::context(), [impl] { impl->closeGently(); });
}

void TcpConnection::pauseReading() {
    auto impl = m_impl;
    // A read already under way is not cancelled, so the handler may get one more block after this.
    asio::post(NetIo::context(), [impl] { impl->paused = true; });
}

void TcpConnection::resumeReading() {
    auto impl = m_impl;
    asio::post(NetIo::context(), [impl] {
        impl->paused = false;
        if (impl->open) impl->startReading();
    });
}

void TcpConnection::armDeadline(uint32_t ms) {
    auto impl = m_impl;
    asio::post(NetIo::context(), [impl, ms] {
        if (!impl->open || impl->draining) return;
        // Setting a new expiry cancels the earlier wait, so the last call decides the time.
        impl->deadline.expires_after(std::chrono::milliseconds(ms));
        impl->deadline.async_wait([impl](const asio::error_code& error) {
            if (!error) impl->closeNow();
        });
    });
}

void TcpConnection::disarmDeadline() {
    auto impl = m_impl;
    asio::post(NetIo::context(), [impl] {
        if (!impl->draining) impl->deadline.cancel();
    });
}

bool TcpConnection::isOpen() const { return m_impl->open; }

// Read without a lock because the text is set in the constructor and not changed afterwards.
std::string TcpConnection::remoteAddress() const { return m_impl->remote; }

std::size_t TcpConnection::pendingBytes() const {
    std::lock_guard<std::mutex> lock(m_impl->outMutex);
    return m_impl->outgoingBytes;
}

} // namespace platform
