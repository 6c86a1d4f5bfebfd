#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <string>

// The string key of hash tables: a copy of the key text and its hash code,
// computed once. Containers keep one key and re-set it for every lookup, so
// that a lookup creates no key object.
class CStringHashCode : public CXObject {
public:
    /// The key of the empty text (hash 0).
    CStringHashCode();
    /// The key of the text.
    CStringHashCode(const CXString& text);
    ~CStringHashCode() override;

    /// The stored hash code.
    int getHashcode() override;
    /// Whether the other key's text equals this one byte for byte (anything
    /// that is not a string key is not equal).
    bool equals(CXObject* other) override;

    /// Takes a new key text (null counts as empty) and its hash code.
    void set(const char* text);
    /// A copy of the key text.
    CXString getString() const;
    /// The key text.
    const char* c_str() const { return m_text.c_str(); }

    /// The engine's string hash: the sum over i of (1 << (i mod 16)) + (i + 1) × cᵢ,
    /// each byte taken as a signed 8-bit value, wrapping at 32 bits.
    static int hash(const char* text);

private:
    int m_hashcode;
    std::string m_text;
};
