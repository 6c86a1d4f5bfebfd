#pragma once
#include "objects/interactive/CMC_NetPeer_Runner.h"

// NETCLIENT's methods: CONNECT, DISCONNECT, ISCONNECTED (1 to 3), then NETPEER's.
class CMC_NetClient_Runner : public CMC_NetPeer_Runner {
public:
    enum Method { CONNECT = 1, DISCONNECT, ISCONNECTED };

    /// NETPEER's table, then the three names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs 1 to 3 on a NETCLIENT; other numbers go to NETPEER's run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
