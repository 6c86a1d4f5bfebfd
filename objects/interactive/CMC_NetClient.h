#pragma once
#include "objects/interactive/CMC_NetPeer.h"

#include <memory>

class CNetworkClient;

// NETCLIENT (type 2012): joins a game server on the game port and sends
// everything to it.
class CMC_NetClient : public CMC_NetPeer {
public:
    /// The script type number.
    static constexpr int TYPE = 2012;

    /// Not connected; the client peer becomes the client instance and this object its listener.
    CMC_NetClient(CWindow* window, CMC_Application* application);
    /// Disconnects with a leaving notice.
    ~CMC_NetClient() override;

    /// "ONCONNECTED", "ONCOMMAND", "ONCONNECTIONCLOSED".
    CXString** getBehavioursList() override;

    /// Connects to the host on the game port (nothing when connected).
    void connect(const CXString& host);
    /// Disconnects with a leaving notice.
    void disconnect();
    /// Whether it is connected.
    bool isConnected();
    /// The client peer.
    CNetworkClient* getClientIfc() { return m_client.get(); }
    CNetworkPeer* getPeer() override;

    void sendCmd(const CXString& target, const CXString& command, CXArray* params) override;
    void sendVar(const CXString& target, CMC_Variable* variable) override;
    void sendText(const CXString& target, const CXString& text) override;
    void sendBehaviour(const CXString& target, CMC_Behaviour* behaviour) override;
    bool isReadyToSend() override;

    /// Fires "ONCONNECTED".
    void onConnected(const CXString& host) override;
    /// Fires "ONCONNECTIONCLOSED".
    void onConnectionClosed() override;

private:
    std::unique_ptr<CNetworkClient> m_client;
};
