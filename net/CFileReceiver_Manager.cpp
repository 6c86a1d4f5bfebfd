/*
 * Keeps the transfers this side has requested in a table keyed by id, sends the request for a new
 * one and routes incoming responses and data to the entry their id names. The entry judges the
 * message and says whether the transfer goes on. Once it has ended, the manager takes it out of
 * the table and offers it to the listener or saves it if it is complete; a refused one is
 * destroyed without a word to the listener.
 */
#include "net/CFileReceiver_Manager.h"

#include "core/CLittleEndian.h"
#include "net/CFileReceiver_Entry.h"
#include "net/CFileReceiver_Listener.h"
#include "net/CNetFileMessages.h"
#include "net/CNetLimits.h"
#include "net/CXSocket.h"
#include "platform/Clock.h"

int CFileReceiver_Manager::unique_id = 0;

CFileReceiver_Manager::CFileReceiver_Manager(CFileReceiver_Listener* listener) : m_listener(listener) {}

CFileReceiver_Manager::~CFileReceiver_Manager() = default;

int CFileReceiver_Manager::add_file(CXSocket* socket, const CXString& folder, const CXString& subFolder,
                                    const CXString& fileName) {
    const int id = ++unique_id;
    // The entry is in the table before its request goes out, so an answer finds it.
    m_transfers[id] = std::make_unique<CFileReceiver_Entry>(socket, id, folder, subFolder, fileName);
    if (socket != nullptr) socket->send(new CNetFileRequestMessage(socket, id, folder, subFolder, fileName));
    return id;
}

void CFileReceiver_Manager::received(CNetMessage* message) {
    if (message == nullptr) return;
    const int kind = message->getType();
    if (kind != CNetMessage::FILE_RESPONSE && kind != CNetMessage::FILE_DATA) return;
    // The id is the four bytes after the header; a shorter message is dropped before they are
    // read.
    if (message->getBuffer() == nullptr || message->getBufferLen() < CNetMessage::HEADER_LENGTH + 4) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(message->getBuffer());
    const auto id = static_cast<int32_t>(CLittleEndian::read32(bytes + CNetMessage::HEADER_LENGTH));
    auto found = m_transfers.find(id);
    if (found == m_transfers.end() || found->second->received(message)) return;
    // Ended: out of the table first, so the listener may add or remove transfers meanwhile.
    std::unique_ptr<CFileReceiver_Entry> entry = std::move(found->second);
    m_transfers.erase(found);
    // The entry is destroyed on return even when the listener takes it, so the listener must not
    // keep the pointer.
    if (entry->isComplete() && (m_listener == nullptr || !m_listener->onFileReceived(entry.get()))) entry->save_file();
}

void CFileReceiver_Manager::remove_file(int id) { m_transfers.erase(id); }

void CFileReceiver_Manager::remove_socket(CXSocket* socket) {
    std::erase_if(m_transfers, [socket](const auto& item) { return item.second->getSocket() == socket; });
}

void CFileReceiver_Manager::tick() {
    const uint32_t now = platform::Clock::ticks();
    const uint32_t limit = CNetLimits::current().fileStallMs;
    std::erase_if(m_transfers, [now, limit](const auto& item) {
        // Unsigned subtraction stays right when the clock wraps: last activity 0xFFFFFFF0 and now
        // 0x10 give 32 ticks.
        return now - item.second->getLastActivity() > limit;
    });
}

CFileReceiver_Entry* CFileReceiver_Manager::find(int id) const {
    auto found = m_transfers.find(id);
    return found != m_transfers.end() ? found->second.get() : nullptr;
}
