/*
 * Swaps Y and Z within their case and accepts letters only, so a character is accepted alike
 * before and after mapping.
 */
#include "shell/CQwertzKeyMap.h"

unsigned char CQwertzKeyMap::mapChar(unsigned char character, bool /*alt*/, bool /*shift*/) const {
    switch (character) {
    case 'Y': return 'Z';
    case 'Z': return 'Y';
    case 'y': return 'z';
    case 'z': return 'y';
    default: return character;
    }
}

bool CQwertzKeyMap::acceptsChar(unsigned char character) const {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}
