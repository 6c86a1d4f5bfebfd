#include "shell/CKeyboard.h"

#include "core/CXString.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "shell/CAltGrKeyMap.h"
#include "shell/CDikKeys.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CQwertzKeyMap.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <string>

uint32_t CKeyboard::s_lastFlush = 0;

namespace {

// How often a lost device is acquired again within one tick before the tick gives up.
constexpr int ACQUIRE_TRIES = 3;

// The language ids whose keyboards have Y and Z swapped (Czech, Hungarian).
bool isQwertzLanguage(int id) { return id == 2 || id == 6; }

// The named keys isKeyPressed knows, in the order they are compared; 0 where a name tests one key.
struct NamedKey {
    const char* name;
    int key;
    int otherKey;
};
constexpr NamedKey NAMED_KEYS[] = {
    {"left", 203, 0},  {"up", 200, 0},    {"down", 208, 0},   {"right", 205, 0}, {"lshift", 42, 0},
    {"rshift", 54, 0}, {"shift", 42, 54}, {"lctrl", 29, 0},   {"rctrl", 157, 0}, {"ctrl", 29, 157},
    {"lalt", 56, 0},   {"ralt", 184, 0},  {"alt", 56, 184},   {"space", 57, 0},
};

// The letter of a letter key of the US layout (upper case), or 0.
char letterOf(int key) {
    static constexpr const char* ROWS[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr int FIRST[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row) {
        const int index = key - FIRST[row];
        if (index >= 0 && index < static_cast<int>(std::char_traits<char>::length(ROWS[row]))) return ROWS[row][index];
    }
    return 0;
}

// The character of another key with a character, or 0.
char symbolOf(int key) {
    if (key >= 2 && key <= 10) return static_cast<char>('1' + (key - 2));
    switch (key) {
    case 11: return '0';
    case 12: return '-';
    case 13: return '=';
    case 26: return '(';
    case 27: return ')';
    case 51: return ',';
    case 52: return '.';
    case 53: return '/';
    case 57: return ' ';
    case 71: return '7';
    case 72: return '8';
    case 73: return '9';
    case 74: return '-';
    case 75: return '4';
    case 76: return '5';
    case 77: return '6';
    case 78: return '+';
    case 79: return '1';
    case 80: return '2';
    case 81: return '3';
    case 82: return '0';
    default: return 0;
    }
}

} // namespace

CKeyboard::CKeyboard(CWindow* window) : m_window(window) {
    setUpDevice();
    initLanguage();
    if (m_window != nullptr) m_window->addIPoller(this);
}

CKeyboard::~CKeyboard() {
    if (m_window != nullptr) m_window->removeIPoller(this);
    flushSignals(false);
    if (m_device != nullptr) m_device->unacquire();
}

void CKeyboard::setUpDevice() {
    if (m_device == nullptr) {
        m_input = m_window != nullptr ? m_window->getDIIfc() : nullptr;
        if (m_input == nullptr) return;
        m_device = &m_input->keyboard();
    }
    m_device->setBufferSize(BUFFER_SIZE);
    m_device->acquire();
}

void CKeyboard::init() {
    if (m_window == nullptr) return;  // without a window there is no device to set up
    // The polling thread may be reading the device: change it between two of its passes.
    std::lock_guard<std::recursive_mutex> guard(m_window->getCriticalSectionHandle());
    setUpDevice();
}

void CKeyboard::initLanguage() {
    const CLanguageOSVer* language = m_window != nullptr ? m_window->getLangIfc() : nullptr;
    const int id = language != nullptr ? language->getLang() : 9;
    if (isQwertzLanguage(id))
        m_charMap = std::make_unique<CQwertzKeyMap>();
    else
        m_charMap = std::make_unique<CAltGrKeyMap>();
}

void CKeyboard::tick() {
    if (m_device == nullptr) return;
    const platform::DeviceResult result = m_device->read(m_records, BUFFER_SIZE);
    // A full buffer still gives the records it kept; they are taken before the state is brought in line.
    for (const platform::DeviceRecord& record : m_records) {
        if (record.offset >= 256) continue;
        if ((record.data & 0x80u) != 0)
            keyDown(static_cast<int>(record.offset));
        else
            keyUp(static_cast<int>(record.offset));
    }
    if (result == platform::DeviceResult::Ok) return;
    // Acquire again; a device that keeps losing its input is tried a few times only, since this runs under
    // the window's lock and must not wait for the device.
    for (int i = 0; i < ACQUIRE_TRIES; ++i)
        if (m_device->acquire() != platform::DeviceResult::InputLost) break;
    // Records were lost (a full buffer) or never came (the input was lost): the keys take the state the
    // device has now, as if the missing records had come, so no key stays down that was released meanwhile.
    resynchronise();
}

void CKeyboard::keyDown(int key) {
    m_keyState[static_cast<std::size_t>(key)].store(0x80);
    if (m_held[static_cast<std::size_t>(key)]) return;
    m_held[static_cast<std::size_t>(key)] = true;
    m_pressed.push_back(key);
    m_charKeys.push_back(key);
}

void CKeyboard::keyUp(int key) {
    m_keyState[static_cast<std::size_t>(key)].store(0);
    if (!m_held[static_cast<std::size_t>(key)]) return;
    m_held[static_cast<std::size_t>(key)] = false;
    if (m_autoRepeat.load()) {
        removeKey(m_pressed, key);
        removeKey(m_charKeys, key);
    }
    m_released.push_back(key);
}

void CKeyboard::resynchronise() {
    const std::array<uint8_t, 256> state = m_device->state();
    for (int key = 0; key < 256; ++key) {
        const bool down = (state[static_cast<std::size_t>(key)] & 0x80) != 0;
        if (down)
            keyDown(key);
        else
            keyUp(key);
    }
}

void CKeyboard::flushSignals(bool deliver) {
    const uint32_t now = platform::Clock::ticks();
    if (now - s_lastFlush < FLUSH_INTERVAL) return;
    // The handlers reach listeners and scripts (which may switch auto-repeat): each list is walked as it
    // stood when its turn came.
    const std::vector<int> pressed = m_pressed;
    if (!m_autoRepeat.load()) m_pressed.clear();
    if (deliver && m_window != nullptr)
        for (int key : pressed) m_window->OnKeyDown(key, 0);

    std::vector<int> released;
    released.swap(m_released);
    if (deliver && m_window != nullptr)
        for (int key : released) m_window->OnKeyUp(key, 0);

    const std::vector<int> charKeys = m_charKeys;
    if (!m_autoRepeat.load()) m_charKeys.clear();
    if (deliver && m_window != nullptr)
        for (int key : charKeys) onChar(key);

    s_lastFlush = platform::Clock::ticks();
}

void CKeyboard::onChar(int key) {
    const int c = getChar(key);
    if (c == NO_CHAR || m_window == nullptr) return;
    if (m_charMap != nullptr && !m_charMap->acceptsChar(static_cast<unsigned char>(c))) return;
    m_window->OnChar(c, 0);
}

int CKeyboard::getChar(int key) const {
    const bool shift = m_input != nullptr && m_input->shiftDown();
    const bool alt = m_input != nullptr && m_input->altDown();
    char c = letterOf(key);
    if (c != 0) {
        if (!shift) c = static_cast<char>(c - 'A' + 'a');
    } else {
        c = symbolOf(key);
        if (c == 0) return NO_CHAR;
    }
    auto mapped = static_cast<unsigned char>(c);
    if (m_charMap != nullptr) mapped = m_charMap->mapChar(mapped, alt, shift);
    if (shift) {
        switch (mapped) {
        case ',': mapped = '<'; break;
        case '.': mapped = '>'; break;
        case '/': mapped = '?'; break;
        case '1': mapped = '!'; break;
        default: break;
        }
    }
    return mapped;
}

bool CKeyboard::isAnyKeyPressed() const {
    return std::any_of(m_keyState.begin(), m_keyState.end(),
                       [](const std::atomic<uint8_t>& state) { return (state.load() & 0x80) != 0; });
}

bool CKeyboard::isKeyPressed(const CXString& name) const {
    auto down = [this](int key) { return (m_keyState[static_cast<std::size_t>(key)].load() & 0x80) != 0; };
    for (const NamedKey& named : NAMED_KEYS)
        if (name.equalsIgnoreCase(CXString(named.name)))
            return down(named.key) || (named.otherKey != 0 && down(named.otherKey));
    const char first = name.GetAt(0);
    if (first == ' ') return down(CDikKeys::SPACE);
    if (first >= '0' && first <= '9') return down(CDikKeys::DIGITS[first - '0']);
    if (first >= 'A' && first <= 'Z') return down(CDikKeys::LETTERS[first - 'A']);
    return false;
}

void CKeyboard::removeKey(std::vector<int>& list, int key) {
    const auto it = std::find(list.begin(), list.end(), key);
    if (it != list.end()) list.erase(it);
}
