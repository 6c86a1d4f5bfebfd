#pragma once

// Turns a character made from a key into the character of the current
// language and decides whether it may be delivered. The keyboard keeps one,
// chosen by the language (CKeyboard::initLanguage).
class CKeyCharMap {
public:
    virtual ~CKeyCharMap() = default;
    /// The character the language makes of that key character, with Alt and Shift as given.
    virtual unsigned char mapChar(unsigned char character, bool alt, bool shift) const = 0;
    /// Whether the character may be delivered as a typed character.
    virtual bool acceptsChar(unsigned char character) const = 0;
};
