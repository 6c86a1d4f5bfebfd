/*
 * Gives scripts control of the game server: starting, stopping and asking about its players.
 * Numbers outside its own range pass to the shared network methods, whose numbers start at 257, so
 * the two ranges don't meet. Queries return newly allocated variables, and the two commands return
 * null.
 */
#include "objects/interactive/CMC_NetServer_Runner.h"

#include "objects/interactive/CMC_NetServer.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Integer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"

void CMC_NetServer_Runner::prepareMthHashSet() {
    CMC_NetPeer_Runner::prepareMthHashSet();
    registerMethod("START", START);
    registerMethod("STOP", STOP);
    registerMethod("ISSTARTED", ISSTARTED);
    registerMethod("GETLOGGEDPLAYERNAME", GETLOGGEDPLAYERNAME);
    registerMethod("GETPLAYERSNO", GETPLAYERSNO);
    registerMethod("GETPLAYERNAME", GETPLAYERNAME);
}

bool CMC_NetServer_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pNetServerRunner,
                                             CMC_RunnerFactory::make<CMC_NetServer_Runner>);
}

CMC_Result CMC_NetServer_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                     CXVector* parameters) {
    // START and GETPLAYERNAME must remain the lowest and highest numbers for this test to hold;
    // 258, for example, goes on to the base run and sends a variable.
    if (method < START || method > GETPLAYERNAME) return CMC_NetPeer_Runner::run(method, target, container, parameters);
    auto* server = dynamic_cast<CMC_NetServer*>(target);
    if (server == nullptr) return nullptr;
    switch (method) {
        case START: server->start(); return nullptr;
        case STOP: server->stop(); return nullptr;
        case ISSTARTED: {
            CMC_Bool* value = CMC_VariableFactory::allocBool();
            // For a server, being ready to send means the same as being started.
            if (value != nullptr) value->setValue(server->isReadyToSend());
            return value;
        }
        case GETPLAYERSNO: {
            CMC_Integer* value = CMC_VariableFactory::allocInteger();
            if (value != nullptr) value->setValue(server->getPlayersNo());
            return value;
        }
        // Both name queries, 4 and 6, end here because they differ only in where the text comes
        // from.
        default: {
            CXString text;
            if (method == GETLOGGEDPLAYERNAME) {
                text = server->getLoggedPlayerName();
            } else {
                CMC_Integer* index = getParameterInteger(parameters, 0);
                // A missing index gives "", the same answer as a position with no player.
                text = index != nullptr ? server->getPlayerName(index->getValue()) : CXString();
            }
            CMC_String* value = CMC_VariableFactory::allocString();
            if (value != nullptr) value->setValue(text);
            return value;
        }
    }
}
