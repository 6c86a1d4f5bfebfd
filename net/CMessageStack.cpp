/*
 * Gathers received bytes in one buffer and cuts messages from it at m_start, the first byte not
 * yet taken. get reads the header there, waits for the whole block, has checkFrame judge it and
 * copies it into a new message. Taking a message only moves m_start; the space comes back in push
 * or once everything is taken.
 */
#include "net/CMessageStack.h"

#include "core/CLittleEndian.h"
#include "net/CNetLimits.h"
#include "net/CNetMessage.h"

CMessageStack::CMessageStack(CXSocket* owner) : CMessageStack(owner, CNetLimits::current().maxMessage) {}

CMessageStack::CMessageStack(CXSocket* owner, int maxMessage) : m_owner(owner), m_maxMessage(maxMessage) {}

CMessageStack::~CMessageStack() = default;

void CMessageStack::push(const char* bytes, int n) {
    if (m_broken || bytes == nullptr || n <= 0) return;
    // Taken bytes are dropped before the buffer grows, so it stays one contiguous block.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + n);
}

CNetMessage* CMessageStack::get() {
    if (m_broken || getCount() < CNetMessage::HEADER_LENGTH) return nullptr;
    const auto* head = reinterpret_cast<const uint8_t*>(m_buffer.data() + m_start);
    uint32_t length = CLittleEndian::read32(head + 4);
    // Tested before completeness, so an oversized claim breaks the stream at once instead of
    // filling the buffer.
    if (!CNetMessage::acceptsLength(length, m_maxMessage)) {
        m_broken = true;
        return nullptr;
    }
    if (length > static_cast<uint32_t>(getCount())) return nullptr;  // not complete yet
    if (CNetMessage::checkFrame(head, static_cast<int>(length)) != CNetMessage::Frame::Good) {
        m_broken = true;
        return nullptr;
    }
    auto* message = new CNetMessage(m_owner, reinterpret_cast<const char*>(head), m_maxMessage);
    // head points into m_buffer, so the message has to be copied before the clear below.
    m_start += length;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return message;
}
