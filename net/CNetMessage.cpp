/*
 * Holds the wire form of a message and does all bounds checking for the kinds built on it.
 * Received bytes pass acceptsLength and checkFrame before a raw message is copied from them, and a
 * typed reader then copies that raw message. On the way out, allocate makes the buffer and header,
 * and putInt and putText fill the payload. A message without a buffer has length 0, which makes
 * the accessors give 0 or an empty text.
 */
#include "net/CNetMessage.h"

#include "core/CLittleEndian.h"
#include "net/CNetLimits.h"

#include <cstring>

namespace {

// The offset after the zero byte of the text at the offset, or -1 when it has none inside the length.
int afterText(const uint8_t* bytes, int length, int offset) {
    // An offset equal to the length is normal after a text that ends the message; it means no
    // further text.
    if (offset < 0 || offset >= length) return -1;
    const void* zero = std::memchr(bytes + offset, 0, static_cast<std::size_t>(length - offset));
    if (zero == nullptr) return -1;
    // For "hi" at offset 8 the zero byte is at 10 and the result is 11.
    return static_cast<int>(static_cast<const uint8_t*>(zero) - bytes) + 1;
}

} // namespace

CNetMessage::CNetMessage(CXSocket* socket) : m_kind(0), m_length(0), m_socket(socket) {}

CNetMessage::CNetMessage(CXSocket* socket, int kind) : m_kind(0), m_length(0), m_socket(socket) {
    allocate(kind, HEADER_LENGTH);
}

CNetMessage::CNetMessage(CXSocket* socket, const char* bytes, int maxMessage)
    : m_kind(0), m_length(0), m_socket(socket) {
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes);
    // The length comes from the bytes themselves, so at least eight must be readable even if the
    // message is then refused.
    uint32_t length = CLittleEndian::read32(raw + 4);
    if (!acceptsLength(length, maxMessage)) return;
    m_kind = static_cast<int32_t>(CLittleEndian::read32(raw));
    m_length = static_cast<int>(length);
    m_buffer = std::make_unique<char[]>(length);
    std::memcpy(m_buffer.get(), bytes, length);
}

CNetMessage::CNetMessage(CXSocket* socket, const char* bytes)
    : CNetMessage(socket, bytes, CNetLimits::current().maxMessage) {}

// raw must not be null, as its fields are read before the body runs. An empty raw message gives an
// empty copy that keeps the kind.
CNetMessage::CNetMessage(const CXString& sender, CNetMessage* raw)
    : m_kind(raw->m_kind), m_length(raw->m_length), m_socket(raw->m_socket), m_sender(sender) {
    if (raw->m_buffer != nullptr && m_length > 0) {
        m_buffer = std::make_unique<char[]>(static_cast<std::size_t>(m_length));
        std::memcpy(m_buffer.get(), raw->m_buffer.get(), static_cast<std::size_t>(m_length));
    } else {
        m_length = 0;
    }
}

CNetMessage::~CNetMessage() = default;

bool CNetMessage::acceptsLength(uint32_t length, int limit) {
    // The length is compared unsigned, so a header of 0xFFFFFFFF counts as about four billion and
    // is refused, not taken for -1.
    return length >= HEADER_LENGTH && length <= static_cast<uint32_t>(limit);
}

CNetMessage::Frame CNetMessage::checkFrame(const uint8_t* bytes, int length) {
    // The header must claim exactly the block's length; the reads below rely on at least eight
    // bytes.
    if (length < HEADER_LENGTH || CLittleEndian::read32(bytes + 4) != static_cast<uint32_t>(length))
        return Frame::Broken;
    int kind = static_cast<int32_t>(CLittleEndian::read32(bytes));
    switch (kind) {
        case COMMAND: {
            int offset = afterText(bytes, length, HEADER_LENGTH);
            if (offset < 0) return Frame::Broken;
            while (offset < length) {  // every parameter ends inside the message
                offset = afterText(bytes, length, offset);
                if (offset < 0) return Frame::Broken;
            }
            return Frame::Good;
        }
        case VARIABLE: {
            int offset = afterText(bytes, length, HEADER_LENGTH);
            if (offset < 0) return Frame::Broken;
            int value = length - offset;
            // A value is either absent or has at least its four-byte type number, so 1 to 3 bytes
            // cannot be one.
            return value >= 1 && value <= 3 ? Frame::Broken : Frame::Good;
        }
        case BEHAVIOUR:
        case TEXT:
        case HELLO:
            // Only the first text needs its end; bytes after it are tolerated.
            return afterText(bytes, length, HEADER_LENGTH) < 0 ? Frame::Broken : Frame::Good;
        case PING:
            return length == PING_LENGTH ? Frame::Good : Frame::Broken;
        case FILE_REQUEST: {
            int offset = afterText(bytes, length, 16);
            // The three texts follow the two integers at 8 and 12, and each search starts where
            // the last text ended.
            if (offset >= 0) offset = afterText(bytes, length, offset);
            if (offset >= 0) offset = afterText(bytes, length, offset);
            return offset < 0 ? Frame::Broken : Frame::Good;
        }
        case FILE_RESPONSE:
            return length == FILE_RESPONSE_LENGTH ? Frame::Good : Frame::Broken;
        case FILE_DATA:
            // Has to come before the read at offset 24. It also keeps the difference below from
            // going negative, so a negative block length never matches.
            if (length < FILE_DATA_HEADER) return Frame::Broken;
            return static_cast<int32_t>(CLittleEndian::read32(bytes + 24)) == length - FILE_DATA_HEADER
                       ? Frame::Good
                       : Frame::Broken;
        default:
            return Frame::Good;  // leaving notices and kinds without a class pass as they are
    }
}

bool CNetMessage::allocate(int kind, int64_t length) {
    m_kind = kind;
    // The 64-bit length is compared before it is narrowed to int, against the limit in force now.
    if (length < HEADER_LENGTH || length > CNetLimits::current().maxMessage) {
        m_length = 0;  // too long to send: the socket refuses a message without buffer
        m_buffer.reset();
        return false;
    }
    m_length = static_cast<int>(length);
    m_buffer = std::make_unique<char[]>(static_cast<std::size_t>(length));
    // Bytes a writer leaves out, such as a ping's from offset 16 on, go out as zeros.
    std::memset(m_buffer.get(), 0, static_cast<std::size_t>(length));
    // putInt checks against m_buffer and m_length, so both must be set before the header is
    // written.
    putInt(0, kind);
    putInt(4, m_length);
    return true;
}

void CNetMessage::putInt(int offset, int32_t value) {
    // A write that would pass the end is dropped: with length 24 the last offset taken is 20.
    if (m_buffer == nullptr || offset < 0 || offset + 4 > m_length) return;
    CLittleEndian::write32(reinterpret_cast<uint8_t*>(m_buffer.get()) + offset, static_cast<uint32_t>(value));
}

int32_t CNetMessage::intAt(int offset) const {
    if (m_buffer == nullptr || offset < 0 || offset + 4 > m_length) return 0;
    return static_cast<int32_t>(CLittleEndian::read32(reinterpret_cast<const uint8_t*>(m_buffer.get()) + offset));
}

int CNetMessage::putText(int offset, const CXString& text) {
    int count = text.GetLength();
    // The next offset is returned even when nothing is written, so chained calls carry on and each
    // makes its own check.
    if (m_buffer == nullptr || offset < 0 || offset + count + 1 > m_length) return offset + count + 1;
    std::memcpy(m_buffer.get() + offset, text.c_str(), static_cast<std::size_t>(count));
    m_buffer[static_cast<std::size_t>(offset + count)] = 0;
    return offset + count + 1;
}

const char* CNetMessage::textAt(int offset, int* next) const {
    int after = m_buffer != nullptr ? afterText(reinterpret_cast<const uint8_t*>(m_buffer.get()), m_length, offset)
                                    : -1;
    // offset is a copy, so a caller may pass the same variable as offset and next. A -1 handed
    // back in as an offset gives an empty text again.
    if (next != nullptr) *next = after;
    if (after < 0) return "";
    // Points into the message's own buffer, so it is valid only while that buffer exists.
    return m_buffer.get() + offset;
}
