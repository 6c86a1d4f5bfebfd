/*
 * Keeps the player records from accept to release. onConnected lists a new record, tick delivers
 * messages and picks up closed connections, and newPlayer and removePlayer report to the
 * listeners. A record taken off the list by tick or removePlayer waits in m_removed until release
 * detaches its socket, purges its messages and retires it. m_playersMutex guards both lists
 * because accepts arrive on the I/O thread, and it is not held while listeners are called.
 */
#include "net/CNetworkServer.h"

#include "net/CNetLimits.h"
#include "net/CNetListener.h"
#include "net/CNetMessage.h"
#include "net/CNetPlayerInfo.h"

#include <algorithm>

CNetworkServer* CNetworkServer::pInstance = nullptr;

CNetworkServer::CNetworkServer(CWindow* window, bool processOnArrival) : CNetworkPeer(window, processOnArrival) {
    pInstance = this;
}

CNetworkServer::~CNetworkServer() {
    stop(true);
    if (pInstance == this) pInstance = nullptr;
}

CNetworkServer* CNetworkServer::getInstance() { return pInstance; }

bool CNetworkServer::start(int port) {
    if (m_started) return true;
    CXSocket::initialize();
    m_started = true;  // before the first accept can arrive
    auto* socket = new CXSocket(m_window);
    if (!socket->start(port, 5, this)) {
        delete socket;
        m_started = false;
        return false;
    }
    m_socket = socket;
    return true;
}

void CNetworkServer::stop(bool notify) {
    // The listening socket goes first (its accepts end), without the players' lock held.
    m_started = false;
    if (m_socket != nullptr) {
        CXSocket* listening = m_socket;
        m_socket = nullptr;
        delete listening;
    }
    std::vector<CNetPlayerInfo*> players;
    {
        std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
        players.swap(m_players);
        // Records already off the list are taken along, because after a stop from the destructor
        // no tick would come to release them.
        players.insert(players.end(), m_removed.begin(), m_removed.end());
        m_removed.clear();
    }
    for (CNetPlayerInfo* player : players) {
        if (notify && player->getHandle() != nullptr && !player->getHandle()->isClosed()) {
            player->getHandle()->send(new CNetMessage(player->getHandle(), CNetMessage::LEAVING));
        }
        // The notice just queued is not lost: the connection closes only once its queued data is
        // written.
        release(player);
    }
}

// Asks the socket instead of keeping the number given to start, which is 0 when a free port was
// wanted.
int CNetworkServer::getPort() const { return m_socket != nullptr ? m_socket->getPort() : 0; }

int CNetworkServer::getPlayersNo() {
    std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
    return static_cast<int>(m_players.size());
}

CNetPlayerInfo* CNetworkServer::getPlayer(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
    // With three players, indexes 0 to 2 give a record, while -1 and 3 give null.
    if (index < 0 || index >= static_cast<int>(m_players.size())) return nullptr;
    return m_players[static_cast<std::size_t>(index)];
}

std::vector<CNetPlayerInfo*> CNetworkServer::getClients() {
    std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
    // Copies the pointers, not the records; a pointer is good only until its player is released.
    return m_players;
}

CNetPlayerInfo* CNetworkServer::find(const CXString& name) {
    std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
    for (CNetPlayerInfo* player : m_players) {
        // Names need not be unique: the player who connected first is found. One that has not sent
        // its hello is found by its address text.
        if (player->getName().equals(name)) return player;
    }
    return nullptr;
}

CNetPlayerInfo* CNetworkServer::findBySocket(CXSocket* socket) {
    std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
    for (CNetPlayerInfo* player : m_players) {
        if (player->getHandle() == socket) return player;
    }
    return nullptr;
}

bool CNetworkServer::send(const CXString& name, CNetMessage* message) {
    CNetPlayerInfo* player = find(name);
    if (player == nullptr) {
        delete message;
        return false;
    }
    return player->getHandle()->send(message);
}

void CNetworkServer::newPlayer(CNetPlayerInfo* player) {
    // Set before the listeners run, so they see the player as logged in and its next messages pass
    // admit.
    player->setLoggedIn();
    ListenerScope scope(*this);  // a listener that stops the server leaves the record to the next one
    for (CNetListener* listener : getNotifiers()) listener->onNewPlayer(player);
}

void CNetworkServer::removePlayer(CNetPlayerInfo* player) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
        auto found = std::find(m_players.begin(), m_players.end(), player);
        // A player no longer listed is left alone, so a second call does not report its leaving
        // twice.
        if (found == m_players.end()) return;
        m_players.erase(found);
        // Kept instead of destroyed, because the listeners below still read the record.
        m_removed.push_back(player);
    }
    ListenerScope scope(*this);
    for (CNetListener* listener : getNotifiers()) listener->onDestroyPlayer(player);
}

void CNetworkServer::tick() {
    // Records a listener lets go (a stop) stay readable until the end, and no new record takes their address.
    ListenerScope scope(*this);
    // Closes seen before the queue is taken: everything such a connection sent is in this batch.
    std::vector<CNetPlayerInfo*> closed;
    {
        std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
        for (CNetPlayerInfo* player : m_players) {
            // A connection that closes after this loop is left to the next tick.
            if (player->getHandle()->isClosed()) closed.push_back(player);
        }
    }
    deliverQueue();
    for (CNetPlayerInfo* player : closed) {
        // A listener may have removed the player during deliverQueue. Its record is still
        // readable, but the lookup no longer finds it, so onDestroyPlayer is not called again.
        if (findBySocket(player->getHandle()) != player) continue;  // left already
        if (player->isLoggedIn()) {
            removePlayer(player);  // its close is its leaving
        } else {
            std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
            // newPlayer never ran for this player, so no onDestroyPlayer is due. The find cannot
            // miss: findBySocket has just returned the record, and the I/O thread only appends.
            m_players.erase(std::find(m_players.begin(), m_players.end(), player));
            m_removed.push_back(player);
        }
    }
    // The scope of this tick is still open, so the records are only retired here and destroyed
    // when it ends.
    releaseRemoved();
}

bool CNetworkServer::admit(CNetMessage* message) {
    CNetPlayerInfo* player = findBySocket(message->getHandle());
    if (player == nullptr) return false;  // its player has left
    int kind = message->getType();
    // Checked at delivery, message by message: in a batch of TEXT, HELLO, TEXT the first TEXT is
    // dropped, and the second passes if a listener called newPlayer on the hello.
    if (!player->isLoggedIn() && kind != CNetMessage::LEAVING && kind != CNetMessage::PING &&
        kind != CNetMessage::HELLO) {
        return false;
    }
    // The name is read now, so a rename also applies to messages that were already queued.
    message->setSender(player->getName());
    return true;
}

void CNetworkServer::onConnected(CXSocket* socket, const CXString& address) {
    std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
    // The I/O thread: the bound is the one the listening socket took (the new socket carries a copy).
    if (!m_started || static_cast<int>(m_players.size()) >= socket->getLimits().maxPlayers) {
        delete socket;
        return;
    }
    auto* player = new CNetPlayerInfo(socket, address);
    m_players.push_back(player);
    // Opened only after the record is listed, since admit drops a message whose socket has no
    // player.
    socket->open(this, true);
}

void CNetworkServer::releaseRemoved() {
    std::vector<CNetPlayerInfo*> removed;
    {
        std::lock_guard<std::recursive_mutex> lock(m_playersMutex);
        removed.swap(m_removed);
    }
    for (CNetPlayerInfo* player : removed) release(player);
}

void CNetworkServer::release(CNetPlayerInfo* player) {
    player->getHandle()->detach();
    purge(player->getHandle());
    // Last, because outside a listener scope this destroys the record at once, and with it the
    // socket that purge compares against.
    retire(player);
}
