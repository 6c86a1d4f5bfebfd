#pragma once
#include "shell/CKeyCharMap.h"

// The Czech and Hungarian keyboards: Y and Z change places, and only the
// letters A to Z (either case) are delivered.
class CQwertzKeyMap : public CKeyCharMap {
public:
    /// 'Y' and 'Z' swapped, 'y' and 'z' swapped; everything else unchanged (Alt and Shift play no part).
    unsigned char mapChar(unsigned char character, bool alt, bool shift) const override;
    /// True only for 'a' to 'z' and 'A' to 'Z'.
    bool acceptsChar(unsigned char character) const override;
};
