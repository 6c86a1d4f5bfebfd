#pragma once
#include "core/CXString.h"

#include <cstdint>

// Every bound the network layer keeps against a peer, and its settings, in
// one place; tests shorten them. Read and changed on the thread that drives
// the network objects, when a connection, server or transfer is made: each
// socket keeps a copy of them (an accepted connection that of its listening
// socket), and the network I/O thread reads only those copies, so a change
// never races with running connections and applies to the next ones.
struct CNetLimits {
    int maxMessage = 1 << 20;               ///< longest message, header included, either way
    int maxUndelivered = 8 << 20;           ///< received bytes waiting for tick before reading pauses
    int maxOutgoing = 8 << 20;              ///< bytes waiting to be written before the connection closes
    uint32_t writeStallMs = 30000;          ///< longest wait in one write
    uint32_t partialMs = 30000;             ///< longest wait inside a message with nothing completed
    uint32_t helloMs = 30000;               ///< longest wait for a player's hello after its connection
    int maxPlayers = 128;                   ///< connections a server keeps at once
    uint32_t acceptRetryMs = 100;           ///< pause after a failed accept
    uint32_t connectMs = 5000;              ///< longest wait for a connection to a server
    int port = 4661;                        ///< the game port of server and client
    CXString bindAddress = "0.0.0.0";       ///< the server's address (every IPv4 interface)
    int maxFileSize = 64 << 20;             ///< largest file a transfer carries
    uint32_t fileStallMs = 60000;           ///< a receiving transfer without data this long is dropped
    int maxSendTransfers = 16;              ///< transfers a sender holds at once

    /// The limits in force (a process-wide setting).
    static CNetLimits& current();
};
