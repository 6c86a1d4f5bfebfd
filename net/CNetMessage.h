#pragma once
#include "core/CXString.h"

#include <cstdint>
#include <memory>

class CXSocket;

// One network message: the complete wire form (an eight-byte header of
// kind and total length, little-endian, then the kind's payload), the
// connection it came on or goes out on (not owned) and, once received, the
// sender's name. The subclasses write and read the payload of each kind.
//
// Every accessor stays inside the total length: a text without its zero
// byte reads as empty. checkFrame decides whether a received block is a
// message at all before anything is made of it.
class CNetMessage {
public:
    enum Kind {
        COMMAND = 1,
        VARIABLE = 2,
        BEHAVIOUR = 3,
        LEAVING = 4,
        TEXT = 5,
        PING = 6,
        HELLO = 7,
        FILE_REQUEST = 8,
        FILE_RESPONSE = 9,
        FILE_DATA = 10,
    };
    static constexpr int HEADER_LENGTH = 8;
    static constexpr int PING_LENGTH = 1024;
    static constexpr int FILE_RESPONSE_LENGTH = 24;
    static constexpr int FILE_DATA_HEADER = 28;

    /// What a received block is worth.
    enum class Frame { Good, Broken };

    /// An empty message bound to the socket: kind 0, length 0, no buffer.
    explicit CNetMessage(CXSocket* socket);
    /// A header-only message of that kind (length 8): the leaving notice.
    CNetMessage(CXSocket* socket, int kind);
    /// A message copied from received bytes; the caller guarantees the header's length of bytes. A length
    /// outside 8 to the limit makes an empty message.
    CNetMessage(CXSocket* socket, const char* bytes, int maxMessage);
    /// The same with the message limit in force now.
    CNetMessage(CXSocket* socket, const char* bytes);
    /// A reader's copy of a raw message with the sender's name (the raw message stays its owner's).
    CNetMessage(const CXString& sender, CNetMessage* raw);
    /// Frees the buffer.
    virtual ~CNetMessage();
    CNetMessage(const CNetMessage&) = delete;
    CNetMessage& operator=(const CNetMessage&) = delete;

    /// The kind.
    int getType() const { return m_kind; }
    /// The total length (the size of the buffer).
    int getBufferLen() const { return m_length; }
    /// The wire form (null for an empty message).
    char* getBuffer() { return m_buffer.get(); }
    /// The connection.
    CXSocket* getHandle() const { return m_socket; }
    /// A copy of the sender's name.
    CXString getSenderName() const { return m_sender; }
    /// Sets the sender's name.
    void setSender(const CXString& sender) { m_sender = sender; }

    /// Whether a header length can start a message (8 to the limit).
    static bool acceptsLength(uint32_t length, int limit);
    /// Whether a complete block of that length is a well-formed message of its kind.
    static Frame checkFrame(const uint8_t* bytes, int length);

protected:
    /// Makes a buffer of that length (a length past the message limit makes none: such a message is
    /// never sent) and writes the header; false when there is no buffer.
    bool allocate(int kind, int64_t length);
    /// Writes an i32 at the offset.
    void putInt(int offset, int32_t value);
    /// The i32 at the offset (0 outside the message).
    int32_t intAt(int offset) const;
    /// Copies the text with its zero byte to the offset; the offset after it.
    int putText(int offset, const CXString& text);
    /// The text at the offset, or "" when it has no zero byte inside the message; *next (when given) is
    /// the offset after its zero byte, or -1.
    const char* textAt(int offset, int* next = nullptr) const;

    int m_kind;
    int m_length;
    std::unique_ptr<char[]> m_buffer;
    CXSocket* m_socket;
    CXString m_sender;
};
