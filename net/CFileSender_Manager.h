#pragma once
#include "core/CXString.h"

#include <map>
#include <memory>

class CFileSender_Entry;
class CXSocket;

// The files other players have asked this side for. Whoever owns the
// manager registers each file request it accepts (add_file) and calls tick,
// which sends every transfer's next message: its response, then one data
// block at a time; a transfer with nothing left goes at the tick after its
// last message. At most the transfer limit are held at once. The manager
// takes no locks: one thread uses it at a time.
class CFileSender_Manager {
public:
    /// No transfers.
    CFileSender_Manager();
    /// Destroys every transfer.
    ~CFileSender_Manager();
    CFileSender_Manager(const CFileSender_Manager&) = delete;
    CFileSender_Manager& operator=(const CFileSender_Manager&) = delete;

    /// Registers a transfer under the next process-wide id and returns it; nothing is sent yet. When the
    /// manager already holds its limit of transfers the request is answered at once with size -1 and -1 is
    /// returned.
    int add_file(CXSocket* socket, int requesterId, const CXString& folder, const CXString& subFolder,
                 const CXString& fileName);
    /// Destroys the transfer with that id, if any.
    void remove_file(int id);
    /// Destroys every transfer on that connection (before the connection goes).
    void remove_socket(CXSocket* socket);
    /// Sends each transfer's next message, in order of registration; destroys those with nothing left.
    void tick();
    /// The transfer with that id, or null.
    CFileSender_Entry* find(int id) const;
    /// The number of transfers held.
    int getCount() const { return static_cast<int>(m_transfers.size()); }

    static int unique_id;  ///< the last id given to a sending transfer in this process

private:
    std::map<int, std::unique_ptr<CFileSender_Entry>> m_transfers;
};
