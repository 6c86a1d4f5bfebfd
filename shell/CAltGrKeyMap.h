#pragma once
#include "shell/CKeyCharMap.h"

// Every keyboard but the Czech and Hungarian ones: with Alt, the letters of
// the Polish programmer's layout give their Polish letters (Windows-1250).
class CAltGrKeyMap : public CKeyCharMap {
public:
    /// With alt: A C E L N O S X Z and their lower-case forms become Ą Ć Ę Ł Ń Ó Ś Ź Ż (ą ć ę ł ń ó ś ź ż);
    /// without alt, and for any other character, the character unchanged.
    unsigned char mapChar(unsigned char character, bool alt, bool shift) const override;
    /// Always true.
    bool acceptsChar(unsigned char character) const override { return true; }
};
