#pragma once
#include "net/CNetworkPeer.h"

// The game client: one connection to a server, introduced by a hello with
// the player's name and ended by a leaving notice. What arrives waits in
// the queue until tick, which delivers it with the host text as sender,
// reports a successful connect first (onConnected) and a connection that
// the server closed last (onConnectionClosed, after which it is not
// connected). A listener may disconnect or connect anew from any of its
// calls; the close seen in that tick then ends nothing of the new
// connection.
class CNetworkClient : public CNetworkPeer {
public:
    /// Not connected; becomes the instance getInstance returns when asked.
    CNetworkClient(CWindow* window, bool makeSingleton, bool processOnArrival);
    /// A client without a window (the text is not used); always becomes the instance.
    CNetworkClient(const CXString& unused, bool processOnArrival);
    /// Disconnects with a leaving notice.
    ~CNetworkClient() override;

    /// The client made last as the instance (null once it is destroyed).
    static CNetworkClient* getInstance();

    /// Connects unless connected (then true, nothing sent): the host as given or looked up, within the
    /// connect limit; on success sends the hello and reports onConnected at the next tick.
    bool connect(const CXString& host, int port);
    /// When connected: the leaving notice if asked, then the connection goes; no listener is told.
    void disconnect(bool notify);
    /// The name this machine introduces itself with: "NAME" of "PLAYER" in the game's ini, else the host name.
    static CXString getPlayerName(CWindow* window);
    /// Whether it is connected.
    bool isConnected() const { return m_connected; }
    /// The host text of the connection ("" when not connected).
    CXString getHostName() const { return m_hostName; }
    /// Reports a new connection, delivers the queue, then a close the server made.
    void tick() override;

protected:
    bool admit(CNetMessage* message) override;

private:
    // Drops the connection without a notice; the socket is retired (destroyed after the running listeners).
    void dropConnection();

    CXString m_hostName;
    bool m_connected = false;
    bool m_announce = false;  // a successful connect not yet reported

    static CNetworkClient* pInstance;
};
