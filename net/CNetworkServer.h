#pragma once
#include "net/CNetworkPeer.h"

#include <atomic>
#include <mutex>
#include <vector>

class CNetPlayerInfo;

// The game server: a listening socket and one record per connected player,
// in order of connection. Accepts reach this server directly; a player's
// messages wait in the queue until tick, which delivers them with the
// player's current name as sender. Before its hello a player may send only
// leaving notices, pings and its hello. A closed connection is seen at the
// next tick: a logged-in player's close counts as its leaving, one that
// never logged in leaves silently; removed records are released there.
// A listener may stop (and start) the server from any of its calls: the
// records stop lets go then are destroyed once the listeners have returned.
class CNetworkServer : public CNetworkPeer, private CXSocketAcceptor {
public:
    /// Not started, no players; becomes the instance getInstance returns.
    CNetworkServer(CWindow* window, bool processOnArrival);
    /// Stops with leaving notices.
    ~CNetworkServer() override;

    /// The server made last (null once it is destroyed).
    static CNetworkServer* getInstance();

    /// Listens on the port (0: a free one) unless started; true when it listens. A failed bind leaves it stopped.
    bool start(int port);
    /// Sends each player a leaving notice when asked, drops every player and the listening socket (records
    /// are destroyed once the running listeners have returned).
    void stop(bool notify);
    /// Whether it listens.
    bool isStarted() const { return m_started.load(); }
    /// The port it listens on (0 when stopped).
    int getPort() const;
    /// The number of listed players.
    int getPlayersNo();
    /// The record at that index, or null outside the list.
    CNetPlayerInfo* getPlayer(int index);
    /// A copy of the player list.
    std::vector<CNetPlayerInfo*> getClients();
    /// The first listed player with exactly that name, or null.
    CNetPlayerInfo* find(const CXString& name);
    /// The listed player on that connection, or null.
    CNetPlayerInfo* findBySocket(CXSocket* socket);
    /// Sends the message (consumed) to the first player of that name; false when there is none.
    bool send(const CXString& name, CNetMessage* message);
    /// Marks the player logged in and tells every listener onNewPlayer.
    void newPlayer(CNetPlayerInfo* player);
    /// Takes the player off the list and tells every listener onDestroyPlayer; released at the end of tick.
    void removePlayer(CNetPlayerInfo* player);
    /// Delivers the queue, then handles the connections that had closed before it.
    void tick() override;

protected:
    bool admit(CNetMessage* message) override;

private:
    void onConnected(CXSocket* socket, const CXString& address) override;
    // Releases the records taken off the list.
    void releaseRemoved();
    // Detaches and purges a record and retires it (destroyed now, or after the running listeners).
    void release(CNetPlayerInfo* player);

    std::recursive_mutex m_playersMutex;
    std::vector<CNetPlayerInfo*> m_players;
    std::vector<CNetPlayerInfo*> m_removed;  // off the list, released at the end of tick
    std::atomic<bool> m_started{false};

    static CNetworkServer* pInstance;
};
