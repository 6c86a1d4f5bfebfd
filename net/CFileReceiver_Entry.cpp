/*
 * Rebuilds one transferred file in memory and writes it out when it is whole. received passes on
 * the messages of its own socket: the response fixes the size and allocates the buffer, then data
 * blocks are copied to their offsets in any order. Its result tells whether more is expected,
 * false once the file is complete or refused.
 */
#include "net/CFileReceiver_Entry.h"

#include "core/CWholeFileWriter.h"
#include "net/CFileTransferName.h"
#include "net/CNetFileMessages.h"
#include "net/CNetLimits.h"
#include "platform/Clock.h"

#include <cstring>
#include <string_view>

CFileReceiver_Entry::CFileReceiver_Entry(CXSocket* socket, int id, const CXString& folder,
                                         const CXString& subFolder, const CXString& fileName)
    : m_socket(socket), m_id(id), m_folder(folder), m_subFolder(subFolder), m_fileName(fileName),
      m_lastActivity(platform::Clock::ticks()) {}

CFileReceiver_Entry::~CFileReceiver_Entry() = default;

bool CFileReceiver_Entry::equals(CXObject* other) {
    auto* entry = dynamic_cast<CFileReceiver_Entry*>(other);
    return entry != nullptr && entry->m_id == m_id;
}

bool CFileReceiver_Entry::received(CNetMessage* message) {
    if (m_refused || isComplete()) return false;
    if (message == nullptr || message->getHandle() != m_socket) return true;  // another connection's
    switch (message->getType()) {
        case CNetMessage::FILE_RESPONSE: return applyResponse(message);
        case CNetMessage::FILE_DATA: return applyData(message);
        default: return true;
    }
}

bool CFileReceiver_Entry::applyResponse(CNetMessage* message) {
    if (m_responded) return true;  // one response per transfer
    CNetFileResponseMessage response(message->getSenderName(), message);
    // A response of the wrong length is ignored before m_responded is set, so a proper one can
    // still follow.
    if (response.getBufferLen() != CNetMessage::FILE_RESPONSE_LENGTH) return true;
    m_responded = true;
    m_senderId = response.getSecond();
    m_announced = response.getThird();
    int size = response.getFourth();
    if (size < 0 || size != m_announced || size > CNetLimits::current().maxFileSize) {
        m_refused = true;  // no file, or sizes no file can have: nothing is kept
        return false;
    }
    m_expected = size;
    m_contents = std::make_unique<char[]>(static_cast<std::size_t>(size) + 1);
    // One bit per byte of the file, rounded up to whole 64-bit words: 100 bytes need 163 / 64 = 2
    // words.
    m_arrived.assign((static_cast<std::size_t>(size) + 63) / 64, 0);
    m_lastActivity = platform::Clock::ticks();
    // An empty file is finished with the response, as no data is needed.
    return size > 0;
}

bool CFileReceiver_Entry::applyData(CNetMessage* message) {
    if (!m_responded) return true;  // no place for data before the response
    CNetFileDataMessage data(message->getSenderName(), message);
    const int offset = data.getFourth();
    const int length = data.getBlockLength();
    // The sum is made in 64 bits, so a large offset plus length cannot wrap below the size.
    if (data.getData() == nullptr || offset < 0 || length < 0 ||
        int64_t{offset} + length > int64_t{m_expected}) {
        return true;  // outside the file: ignored
    }
    std::memcpy(m_contents.get() + offset, data.getData(), static_cast<std::size_t>(length));
    // Bytes are counted by their bit, so blocks that overlap or repeat count once: 0 to 99 and
    // then 50 to 149 add 100 and 50, giving 150.
    for (int i = offset; i < offset + length; ++i) {
        uint64_t& word = m_arrived[static_cast<std::size_t>(i) / 64];
        const uint64_t bit = uint64_t{1} << (i % 64);
        if ((word & bit) == 0) {
            word |= bit;
            ++m_received;
        }
    }
    if (length > 0) m_lastActivity = platform::Clock::ticks();
    return m_received < m_expected;
}

bool CFileReceiver_Entry::save_file() {
    if (!isComplete()) return false;
    const CXString target = CFileTransferName::place(m_folder, m_subFolder, m_fileName);
    if (!target.IsString() || !CFileTransferName::makeFolders(target)) return false;
    // The view ends at m_expected and leaves out the spare byte of the buffer.
    return CWholeFileWriter::replace(
        target, std::string_view(m_contents.get(), static_cast<std::size_t>(m_expected)));
}
