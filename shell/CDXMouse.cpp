#include "shell/CDXMouse.h"

#include "platform/InputSystem.h"
#include "shell/CWindow.h"

CDXMouse* CDXMouse::singleton = nullptr;

namespace {

uint64_t pack(CXPoint p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }

CXPoint unpack(uint64_t packed) {
    return CXPoint(static_cast<int32_t>(uint32_t(packed >> 32)), static_cast<int32_t>(uint32_t(packed)));
}

// How often a lost device is acquired again within one tick before the tick gives up.
constexpr int ACQUIRE_TRIES = 3;

// The signal of a record of the left, right or middle button; 0 for any other record.
int buttonSignal(uint32_t offset, bool down) {
    using platform::MouseOffset;
    if (offset == MouseOffset::button(0)) return down ? CMouseSignal::LEFT_PRESS : CMouseSignal::LEFT_RELEASE;
    if (offset == MouseOffset::button(1)) return down ? CMouseSignal::RIGHT_PRESS : CMouseSignal::RIGHT_RELEASE;
    if (offset == MouseOffset::button(2)) return down ? CMouseSignal::MIDDLE_PRESS : CMouseSignal::MIDDLE_RELEASE;
    return 0;
}

} // namespace

CDXMouse::CDXMouse(CWindow* window) : m_window(window) {
    singleton = this;
    setUpDevice();
    if (m_window != nullptr) m_window->addIPoller(this);
}

CDXMouse::~CDXMouse() {
    if (m_window != nullptr) m_window->removeIPoller(this);
    flushSignals(false);
    release();
    // A mouse that is gone is nobody's singleton (buttons ask it for the position).
    if (singleton == this) singleton = nullptr;
}

void CDXMouse::setUpDevice() {
    if (m_device == nullptr) {
        m_input = m_window != nullptr ? m_window->getDIIfc() : nullptr;
        if (m_input == nullptr) return;
        m_device = &m_input->mouse();
    }
    m_device->setBufferSize(BUFFER_SIZE);
    m_device->acquire();
}

void CDXMouse::initialize() {
    if (m_window == nullptr) return;  // without a window there is no device to set up
    // The polling thread may be reading the device: change it between two of its passes.
    std::lock_guard<std::recursive_mutex> guard(m_window->getCriticalSectionHandle());
    setUpDevice();
}

void CDXMouse::release() {
    if (m_window == nullptr) return;  // without a window there never was a device
    std::lock_guard<std::recursive_mutex> guard(m_window->getCriticalSectionHandle());
    if (m_device == nullptr) return;
    m_device->unacquire();
    m_device = nullptr;
}

bool CDXMouse::acquire(bool on) {
    if (m_window == nullptr) return false;
    std::lock_guard<std::recursive_mutex> guard(m_window->getCriticalSectionHandle());
    if (m_device == nullptr) return false;
    if (on) return m_device->acquire() == platform::DeviceResult::Ok;
    m_device->unacquire();
    return true;
}

void CDXMouse::tick() {
    if (m_device == nullptr) return;
    const platform::DeviceResult result = m_device->read(m_records, RECORDS_PER_TICK);
    if (result == platform::DeviceResult::InputLost || result == platform::DeviceResult::NotAcquired) {
        // Acquire again and queue nothing this tick. A device that keeps losing its input is tried a few
        // times only: this runs under the window's lock and must not wait for the device.
        for (int i = 0; i < ACQUIRE_TRIES; ++i)
            if (m_device->acquire() != platform::DeviceResult::InputLost) break;
        return;
    }
    // An overflowed buffer still gives the records it kept.
    using platform::MouseOffset;
    for (const platform::DeviceRecord& record : m_records) {
        const bool down = (record.data & 0x80u) != 0;
        if (record.offset == MouseOffset::X || record.offset == MouseOffset::Y) {
            // The axis motion itself is not used: the point is where the cursor is now.
            CXPoint point;
            m_input->cursor(point.x, point.y);
            m_position.store(pack(point));
            if (!updateSignal(CMouseSignal::MOVE, point)) m_queue.push_back({CMouseSignal::MOVE, point});
        } else if (const int kind = buttonSignal(record.offset, down); kind != 0) {
            followCursor();
            queueAtPosition(kind);
        }
        // The wheel and buttons 3 to 7 give no signal.
    }
}

void CDXMouse::queueAtPosition(int kind) { m_queue.push_back({kind, getPosition()}); }

void CDXMouse::followCursor() {
    CXPoint point;
    m_input->cursor(point.x, point.y);
    if (point == getPosition()) return;
    m_position.store(pack(point));
    m_queue.push_back({CMouseSignal::MOVE, point});
}

void CDXMouse::flushSignals(bool deliver) {
    // Take the queue first: a handler that runs a nested frame finds it empty, and each signal is
    // delivered once.
    std::vector<CMouseSignal> signals;
    signals.swap(m_queue);
    if (!deliver || m_window == nullptr) return;
    for (const CMouseSignal& signal : signals) {
        switch (signal.kind) {
        case CMouseSignal::MOVE: m_window->OnMouseMove(signal.point, 0); break;
        case CMouseSignal::LEFT_PRESS: m_window->OnLButtonDown(signal.point, 0); break;
        case CMouseSignal::LEFT_RELEASE: m_window->OnLButtonUp(signal.point, 0); break;
        case CMouseSignal::MIDDLE_PRESS: m_window->OnMButtonDown(signal.point, 0); break;
        case CMouseSignal::MIDDLE_RELEASE: m_window->OnMButtonUp(signal.point, 0); break;
        case CMouseSignal::RIGHT_PRESS: m_window->OnRButtonDown(signal.point, 0); break;
        case CMouseSignal::RIGHT_RELEASE: m_window->OnRButtonUp(signal.point, 0); break;
        default: break;
        }
    }
}

bool CDXMouse::updateSignal(int kind, CXPoint point) {
    for (CMouseSignal& signal : m_queue)
        if (signal.kind == kind) {
            signal.point = point;
            return true;
        }
    return false;
}

CXPoint CDXMouse::getPosition() const { return unpack(m_position.load()); }
