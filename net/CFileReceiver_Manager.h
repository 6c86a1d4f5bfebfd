#pragma once
#include "core/CXString.h"

#include <map>
#include <memory>

class CFileReceiver_Entry;
class CFileReceiver_Listener;
class CNetMessage;
class CXSocket;

// The files this side has asked other players for. add_file sends the
// request; whoever owns the manager hands it every file response and data
// message that arrives (received) and calls tick now and then, which drops
// transfers that have stalled. A finished transfer is offered to the
// listener and, unless the listener takes it, saved below the current
// folder. The manager takes no locks: one thread uses it at a time.
class CFileReceiver_Manager {
public:
    /// No transfers; the listener (not owned) may be null.
    explicit CFileReceiver_Manager(CFileReceiver_Listener* listener = nullptr);
    /// Destroys every transfer.
    ~CFileReceiver_Manager();
    CFileReceiver_Manager(const CFileReceiver_Manager&) = delete;
    CFileReceiver_Manager& operator=(const CFileReceiver_Manager&) = delete;

    /// Registers a transfer under the next process-wide id, sends its request on the socket and returns the id.
    int add_file(CXSocket* socket, const CXString& folder, const CXString& subFolder, const CXString& fileName);
    /// Hands a file response or data message (the caller's) to the transfer its first integer names; a
    /// transfer that ends is offered to the listener or saved when complete, and removed either way.
    void received(CNetMessage* message);
    /// Destroys the transfer with that id, if any.
    void remove_file(int id);
    /// Destroys every transfer on that connection (before the connection goes).
    void remove_socket(CXSocket* socket);
    /// Destroys every transfer that has seen no response or data within the stall limit.
    void tick();
    /// The transfer with that id, or null.
    CFileReceiver_Entry* find(int id) const;
    /// The number of transfers held.
    int getCount() const { return static_cast<int>(m_transfers.size()); }

    static int unique_id;  ///< the last id given to a receiving transfer in this process

private:
    std::map<int, std::unique_ptr<CFileReceiver_Entry>> m_transfers;
    CFileReceiver_Listener* m_listener;
};
