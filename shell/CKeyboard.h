#pragma once
#include "core/CXObject.h"
#include "platform/InputDevice.h"
#include "shell/CInputPoller.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CKeyCharMap;
class CWindow;
class CXString;

namespace platform {
class InputSystem;
}

// The keyboard, read as a buffered device on the window's input-polling
// thread. It keeps the state of the 256 keys (DirectInput key codes) and
// collects pressed keys, released keys and keys that give characters; the
// frame's flushSignals hands them to the window's OnKeyDown, OnKeyUp and
// OnChar on the main thread. With auto-repeat on, a held key is reported
// again at every flush until it is released. Characters come from a US
// layout, the system's Shift and Alt state and a mapper chosen by the
// language.
class CKeyboard : public CXObject, public CInputPoller {
public:
    /// The number of records the device buffers (and the most one tick reads).
    static constexpr int BUFFER_SIZE = 1024;
    /// Flushes closer together than this many milliseconds deliver nothing.
    static constexpr uint32_t FLUSH_INTERVAL = 10;
    /// What getChar gives for a key without a character.
    static constexpr int NO_CHAR = 255;

    /// Sets up the device, picks the mapper of the window's language, auto-repeat on, every key up;
    /// registers as the window's poller.
    explicit CKeyboard(CWindow* window);
    /// Leaves the window's pollers, drops what waits, and lets the device go.
    ~CKeyboard() override;
    CKeyboard(const CKeyboard&) = delete;
    CKeyboard& operator=(const CKeyboard&) = delete;

    /// Polling thread: reads the device's records into the key state and the three lists; calls nothing.
    void tick() override;
    /// Main thread, at most once per FLUSH_INTERVAL: key-downs, key-ups, then characters to the window
    /// (when deliver is true); releases are dropped after, presses and characters too unless auto-repeat is on.
    void flushSignals(bool deliver) override;

    /// Makes the character mapper for the window's current language (QWERTZ for ids 2 and 6, else AltGr).
    void initLanguage();
    /// Sets whether held keys repeat at every flush.
    void setAutoRepeat(bool on) { m_autoRepeat.store(on); }
    /// Whether any key is down.
    bool isAnyKeyPressed() const;
    /// Whether the named key is down: "left", "up", "down", "right", "lshift", "rshift", "shift",
    /// "lctrl", "rctrl", "ctrl", "lalt", "ralt", "alt", "space" (any case); otherwise the first character:
    /// ' ', '0'-'9' or 'A'-'Z' test that key, anything else is false.
    bool isKeyPressed(const CXString& name) const;
    /// The character the key gives with the system's Shift and Alt now, or NO_CHAR.
    int getChar(int key) const;
    /// Sends the key's character to the window's OnChar when it has one that the mapper accepts.
    void onChar(int key);
    /// Removes the first entry of the key from the list.
    static void removeKey(std::vector<int>& list, int key);
    /// Sets the device up again (buffer size, acquire).
    void init();

    /// The mapper in use.
    const CKeyCharMap* getCharMap() const { return m_charMap.get(); }

private:
    // Takes the window's keyboard device unless it has one, sets its buffer and acquires it; no device without an input system.
    void setUpDevice();
    // A down record: the key is down; a key that was up is queued as pressed and for its character.
    void keyDown(int key);
    // An up record: the key is up; a key that was down is queued as released (its pending press and
    // character dropped when auto-repeat is on).
    void keyUp(int key);
    // Brings every key in line with the device's immediate state, as if the missed records had come.
    void resynchronise();

    CWindow* m_window;
    platform::InputSystem* m_input = nullptr;
    platform::InputDevice* m_device = nullptr;
    std::atomic<bool> m_autoRepeat{true};
    std::array<std::atomic<uint8_t>, 256> m_keyState{};  // 0x80 while down; read by scripts without the lock
    std::array<bool, 256> m_held{};                        // reported down and not yet released
    std::vector<int> m_pressed;
    std::vector<int> m_released;
    std::vector<int> m_charKeys;
    std::vector<platform::DeviceRecord> m_records;  // the tick's read buffer
    std::unique_ptr<CKeyCharMap> m_charMap;

    static uint32_t s_lastFlush;
};
