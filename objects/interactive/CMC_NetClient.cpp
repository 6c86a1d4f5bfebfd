/*
 * Joins the script object to one network client peer that it owns. Outgoing commands, variables,
 * texts and behaviours become messages for that peer, while the peer's connection news comes back
 * through the listener callbacks and is fired as script events.
 */
#include "objects/interactive/CMC_NetClient.h"

#include "net/CNetGameMessages.h"
#include "net/CNetLimits.h"
#include "net/CNetworkClient.h"

CMC_NetClient::CMC_NetClient(CWindow* window, CMC_Application* application)
    : CMC_NetPeer(application, CXString("NETCLIENT"), TYPE, window),
      m_client(std::make_unique<CNetworkClient>(window, true, false)) {
    m_client->addNotifier(this);
    // There is no container or definition element behind this object, hence the two nulls.
    initializeBehaviours(nullptr, nullptr);
}

CMC_NetClient::~CMC_NetClient() {
    // The handles are released while m_client still holds the peer; after the reset getPeer would
    // return null.
    releaseHandles();
    m_client.reset();
}

CXString** CMC_NetClient::getBehavioursList() {
    return newEventList({"ONCONNECTED", "ONCOMMAND", "ONCONNECTIONCLOSED"});
}

// The port is looked up at each call and not kept in the object.
void CMC_NetClient::connect(const CXString& host) { m_client->connect(host, CNetLimits::current().port); }

void CMC_NetClient::disconnect() { m_client->disconnect(true); }

bool CMC_NetClient::isConnected() { return m_client->isConnected(); }

CNetworkPeer* CMC_NetClient::getPeer() { return m_client.get(); }

bool CMC_NetClient::isReadyToSend() { return m_client->isConnected(); }

// The target is not used: everything goes to the server, and nothing while not connected.
void CMC_NetClient::sendCmd(const CXString&, const CXString& command, CXArray* params) {
    // The connection is tested before the message is made, so nothing is allocated that would not
    // be handed to send. The other send methods keep the same order.
    if (m_client->isConnected()) m_client->send(new CNetCmdMessage(m_client->getHandle(), command, params));
}

void CMC_NetClient::sendVar(const CXString&, CMC_Variable* variable) {
    if (m_client->isConnected()) m_client->send(new CNetVariableMessage(m_client->getHandle(), variable));
}

void CMC_NetClient::sendText(const CXString&, const CXString& text) {
    if (m_client->isConnected()) m_client->send(new CNetTextMessage(m_client->getHandle(), text));
}

void CMC_NetClient::sendBehaviour(const CXString&, CMC_Behaviour* behaviour) {
    if (m_client->isConnected()) m_client->send(new CNetBehaviourMessage(m_client->getHandle(), behaviour));
}

// The host is dropped: the event carries no argument, so a handler is not told which server
// answered.
void CMC_NetClient::onConnected(const CXString&) { onSignal(CXString("ONCONNECTED")); }

void CMC_NetClient::onConnectionClosed() { onSignal(CXString("ONCONNECTIONCLOSED")); }
