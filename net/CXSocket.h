#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "net/CMessageStack.h"
#include "net/CNetLimits.h"
#include "platform/TcpConnection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CNetMessage;
class CWindow;
class CXSocket;
namespace platform {
class TcpListener;
}

// What a connection socket hands to its owner, on the network I/O thread.
class CXSocketSink {
public:
    virtual ~CXSocketSink() = default;
    /// A complete, well-formed message cut from the stream (the sink owns it).
    virtual void onSocketMessage(CXSocket* socket, CNetMessage* message) = 0;
    /// The connection has closed (after its last message was handed on).
    virtual void onSocketClosed(CXSocket* socket) = 0;
};

// What a listening socket hands to its owner, on the network I/O thread.
class CXSocketAcceptor {
public:
    virtual ~CXSocketAcceptor() = default;
    /// An accepted connection (the acceptor owns the new socket) and the other side's dotted address.
    virtual void onConnected(CXSocket* socket, const CXString& address) = 0;
};

// The engine's TCP endpoint: the listening socket of a server, the
// connection of a client, or one player's connection on a server. On a
// connection it sends whole messages and cuts the received stream into
// messages with its CMessageStack; a stream that breaks the framing, or a
// peer that stalls inside a message or before its hello, loses its
// connection. The process-wide host helpers live here too.
//
// A socket keeps the network limits in force when it was made (an accepted
// connection those of its listening socket): the I/O thread reads only
// that copy, so the process-wide setting may change while connections run
// and applies to the next ones.
class CXSocket : public CXObject, private platform::TcpHandler {
public:
    /// Looks a host name up: the first IPv4 address as dotted text, or "".
    using NameLookup = std::function<CXString(const CXString&)>;

    /// A socket that is neither connected nor listening, with the limits in force now.
    explicit CXSocket(CWindow* window);
    /// A socket over an accepted connection, with those limits.
    CXSocket(CWindow* window, std::unique_ptr<platform::TcpConnection> connection, const CNetLimits& limits);
    /// Ends listening, detaches from the connection and closes it once what is queued is written.
    ~CXSocket() override;

    /// Reads this machine's host name.
    static void initialize();
    /// Nothing is left to end (the I/O thread ends with its last socket).
    static void done();
    /// This machine's host name.
    static CXString getHostName();
    /// Whether the text is four dot-separated numbers whose weighted sum is not 0.
    static bool is_ipaddr(const CXString& text);
    /// The first IPv4 address of the name as dotted text, or "" (through the name lookup in force).
    static CXString resolve_ip(const CXString& name);
    /// Replaces the name lookup (an empty function restores the system's); tests use it instead of DNS.
    static void setNameLookup(NameLookup lookup);
    /// Four address bytes in stored order as dotted decimal text.
    static CXString toIP(const uint8_t address[4]);

    /// Listens on the bind address and port (0: any free port) with that backlog and hands accepted
    /// connections to the acceptor; false when binding fails (then nothing listens).
    bool start(int port, int backlog, CXSocketAcceptor* acceptor);
    /// Stops listening; no acceptor call runs after it returns.
    void stop();
    /// The port it listens on (0 when it does not).
    int getPort() const;
    /// Connects to the host (a dotted address, else looked up) within the connect limit; false when the
    /// name does not resolve (no attempt is made) or the connection fails.
    bool connect(const CXString& host, int port);
    /// Starts handing received messages to the sink; with awaitHello the connection must see a hello
    /// within the limit.
    void open(CXSocketSink* sink, bool awaitHello);
    /// Sends the message's whole wire form or nothing, and destroys the message; true when it was queued.
    bool send(CNetMessage* message);
    /// Closes the connection at once.
    void close();
    /// Stops handing anything to the sink; after it returns no sink call runs or will start.
    void detach();
    /// Whether the connection has closed (or never was).
    bool isClosed() const { return m_closed.load(); }
    /// Gives back the room of a delivered message of that length; reading resumes below the limit.
    void delivered(int length);
    /// The window.
    CWindow* getWindow() const { return m_window; }
    /// The limits the socket keeps.
    const CNetLimits& getLimits() const { return m_limits; }

private:
    void onData(const uint8_t* bytes, std::size_t count) override;
    void onClosed() override;

    platform::NetIoUse m_io;  // first made, last gone: the I/O thread outlives the connection
    CWindow* m_window;
    const CNetLimits m_limits;  // before m_stack, which takes its message limit
    std::unique_ptr<platform::TcpConnection> m_connection;
    std::unique_ptr<platform::TcpListener> m_listener;
    CMessageStack m_stack;
    CXSocketSink* m_sink = nullptr;
    bool m_awaitHello = false;        // I/O thread
    bool m_deadlineArmed = false;     // I/O thread
    bool m_paused = false;            // under m_flowMutex
    int m_undelivered = 0;            // under m_flowMutex
    std::mutex m_flowMutex;
    std::atomic<bool> m_closed{true};

    static CXString hostname;
};
