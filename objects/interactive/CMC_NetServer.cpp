/*
 * Connects a game server to the script object that represents it. Outgoing calls pick their
 * receivers through targets and build a separate message for each connection. Incoming messages
 * arrive at onMessage, where joining and leaving change the server's player list and the other
 * kinds go on to the base class. The player callbacks then turn list changes into script events.
 */
#include "objects/interactive/CMC_NetServer.h"

#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CNetPlayerInfo.h"
#include "net/CNetworkServer.h"

CMC_NetServer::CMC_NetServer(CWindow* window, CMC_Application* application)
    : CMC_NetPeer(application, CXString("NETSERVER"), TYPE, window),
      m_server(std::make_unique<CNetworkServer>(window, false)) {
    // Messages and player events reach this object through this registration.
    m_server->addNotifier(this);
    initializeBehaviours(nullptr, nullptr);
}

CMC_NetServer::~CMC_NetServer() {
    releaseHandles();
    // The server is destroyed here, in the destructor's body, so a callback it makes while closing
    // still finds a complete object with its own overrides and name field.
    m_server.reset();
}

CXString** CMC_NetServer::getBehavioursList() {
    return newEventList({"ONNEWPLAYER", "ONDESTROYPLAYER", "ONCOMMAND", "ONTEXT"});
}

void CMC_NetServer::start() { m_server->start(CNetLimits::current().port); }

void CMC_NetServer::stop() { m_server->stop(true); }

int CMC_NetServer::getPlayersNo() { return m_server->getPlayersNo(); }

CXString CMC_NetServer::getPlayerName(int index) {
    CNetPlayerInfo* player = m_server->getPlayer(index);
    return player != nullptr ? player->getName() : CXString();
}

CNetworkPeer* CMC_NetServer::getPeer() { return m_server.get(); }

bool CMC_NetServer::isReadyToSend() { return m_server->isStarted(); }

// The list is returned by value, so a send loops over a copy of the server's list, though the
// players in it still belong to the server. An unknown name gives an empty list and the send does
// nothing.
std::vector<CNetPlayerInfo*> CMC_NetServer::targets(const CXString& target) {
    if (target.GetLength() == 0) return m_server->getClients();
    CNetPlayerInfo* player = m_server->find(target);
    if (player == nullptr) return {};
    return {player};
}

// Every send goes per connection: each player gets a message of its own.
void CMC_NetServer::sendCmd(const CXString& target, const CXString& command, CXArray* params) {
    for (CNetPlayerInfo* player : targets(target)) {
        // Each message is built for the handle it goes out on and is not deleted here once handed
        // to send.
        player->getHandle()->send(new CNetCmdMessage(player->getHandle(), command, params));
    }
}

void CMC_NetServer::sendVar(const CXString& target, CMC_Variable* variable) {
    for (CNetPlayerInfo* player : targets(target)) {
        player->getHandle()->send(new CNetVariableMessage(player->getHandle(), variable));
    }
}

void CMC_NetServer::sendText(const CXString& target, const CXString& text) {
    for (CNetPlayerInfo* player : targets(target)) {
        player->getHandle()->send(new CNetTextMessage(player->getHandle(), text));
    }
}

void CMC_NetServer::sendBehaviour(const CXString& target, CMC_Behaviour* behaviour) {
    for (CNetPlayerInfo* player : targets(target)) {
        player->getHandle()->send(new CNetBehaviourMessage(player->getHandle(), behaviour));
    }
}

void CMC_NetServer::onMessage(CNetMessage* message) {
    switch (message->getType()) {
        case CNetMessage::LEAVING: {
            CNetPlayerInfo* player = m_server->findBySocket(message->getHandle());
            if (player != nullptr) m_server->removePlayer(player);
            break;
        }
        case CNetMessage::HELLO: {
            CNetPlayerInfo* player = m_server->findBySocket(message->getHandle());
            // A hello on a connection that has no player entry is dropped.
            if (player == nullptr) return;
            // The name must be set before newPlayer, because onNewPlayer reads it from the player.
            player->setName(CXString(static_cast<CNetHelloMessage*>(message)->getName()));
            m_server->newPlayer(player);
            break;
        }
        default:
            CMC_NetPeer::onMessage(message);
    }
}

void CMC_NetServer::onNewPlayer(CNetPlayerInfo* player) {
    // Stored before the signal, so an "ONNEWPLAYER" handler can already ask for the name.
    m_loggedPlayerName = player->getName();
    onSignal(CXString("ONNEWPLAYER"));
}

// The event carries no name, and the last logged-in name stays as it was even if that player is
// the one leaving.
void CMC_NetServer::onDestroyPlayer(CNetPlayerInfo*) { onSignal(CXString("ONDESTROYPLAYER")); }
