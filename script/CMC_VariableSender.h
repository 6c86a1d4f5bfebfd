#pragma once
#include "core/CXString.h"

class CMC_Variable;

// What a value needs of the network objects to mirror its changes to the
// other players: a NETSERVER or NETCLIENT script object implements it, and a
// NETNOTIFY value finds that object by name through its container.
class CMC_VariableSender {
public:
    virtual ~CMC_VariableSender() = default;

    /// Whether the object can send now (a started server, a connected client).
    virtual bool isReadyToSend() = 0;
    /// Sends the variable's name and network form to that player, or to every player for the empty name.
    virtual void sendVar(const CXString& player, CMC_Variable* variable) = 0;
};
