#pragma once
// Helpers of the network tests: byte frames built by hand, a plain blocking
// socket as the far side, ticking until a condition holds, and a guard that
// gives back the network limits a test changed.
#include "net/CNetLimits.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

using Bytes = std::vector<uint8_t>;

inline Bytes frame(uint32_t kind, const std::string& payload) {
    Bytes out;
    uint32_t length = static_cast<uint32_t>(8 + payload.size());
    for (uint32_t v : {kind, length})
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes textFrame(uint32_t kind, const std::string& text) { return frame(kind, text + std::string(1, '\0')); }

// A plain blocking socket on the far side.
class RawPeer {
public:
    explicit RawPeer(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { close(); }
    void close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    bool connected() const { return m_connected; }
    void send(const Bytes& bytes) { (void)::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Reads what arrives within the time; sets closed when the other side ended.
    Bytes read(int ms, bool* closed = nullptr) {
        Bytes got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            uint8_t buffer[4096];
            ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                return got;
            }
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    // Whether the other side closes within the time (anything read is dropped).
    bool closedWithin(int ms) {
        bool closed = false;
        read(ms, &closed);
        return closed;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Cuts the bytes a raw peer read into whole frames.
class FrameCutter {
public:
    /// Appends bytes.
    void push(const Bytes& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    /// The next whole frame, or an empty one when none is complete.
    Bytes next() {
        if (m_bytes.size() < 8) return {};
        uint32_t length = u32(m_bytes, 4);
        if (length < 8 || m_bytes.size() < length) return {};
        Bytes out(m_bytes.begin(), m_bytes.begin() + length);
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + length);
        return out;
    }
    /// The little-endian u32 at the offset.
    static uint32_t u32(const Bytes& b, std::size_t at) {
        return b[at] | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
    }

private:
    Bytes m_bytes;
};

// The little-endian bytes of 32-bit integers.
inline std::string ints(std::initializer_list<int32_t> values) {
    std::string out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// Ticks until the test holds, or gives up after the time (by default half a minute: a guard far beyond what
// a loaded machine needs).
inline bool tickUntil(const std::function<void()>& tick, const std::function<bool()>& done, int ms = 30000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        tick();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

class LimitsGuard {
public:
    LimitsGuard() : m_saved(CNetLimits::current()) {}
    ~LimitsGuard() { CNetLimits::current() = m_saved; }

private:
    CNetLimits m_saved;
};

} // namespace nettest
