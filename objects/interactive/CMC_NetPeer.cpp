/*
 * Turns received network messages into script effects. While the object is on the window's list,
 * each frame call enters flush, which ticks the peer that the derived class supplies; the messages
 * delivered come back through onMessage. Commands and texts become signals on this object and need
 * no scene, whereas variables and behaviours act on the scene that is current at that moment and
 * are dropped when there is none.
 */
#include "objects/interactive/CMC_NetPeer.h"

#include "core/CConfig.h"
#include "core/CReport.h"
#include "net/CNetGameMessages.h"
#include "net/CNetworkPeer.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

CMC_NetPeer::CMC_NetPeer(CMC_Application* application, const CXString& name, int type, CWindow* window)
    : CMC_Object(name, type), m_application(application), m_window(window) {
    if (window != nullptr) window->registerMCListener(this);
}

CMC_NetPeer::~CMC_NetPeer() = default;  // the listener base leaves the window's list

bool CMC_NetPeer::done(bool flag) {
    if (m_window != nullptr) m_window->forgetMCListener(this);
    return CMC_Object::done(flag);
}

void CMC_NetPeer::flush() {
    if (CNetworkPeer* peer = getPeer()) peer->tick();
}

bool CMC_NetPeer::remoteBehavioursAllowed() {
    CApplication* engine = m_window != nullptr ? m_window->GetApplicationInterface() : nullptr;
    CConfig* config = engine != nullptr ? engine->GetConfigInterface() : nullptr;
    // Without a window, engine or config the answer is yes. The value is compared as text, so only
    // "0" forbids: "00" or an empty setting still allows.
    if (config == nullptr) return true;
    CXString value = config->GetString(CXString("NETWORK"), CXString("REMOTEBEHAVIOURS"));
    value.AllTrim();
    return !value.equals(CXString("0"));
}

CMC_ObjectsContainer* CMC_NetPeer::targetContainer() {
    if (m_application == nullptr) return nullptr;
    CMC_Scene* episode = m_application->getCurrentScene();
    return episode != nullptr ? episode->getCurrentScene() : nullptr;
}

void CMC_NetPeer::onMessage(CNetMessage* message) {
    switch (message->getType()) {
        case CNetMessage::COMMAND: {
            auto* command = static_cast<CNetCmdMessage*>(message);
            // A command "GO" signals "ONCOMMAND^GO"; the command's case is kept as received.
            CXString key("ONCOMMAND^");
            key += command->getCommand();
            onSignal(key, command->getParams());
            break;
        }
        case CNetMessage::VARIABLE: {
            auto* received = static_cast<CNetVariableMessage*>(message);
            CMC_ObjectsContainer* container = targetContainer();
            if (container == nullptr) return;
            CMC_Variable* target = container->getVariable(CXString(received->getVariableName()));
            if (target == nullptr) return;  // no such value object
            CMC_Variable* value = received->getVariable();
            if (value == nullptr) return;  // an empty or unknown value part
            target->onNetChange(value);
            // The received value is flushed only after onNetChange, which still reads from it.
            CMC_Object::flush(value, false);
            break;
        }
        case CNetMessage::BEHAVIOUR: {
            CMC_ObjectsContainer* container = targetContainer();
            if (container == nullptr || !remoteBehavioursAllowed()) return;
            auto* received = static_cast<CNetBehaviourMessage*>(message);
            // The behaviour exists for this one run: it is built from the received code,
            // initialised, run with this object as its first argument and deleted.
            auto* behaviour = new CMC_Behaviour(container, CXString("temp"), CXString(received->getCode()));
            behaviour->init();
            behaviour->run(this, nullptr, false);
            delete behaviour;
            break;
        }
        case CNetMessage::TEXT: {
            auto* received = static_cast<CNetTextMessage*>(message);
            CXString line("Received text message: '");
            line += received->getText();
            line += "' from ";
            line += message->getSenderName();
            line += ".\n";
            CReport::show(line);
            // The whole line is kept, not just the text: "hi" from Ann is stored as "Received text
            // message: 'hi' from Ann." with a line break. It is stored before the signal so that
            // an "ONTEXT" handler already reads the new line.
            m_latestText = line;
            onSignal(CXString("ONTEXT"));
            break;
        }
        default:
            break;
    }
}
