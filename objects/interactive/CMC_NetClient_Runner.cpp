/*
 * Adds the three connection methods of a NETCLIENT to those common to the network peers. The peer
 * runner's names are registered first, and every number outside the three goes back to its run.
 */
#include "objects/interactive/CMC_NetClient_Runner.h"

#include "objects/interactive/CMC_NetClient.h"
#include "script/CMC_Bool.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"

void CMC_NetClient_Runner::prepareMthHashSet() {
    CMC_NetPeer_Runner::prepareMthHashSet();
    registerMethod("CONNECT", CONNECT);
    registerMethod("DISCONNECT", DISCONNECT);
    registerMethod("ISCONNECTED", ISCONNECTED);
}

bool CMC_NetClient_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pNetClientRunner,
                                             CMC_RunnerFactory::make<CMC_NetClient_Runner>);
}

CMC_Result CMC_NetClient_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                     CXVector* parameters) {
    // The range is tested before the cast, so inherited methods reach the peer runner whatever the
    // target is. It needs the three numbers to be consecutive, with CONNECT lowest and ISCONNECTED
    // highest.
    if (method < CONNECT || method > ISCONNECTED) return CMC_NetPeer_Runner::run(method, target, container, parameters);
    auto* client = dynamic_cast<CMC_NetClient*>(target);
    if (client == nullptr) return nullptr;
    switch (method) {
        case CONNECT: {
            CXString host;
            if (parameterText(parameters, 0, &host)) client->connect(host);  // no host: nothing
            return nullptr;
        }
        case DISCONNECT: client->disconnect(); return nullptr;
        // Only ISCONNECTED is left here after the range test. A new number inside the range would
        // also be answered as ISCONNECTED unless it gets its own case.
        default: {
            CMC_Bool* value = CMC_VariableFactory::allocBool();
            if (value != nullptr) value->setValue(client->isConnected());
            return value;
        }
    }
}
