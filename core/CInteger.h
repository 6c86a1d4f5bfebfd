#pragma once
#include "core/CXObject.h"

class CXString;

// A boxed 32-bit integer, the key of number-keyed hash tables: its hash code
// is its value and two integers are equal when their values are.
class CInteger : public CXObject {
public:
    /// The value 0.
    CInteger();
    /// The given value.
    explicit CInteger(int value);
    /// The decimal value of the text (as atoi).
    explicit CInteger(const CXString& text);
    CInteger(const CInteger& other);
    CInteger& operator=(const CInteger& other);

    /// The value.
    int getHashcode() override;
    /// Whether the other is an integer with the same value (null and other objects: false).
    bool equals(CXObject* other) override;

    /// The value.
    int toInt() const { return m_value; }
    /// Adds 1 to the value.
    void increment();
    /// Subtracts 1 from the value.
    void decrement();
    /// The value becomes the decimal value of the text (as atoi).
    void parse(const CXString& text);

    using CXObject::toString;
    /// The decimal text of the number.
    static CXString toString(int value);

private:
    int m_value;
};
