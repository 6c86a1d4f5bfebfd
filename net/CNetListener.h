#pragma once
#include "core/CXString.h"

class CNetMessage;
class CNetPlayerInfo;

// What a network peer tells its listeners, in its tick on the thread that
// drives it. Every operation does nothing here.
class CNetListener {
public:
    virtual ~CNetListener() = default;
    /// One received message, typed by kind, or the raw message for a kind without a class.
    virtual void onMessage(CNetMessage* message) {}
    /// A connection to a server has been made (the host text).
    virtual void onConnected(const CXString& host) {}
    /// The connection to the server has closed.
    virtual void onConnectionClosed() {}
    /// A player has logged in under its name.
    virtual void onNewPlayer(CNetPlayerInfo* player) {}
    /// A player has been taken off the list.
    virtual void onDestroyPlayer(CNetPlayerInfo* player) {}
};
