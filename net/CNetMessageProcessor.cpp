/*
 * Wraps one raw message in the reader class of its type and calls the listeners with it,
 * synchronously and in list order. The switch picks the class, and a ping may also cause an answer
 * on the way. The typed object lives only for this call, so a listener must not keep the pointer
 * it receives.
 */
#include "net/CNetMessageProcessor.h"

#include "net/CNetFileMessages.h"
#include "net/CNetGameMessages.h"
#include "net/CNetListener.h"
#include "net/CXSocket.h"

#include <memory>

void CNetMessageProcessor::process(CNetMessage* message, const std::vector<CNetListener*>& listeners) {
    CXString sender = message->getSenderName();
    std::unique_ptr<CNetMessage> typed;
    switch (message->getType()) {
        case CNetMessage::COMMAND: typed = std::make_unique<CNetCmdMessage>(sender, message); break;
        case CNetMessage::VARIABLE: typed = std::make_unique<CNetVariableMessage>(sender, message); break;
        case CNetMessage::BEHAVIOUR: typed = std::make_unique<CNetBehaviourMessage>(sender, message); break;
        case CNetMessage::TEXT: typed = std::make_unique<CNetTextMessage>(sender, message); break;
        case CNetMessage::HELLO: typed = std::make_unique<CNetHelloMessage>(sender, message); break;
        case CNetMessage::FILE_REQUEST: typed = std::make_unique<CNetFileRequestMessage>(sender, message); break;
        case CNetMessage::FILE_RESPONSE: typed = std::make_unique<CNetFileResponseMessage>(sender, message); break;
        case CNetMessage::FILE_DATA: typed = std::make_unique<CNetFileDataMessage>(sender, message); break;
        case CNetMessage::PING: {
            auto ping = std::make_unique<CNetPingMessage>(sender, message);
            // Only a ping that is not itself a response is answered; otherwise two peers would
            // send one ping back and forth forever.
            if (!ping->isResponse() && message->getHandle() != nullptr) {
                message->getHandle()->send(new CNetPingMessage(sender, message, true));
            }
            typed = std::move(ping);
            break;
        }
        default: break;
    }
    // A type without a case, such as LEAVING, reaches the listeners as the raw message.
    CNetMessage* handed = typed != nullptr ? typed.get() : message;
    for (CNetListener* listener : listeners) listener->onMessage(handed);
}
