#pragma once
#include <cstdint>

namespace platform {

// The DirectInput key code (DIK) of each key the system reports, looked up
// by the key's SDL scancode (the position of the key on a US keyboard,
// whatever the layout). The engine knows keys only by these codes:
// 1 Escape, 2 to 11 the digits 1 to 0, 16 Q, 30 A, 44 Z, 57 Space,
// 200 Up, 203 Left, 205 Right, 208 Down, 157 right Control, 184 right Alt.
class DikTable {
public:
    /// The key code of the scancode; 0 for a key without one (and for any number outside the table).
    static uint8_t fromScancode(int scancode);
};

} // namespace platform
