#pragma once
#include <cstddef>
#include <vector>

class CNetMessage;
class CXSocket;

// Cuts a connection's received byte stream back into messages: bytes are
// appended in arrival order, and get takes out each complete message. A
// header whose length is below 8 or above the message limit, or a complete
// message that is not well formed, breaks the stream: nothing is allocated
// for it, get gives null from then on and the owner closes the connection.
class CMessageStack {
public:
    /// An empty stack whose messages are bound to the owner socket, with the message limit in force now.
    explicit CMessageStack(CXSocket* owner);
    /// An empty stack whose messages are bound to the owner socket, with that message limit.
    CMessageStack(CXSocket* owner, int maxMessage);
    ~CMessageStack();
    CMessageStack(const CMessageStack&) = delete;
    CMessageStack& operator=(const CMessageStack&) = delete;

    /// Appends n received bytes (nothing once the stream is broken).
    void push(const char* bytes, int n);
    /// The next complete message (the caller owns it), or null when none is complete or the stream is broken.
    CNetMessage* get();
    /// Whether the stream held something that is no message.
    bool isBroken() const { return m_broken; }
    /// The number of bytes buffered and not yet taken.
    int getCount() const { return static_cast<int>(m_buffer.size() - m_start); }

private:
    CXSocket* m_owner;
    int m_maxMessage;  // longest message, header included
    std::vector<char> m_buffer;
    std::size_t m_start = 0;  // the first byte not yet taken
    bool m_broken = false;
};
