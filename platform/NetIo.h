#pragma once
#include <asio/io_context.hpp>

namespace platform {

// The process's one network I/O thread: it runs the sockets' reads, writes,
// accepts and timers. It starts with its first user and ends with its last,
// once every user has closed what it opened. Only the platform's socket
// classes use it; nothing above the platform sees Asio.
class NetIo {
public:
    NetIo() = delete;

    /// Counts a user in; the first one starts the I/O thread.
    static void acquire();
    /// Counts a user out; the last one waits until the closed sockets are done and ends the thread.
    static void release();
    /// The I/O context that the thread runs.
    static asio::io_context& context();
    /// Whether the calling thread is the I/O thread.
    static bool onIoThread();
};

} // namespace platform
