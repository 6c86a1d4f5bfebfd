/*
 * Builds a player record around its socket and destroys both together.
 */
#include "net/CNetPlayerInfo.h"

#include "net/CXSocket.h"

CNetPlayerInfo::CNetPlayerInfo(CXSocket* socket, const CXString& address)
    : m_socket(socket), m_name(address), m_address(address) {}

CNetPlayerInfo::~CNetPlayerInfo() { delete m_socket; }
