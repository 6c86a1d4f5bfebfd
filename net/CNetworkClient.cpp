/*
 * Runs the client's single connection: connect opens a socket and sends the hello, the inherited
 * queue collects what arrives, and tick hands it to the listeners. A successful connect is only
 * noted in m_announce, so onConnected comes from tick and not from inside connect. Every end of a
 * connection passes through dropConnection, which resets the fields so that connect can be called
 * again.
 */
#include "net/CNetworkClient.h"

#include "core/CConfig.h"
#include "net/CNetGameMessages.h"
#include "net/CNetListener.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

CNetworkClient* CNetworkClient::pInstance = nullptr;

CNetworkClient::CNetworkClient(CWindow* window, bool makeSingleton, bool processOnArrival)
    : CNetworkPeer(window, processOnArrival) {
    if (makeSingleton) pInstance = this;
}

CNetworkClient::CNetworkClient(const CXString& unused, bool processOnArrival) : CNetworkPeer(nullptr, processOnArrival) {
    pInstance = this;
}

CNetworkClient::~CNetworkClient() {
    disconnect(true);
    if (pInstance == this) pInstance = nullptr;
}

CNetworkClient* CNetworkClient::getInstance() { return pInstance; }

bool CNetworkClient::connect(const CXString& host, int port) {
    if (m_connected) return true;
    CXSocket::initialize();
    auto* socket = new CXSocket(m_window);
    if (!socket->connect(host, port)) {
        delete socket;
        return false;
    }
    m_socket = socket;
    m_connected = true;
    m_hostName = host;
    m_announce = true;
    // m_socket and m_connected are set before this, since admit drops any message whose handle is
    // not m_socket.
    socket->open(this, false);
    send(new CNetHelloMessage(socket, getPlayerName(m_window)));
    return true;
}

void CNetworkClient::disconnect(bool notify) {
    if (!m_connected) return;
    // Has to come before dropConnection: once m_socket is null, send just destroys the message.
    if (notify) send(new CNetMessage(m_socket, CNetMessage::LEAVING));
    dropConnection();
}

CXString CNetworkClient::getPlayerName(CWindow* window) {
    CXString name;
    if (window != nullptr) {
        CApplication* application = window->GetApplicationInterface();
        CConfig* config = application != nullptr ? application->GetConfigInterface() : nullptr;
        if (config != nullptr) name = config->GetString(CXString("PLAYER"), CXString("NAME"));
    }
    // Still empty without a window, application or config, or when the entry has no text.
    if (name.GetLength() == 0) name = CXSocket::getHostName();
    return name;
}

void CNetworkClient::tick() {
    ListenerScope scope(*this);
    if (m_announce) {
        m_announce = false;
        // The copy keeps the text for later listeners when an earlier one disconnects, which
        // clears m_hostName.
        CXString host = m_hostName;
        for (CNetListener* listener : getNotifiers()) listener->onConnected(host);
    }
    // A close seen before the queue is taken comes after everything the server sent. It ends only that
    // connection: a listener may have disconnected and connected anew meanwhile (the old socket is retired
    // until the end of this tick, so the new one cannot have its address).
    CXSocket* closed = m_connected && m_socket->isClosed() ? m_socket : nullptr;
    deliverQueue();
    if (closed != nullptr && m_socket == closed) {
        dropConnection();
        for (CNetListener* listener : getNotifiers()) listener->onConnectionClosed();
    }
}

bool CNetworkClient::admit(CNetMessage* message) {
    if (!m_connected || message->getHandle() != m_socket) return false;
    message->setSender(m_hostName);
    return true;
}

void CNetworkClient::dropConnection() {
    CXSocket* socket = m_socket;
    m_socket = nullptr;
    m_connected = false;
    m_announce = false;
    m_hostName = CXString();
    // Detaching first keeps new messages from following the purge. The purge must precede retire,
    // because queued messages still point to this socket and deliver would use it.
    socket->detach();
    purge(socket);
    retire(socket);
}
