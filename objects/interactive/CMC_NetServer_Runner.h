#pragma once
#include "objects/interactive/CMC_NetPeer_Runner.h"

class CMC_NetServer;

// NETSERVER's methods: START, STOP, ISSTARTED, GETLOGGEDPLAYERNAME,
// GETPLAYERSNO, GETPLAYERNAME (1 to 6), then NETPEER's.
class CMC_NetServer_Runner : public CMC_NetPeer_Runner {
public:
    enum Method { START = 1, STOP, ISSTARTED, GETLOGGEDPLAYERNAME, GETPLAYERSNO, GETPLAYERNAME };

    /// NETPEER's table, then the six names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs 1 to 6 on a NETSERVER; other numbers go to NETPEER's run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
