/*
 * Runs one TCP endpoint, either listening or connected. Received bytes go from onData into the
 * message stack, and completed messages go on to the sink, which reports their length back through
 * delivered once it is finished with them. That count pauses and resumes reading and is shared
 * between threads under m_flowMutex, while the hello and deadline flags belong to the I/O thread
 * once open has started the connection. A connection has to exist before open is called, and no
 * data reaches the sink until then.
 */
#include "net/CXSocket.h"

#include "net/CNetLimits.h"
#include "net/CNetMessage.h"
#include "platform/HostNames.h"
#include "platform/TcpListener.h"

#include <cstdlib>
#include <mutex>

CXString CXSocket::hostname;

namespace {

// A function-local static is built on first use, so a lookup during static initialisation already
// finds the mutex ready.
std::mutex& lookupMutex() {
    static std::mutex mutex;
    return mutex;
}

CXSocket::NameLookup& lookupFunction() {
    static CXSocket::NameLookup lookup;
    return lookup;
}

platform::TcpLimits tcpLimits(const CNetLimits& limits) {
    platform::TcpLimits tcp;
    tcp.maxOutgoing = static_cast<std::size_t>(limits.maxOutgoing);
    tcp.writeStallMs = limits.writeStallMs;
    return tcp;
}

} // namespace

CXSocket::CXSocket(CWindow* window)
    : m_window(window), m_limits(CNetLimits::current()), m_stack(this, m_limits.maxMessage) {}

CXSocket::CXSocket(CWindow* window, std::unique_ptr<platform::TcpConnection> connection, const CNetLimits& limits)
    : m_window(window), m_limits(limits), m_connection(std::move(connection)), m_stack(this, m_limits.maxMessage) {
    // A null connection leaves the socket closed, as isClosed then reports.
    m_closed = m_connection == nullptr;
}

CXSocket::~CXSocket() {
    // Listening ends first, then the connection is detached before it is released, so no callback
    // can reach a socket whose members are being destroyed.
    stop();
    if (m_connection != nullptr) {
        m_connection->detach();
        m_connection.reset();  // closes once what is queued has been written
    }
}

void CXSocket::initialize() {
    // The name is kept after the first successful read; while it is still empty, the next call
    // reads it again.
    if (hostname.GetLength() == 0) hostname = CXString(platform::HostNames::hostName());
}

void CXSocket::done() {}

CXString CXSocket::getHostName() {
    initialize();
    return hostname;
}

bool CXSocket::is_ipaddr(const CXString& text) {
    // Four parts; each part's number weighs 2 to the 8 times its place, and the sum must not be 0.
    int count = 0;
    int64_t sum = 0;
    int start = 0;
    int length = text.GetLength();
    const char* chars = text.c_str();
    for (int i = 0; i <= length; ++i) {
        if (i < length && chars[i] != '.') continue;
        if (i > start) {  // empty parts are no tokens
            CXString part(chars + start, i - start);
            // As atoi reads it: leading digits, anything else 0 (a long text wraps, it never overflows).
            auto value = static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(part.c_str(), nullptr, 10)));
            if (count < 4) sum += static_cast<int64_t>(value) * (int64_t{1} << (8 * count));
            ++count;
        }
        start = i + 1;
    }
    return count == 4 && sum != 0;
}

CXString CXSocket::resolve_ip(const CXString& name) {
    NameLookup lookup;
    {
        // The function is copied under the lock and called after it is released, so a slow lookup
        // does not hold up setNameLookup.
        std::lock_guard<std::mutex> lock(lookupMutex());
        lookup = lookupFunction();
    }
    if (lookup) return lookup(name);
    return CXString(platform::HostNames::resolveIPv4(name.c_str()));
}

void CXSocket::setNameLookup(NameLookup lookup) {
    std::lock_guard<std::mutex> lock(lookupMutex());
    lookupFunction() = std::move(lookup);
}

CXString CXSocket::toIP(const uint8_t address[4]) {
    CXString text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += ".";
        text += static_cast<int>(address[i]);
    }
    return text;
}

bool CXSocket::start(int port, int backlog, CXSocketAcceptor* acceptor) {
    // Any earlier listener is closed first, which frees its port for reuse and leaves nothing
    // listening if the new open fails.
    stop();
    auto listener = std::make_unique<platform::TcpListener>();
    CWindow* window = m_window;
    // The accept function runs on the I/O thread: accepted sockets take this socket's limits from its own copy.
    bool opened = listener->open(
        m_limits.bindAddress.c_str(), static_cast<uint16_t>(port), backlog, tcpLimits(m_limits),
        [acceptor, window, limits = m_limits](std::unique_ptr<platform::TcpConnection> connection,
                                              const std::string& address) {
            // The new socket passes to the acceptor, which must stay alive until stop returns. The
            // lambda holds copies and no pointer to the listening socket.
            acceptor->onConnected(new CXSocket(window, std::move(connection), limits), CXString(address));
        },
        m_limits.acceptRetryMs);
    if (!opened) return false;
    m_listener = std::move(listener);
    return true;
}

void CXSocket::stop() {
    if (m_listener == nullptr) return;
    m_listener->close();
    m_listener.reset();
}

int CXSocket::getPort() const { return m_listener != nullptr ? m_listener->port() : 0; }

bool CXSocket::connect(const CXString& host, int port) {
    // A socket connects once: m_connection stays set even after the connection closes, so a later
    // attempt needs a new socket.
    if (m_connection != nullptr) return false;
    CXString address = is_ipaddr(host) ? host : resolve_ip(host);
    if (address.GetLength() == 0) return false;
    if (port < 0 || port > 65535) return false;
    auto connection = platform::TcpConnection::connect(address.c_str(), static_cast<uint16_t>(port),
                                                       m_limits.connectMs, tcpLimits(m_limits));
    if (connection == nullptr) return false;
    m_connection = std::move(connection);
    m_closed = false;
    return true;
}

void CXSocket::open(CXSocketSink* sink, bool awaitHello) {
    if (m_connection == nullptr) return;
    // Sink, hello flag and deadline are set before start, because onData may run on the I/O thread
    // as soon as reading begins.
    m_sink = sink;
    m_awaitHello = awaitHello;
    if (awaitHello) {
        m_deadlineArmed = true;
        m_connection->armDeadline(m_limits.helloMs);
    }
    m_connection->start(this);
}

bool CXSocket::send(CNetMessage* message) {
    // Ownership is taken before the checks, so the message is destroyed on the refusing paths too.
    std::unique_ptr<CNetMessage> owned(message);
    if (message == nullptr || m_connection == nullptr || message->getBuffer() == nullptr) return false;
    int length = message->getBufferLen();
    if (length < CNetMessage::HEADER_LENGTH || length > m_limits.maxMessage) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(message->getBuffer());
    // The bytes are copied into the queued vector, so destroying the message on return does not
    // touch data still waiting to be written.
    return m_connection->send(std::vector<uint8_t>(bytes, bytes + length));
}

void CXSocket::close() {
    if (m_connection != nullptr) m_connection->close();
}

void CXSocket::detach() {
    if (m_connection != nullptr) m_connection->detach();
}

void CXSocket::delivered(int length) {
    // Pausing and resuming are queued under the lock, so they reach the I/O thread in the flag's order.
    std::lock_guard<std::mutex> lock(m_flowMutex);
    // With a limit of 100, undelivered messages of 60 and 70 bytes make 130 and pause reading;
    // giving back the 60 leaves 70 and resumes it. The length must be the message's buffer length,
    // as added in onData, or the count drifts.
    m_undelivered -= length;
    if (m_paused && m_undelivered <= m_limits.maxUndelivered) {
        m_paused = false;
        if (m_connection != nullptr) m_connection->resumeReading();
    }
}

void CXSocket::onData(const uint8_t* bytes, std::size_t count) {
    if (m_sink == nullptr) return;
    m_stack.push(reinterpret_cast<const char*>(bytes), static_cast<int>(count));
    bool completed = false;
    while (CNetMessage* message = m_stack.get()) {
        completed = true;
        if (message->getType() == CNetMessage::HELLO) m_awaitHello = false;
        {
            // The length is added before the hand-over because the sink owns the message
            // afterwards and may report it delivered at once. The lock is released before the sink
            // call, since delivered takes the same non-recursive mutex.
            std::lock_guard<std::mutex> lock(m_flowMutex);
            m_undelivered += message->getBufferLen();
        }
        m_sink->onSocketMessage(this, message);
    }
    // Messages completed before the framing broke have already been handed on; only the rest of
    // the stream is dropped.
    if (m_stack.isBroken()) {
        m_connection->close();
        return;
    }
    // Waiting for a hello, or inside a message with nothing completed: the clock runs. Progress restarts it.
    const CNetLimits& limits = m_limits;
    bool partial = m_stack.getCount() > 0;
    if (m_awaitHello) {
        // the hello deadline runs from the connection on
    } else if (partial && (completed || !m_deadlineArmed)) {
        // Bytes that complete no message leave a running deadline alone, so a peer sending one
        // byte at a time cannot extend it. After the hello, this also replaces the hello deadline
        // with the one for partial messages.
        m_deadlineArmed = true;
        m_connection->armDeadline(limits.partialMs);
    } else if (!partial && m_deadlineArmed) {
        m_deadlineArmed = false;
        m_connection->disarmDeadline();
    }
    std::lock_guard<std::mutex> lock(m_flowMutex);
    // Checked after the whole batch, so the count can pass the limit by what one read completes.
    if (!m_paused && m_undelivered > limits.maxUndelivered) {
        m_paused = true;
        m_connection->pauseReading();
    }
}

void CXSocket::onClosed() {
    // Set before the sink is told, so isClosed already answers true inside onSocketClosed.
    m_closed = true;
    if (m_sink != nullptr) m_sink->onSocketClosed(this);
}
