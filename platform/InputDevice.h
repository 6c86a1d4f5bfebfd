#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

// One record a buffered input device reports: which part of the device
// changed (its offset in the device's data format), the new data, and when.
struct DeviceRecord {
    uint32_t offset = 0;     // mouse: see MouseOffset; keyboard: the DirectInput key code (DIK)
    uint32_t data = 0;       // buttons and keys: 0x80 when down, 0 when up; axes: the relative motion
    uint32_t timeStamp = 0;  // milliseconds of the platform clock when the event happened
    uint32_t sequence = 0;   // ascending number of the record on its device
};

// Offsets of the standard eight-button mouse format with relative axes.
struct MouseOffset {
    static constexpr uint32_t X = 0;
    static constexpr uint32_t Y = 4;
    static constexpr uint32_t Z = 8;  // the wheel
    /// The offset of button 0 (left) to 7; 1 is right, 2 is middle.
    static constexpr uint32_t button(int n) { return 12u + static_cast<uint32_t>(n); }
};

// What a device call gives back, in the manner of DirectInput's results.
enum class DeviceResult {
    Ok,              // records were read (possibly none)
    BufferOverflow,  // records were read, but some were lost since the last read because the buffer was full
    InputLost,       // the device lost its input (the window lost the foreground); acquire it again
    NotAcquired,     // the device is not acquired
};

// The two devices the engine reads.
enum class DeviceKind { Mouse, Keyboard };

// A buffered input device (the mouse or the keyboard): the platform's event
// pump posts records on the main thread, the engine's input-polling thread
// reads them. Thread-safe; no call waits for input. Records posted while the
// device is not acquired are dropped, as a real device reports nothing then.
class InputDevice {
public:
    /// A device of that kind whose buffer holds that many records (at least 1), not acquired.
    explicit InputDevice(DeviceKind kind, std::size_t bufferSize = 16);

    /// The kind given at construction.
    DeviceKind kind() const { return m_kind; }

    /// Sets how many records the buffer holds (at least 1); records beyond it are dropped.
    void setBufferSize(std::size_t records);
    /// Starts reporting; InputLost is cleared. Returns Ok (acquiring an acquired device is harmless).
    DeviceResult acquire();
    /// Stops reporting and empties the buffer.
    void unacquire();
    /// Whether the device reports records now.
    bool isAcquired() const;
    /// The window lost the foreground: the device is unacquired, its buffer emptied, every key and
    /// button state released, and the next read reports InputLost until acquired again.
    void loseInput();

    /// Event-pump side: records a change. A full buffer drops the record and the next read reports
    /// BufferOverflow. The immediate state (state()) follows every posted button or key record.
    void post(uint32_t offset, uint32_t data, uint32_t timeStamp);

    /// Polling side: moves up to max records out of the buffer into out (replacing its contents),
    /// oldest first. NotAcquired or InputLost give no records.
    DeviceResult read(std::vector<DeviceRecord>& out, std::size_t max);
    /// The immediate state (0x80 while down), as of the latest post: the keyboard's 256 keys by key
    /// code, or the mouse's eight buttons in bytes 0 to 7 (the rest 0).
    std::array<uint8_t, 256> state() const;
    /// The number of records posted and not read yet.
    std::size_t pending() const;

private:
    const DeviceKind m_kind;
    mutable std::mutex m_lock;
    std::deque<DeviceRecord> m_buffer;
    std::size_t m_capacity;
    std::array<uint8_t, 256> m_state{};
    uint32_t m_sequence = 0;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_overflowed = false;
};

} // namespace platform
