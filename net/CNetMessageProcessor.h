#pragma once
#include <vector>

class CNetListener;
class CNetMessage;

// Types a received message by its kind and hands it to the listeners; a
// ping request is answered on its own connection first.
class CNetMessageProcessor {
public:
    CNetMessageProcessor() = delete;
    /// Makes the typed reader copy (none for kinds without a class), answers a ping request, calls every
    /// listener's onMessage in order and destroys the copy; the message stays the caller's.
    static void process(CNetMessage* message, const std::vector<CNetListener*>& listeners);
};
