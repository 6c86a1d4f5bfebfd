#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CXSocket;

// One connected player on a server: its connection (owned), its name (the
// address text until its hello, then the name it sent) and its address.
class CNetPlayerInfo : public CXObject {
public:
    /// Takes the socket; name and address become the address text.
    CNetPlayerInfo(CXSocket* socket, const CXString& address);
    /// Destroys the socket (its connection closes once what is queued is written).
    ~CNetPlayerInfo() override;
    CNetPlayerInfo(const CNetPlayerInfo&) = delete;
    CNetPlayerInfo& operator=(const CNetPlayerInfo&) = delete;

    /// A copy of the name.
    CXString getName() const { return m_name; }
    /// Sets the name.
    void setName(const CXString& name) { m_name = name; }
    /// A copy of the address text.
    CXString getIPAddress() const { return m_address; }
    /// The connection.
    CXSocket* getHandle() const { return m_socket; }
    /// Whether the player's hello has been delivered.
    bool isLoggedIn() const { return m_loggedIn; }
    /// Marks the player logged in.
    void setLoggedIn() { m_loggedIn = true; }

private:
    CXSocket* m_socket;
    CXString m_name;
    CXString m_address;
    bool m_loggedIn = false;
};
