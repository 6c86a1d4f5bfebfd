#pragma once
#include "objects/interactive/CMC_NetPeer.h"

#include <memory>

class CNetworkServer;

// NETSERVER (type 2011): runs the game server on the game port, tracks the
// player who logged in last, and sends to one player or to all.
class CMC_NetServer : public CMC_NetPeer {
public:
    /// The script type number.
    static constexpr int TYPE = 2011;

    /// Stopped, no players; the server peer becomes the server instance and this object its listener.
    CMC_NetServer(CWindow* window, CMC_Application* application);
    /// Stops the server with leaving notices.
    ~CMC_NetServer() override;

    /// "ONNEWPLAYER", "ONDESTROYPLAYER", "ONCOMMAND", "ONTEXT".
    CXString** getBehavioursList() override;

    /// Starts on the game port unless running.
    void start();
    /// Stops with leaving notices; no player event fires.
    void stop();
    /// The number of listed players.
    int getPlayersNo();
    /// The name of the player at that position, "" outside the list.
    CXString getPlayerName(int index);
    /// The name of the player who logged in last.
    CXString getLoggedPlayerName() const { return m_loggedPlayerName; }
    /// The server peer.
    CNetworkServer* getServerIfc() { return m_server.get(); }
    CNetworkPeer* getPeer() override;

    void sendCmd(const CXString& target, const CXString& command, CXArray* params) override;
    void sendVar(const CXString& target, CMC_Variable* variable) override;
    void sendText(const CXString& target, const CXString& text) override;
    void sendBehaviour(const CXString& target, CMC_Behaviour* behaviour) override;
    bool isReadyToSend() override;

    /// Leaving notices and hellos act on their own connection's player; everything else is NETPEER's.
    void onMessage(CNetMessage* message) override;
    void onNewPlayer(CNetPlayerInfo* player) override;
    void onDestroyPlayer(CNetPlayerInfo* player) override;

private:
    // The players a send reaches: every player for "", else the first of that name.
    std::vector<CNetPlayerInfo*> targets(const CXString& target);

    std::unique_ptr<CNetworkServer> m_server;
    CXString m_loggedPlayerName;
};
