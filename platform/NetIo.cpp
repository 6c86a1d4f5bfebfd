#include "platform/NetIo.h"
#include "platform/TcpConnection.h"

#include <asio/executor_work_guard.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

namespace {

struct IoState {
    std::mutex mutex;
    int users = 0;
    asio::io_context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    std::atomic<std::thread::id> threadId{};
};

IoState& state() {
    static IoState instance;
    return instance;
}

} // namespace

void NetIo::acquire() {
    IoState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.users++ > 0) return;
    s.context.restart();
    s.work.emplace(asio::make_work_guard(s.context));
    s.thread = std::thread([&s] { s.context.run(); });
    s.threadId = s.thread.get_id();
}

void NetIo::release() {
    IoState& s = state();
    // The lock is held through the join, so a new first user waits until the old thread has ended.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.users <= 0 || --s.users > 0) return;
    s.work.reset();
    std::thread ending = std::move(s.thread);
    s.threadId = std::thread::id();
    // The context runs on until the closed sockets' last handlers are done.
    if (ending.joinable()) {
        if (ending.get_id() == std::this_thread::get_id()) {
            ending.detach();
        } else {
            ending.join();
        }
    }
}

NetIoUse::NetIoUse() { NetIo::acquire(); }

NetIoUse::~NetIoUse() { NetIo::release(); }

asio::io_context& NetIo::context() { return state().context; }

bool NetIo::onIoThread() { return std::this_thread::get_id() == state().threadId.load(); }

} // namespace platform
