/*
 * Holds the transfers that answer file requests and drives them from tick(), which calls send()
 * once on each and destroys those that report nothing left. A file of two blocks thus takes four
 * ticks: response, block, block, removal.
 */
#include "net/CFileSender_Manager.h"

#include "net/CFileSender_Entry.h"
#include "net/CNetFileMessages.h"
#include "net/CNetLimits.h"
#include "net/CXSocket.h"

#include <vector>

int CFileSender_Manager::unique_id = 0;

CFileSender_Manager::CFileSender_Manager() = default;

CFileSender_Manager::~CFileSender_Manager() = default;

int CFileSender_Manager::add_file(CXSocket* socket, int requesterId, const CXString& folder,
                                  const CXString& subFolder, const CXString& fileName) {
    // A request over the limit uses up no id and leaves no entry, so tick() has nothing to do for
    // it.
    if (getCount() >= CNetLimits::current().maxSendTransfers) {
        if (socket != nullptr) socket->send(new CNetFileResponseMessage(socket, requesterId, -1, -1, -1));
        return -1;
    }
    const int id = ++unique_id;
    m_transfers[id] = std::make_unique<CFileSender_Entry>(socket, requesterId, id, folder, subFolder, fileName);
    return id;
}

void CFileSender_Manager::remove_file(int id) { m_transfers.erase(id); }

void CFileSender_Manager::remove_socket(CXSocket* socket) {
    std::erase_if(m_transfers, [socket](const auto& item) { return item.second->getSocket() == socket; });
}

void CFileSender_Manager::tick() {
    // The ids are copied first and looked up again one by one, so erasing a finished transfer does
    // not disturb the walk.
    std::vector<int> ids;
    ids.reserve(m_transfers.size());
    for (const auto& item : m_transfers) ids.push_back(item.first);
    for (int id : ids) {
        auto found = m_transfers.find(id);
        if (found != m_transfers.end() && !found->second->send()) m_transfers.erase(found);
    }
}

CFileSender_Entry* CFileSender_Manager::find(int id) const {
    auto found = m_transfers.find(id);
    return found != m_transfers.end() ? found->second.get() : nullptr;
}
