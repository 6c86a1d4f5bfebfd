/*
 * Buffers input records between the thread that posts them and the thread that reads them, and
 * keeps a table of what is down. post updates the table and appends a record, and read takes the
 * oldest records out. One mutex guards the buffer, the table and the flags, which decide whether
 * records are accepted and what read reports.
 */
#include "platform/InputDevice.h"

#include <algorithm>

namespace platform {

InputDevice::InputDevice(DeviceKind kind, std::size_t bufferSize)
    : m_kind(kind), m_capacity(std::max<std::size_t>(bufferSize, 1)) {}

void InputDevice::setBufferSize(std::size_t records) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_capacity = std::max<std::size_t>(records, 1);
    // Drops the newest records, as post does when the buffer is full, so the oldest ones stay in
    // unbroken order.
    while (m_buffer.size() > m_capacity) {
        m_buffer.pop_back();
        m_overflowed = true;
    }
}

DeviceResult InputDevice::acquire() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_acquired = true;
    m_lost = false;
    return DeviceResult::Ok;
}

void InputDevice::unacquire() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_acquired = false;
    m_buffer.clear();
    m_overflowed = false;
}

bool InputDevice::isAcquired() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_acquired;
}

void InputDevice::loseInput() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_acquired = false;
    m_lost = true;
    m_buffer.clear();
    m_overflowed = false;
    m_state.fill(0);
}

void InputDevice::post(uint32_t offset, uint32_t data, uint32_t timeStamp) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_acquired) return;
    // Keys are their own offsets; the mouse keeps its eight button bytes after the three axes.
    const auto down = static_cast<uint8_t>(data & 0x80u);
    // For the mouse, buttons 0 to 7 have offsets 12 to 19, so offset 14 lands in byte 2. Axis
    // records change no state and are only buffered.
    if (m_kind == DeviceKind::Keyboard && offset < 256)
        m_state[offset] = down;
    else if (m_kind == DeviceKind::Mouse && offset >= MouseOffset::button(0) && offset <= MouseOffset::button(7))
        m_state[offset - MouseOffset::button(0)] = down;
    // Comes after the state update, so a key release still shows in state() when its record is
    // dropped. Dropped records use up no sequence number.
    if (m_buffer.size() >= m_capacity) {
        m_overflowed = true;
        return;
    }
    m_buffer.push_back(DeviceRecord{offset, data, timeStamp, ++m_sequence});
}

std::size_t InputDevice::pending() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_buffer.size();
}

DeviceResult InputDevice::read(std::vector<DeviceRecord>& out, std::size_t max) {
    out.clear();
    std::lock_guard<std::mutex> guard(m_lock);
    // Tested first because loseInput also clears m_acquired, and the reader would otherwise see
    // NotAcquired.
    if (m_lost) return DeviceResult::InputLost;
    if (!m_acquired) return DeviceResult::NotAcquired;
    const std::size_t n = std::min(max, m_buffer.size());
    out.assign(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(n));
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(n));
    // The overflow is reported once, together with the records that were kept: 20 posts into a
    // buffer of 16 give the first 16 and BufferOverflow.
    const bool overflowed = m_overflowed;
    m_overflowed = false;
    return overflowed ? DeviceResult::BufferOverflow : DeviceResult::Ok;
}

std::array<uint8_t, 256> InputDevice::state() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

} // namespace platform
