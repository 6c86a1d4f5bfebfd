/*
 * Boxes an int so that separately made keys of equal value find the same CHashtable entry.
 */
#include "core/CInteger.h"

#include "core/CXString.h"
#include "core/WrapInt.h"

CInteger::CInteger() : m_value(0) {}

CInteger::CInteger(int value) : m_value(value) {}

CInteger::CInteger(const CXString& text) : m_value(text.toNumber()) {}

CInteger::CInteger(const CInteger& other) = default;

CInteger& CInteger::operator=(const CInteger& other) = default;

int CInteger::getHashcode() { return m_value; }

bool CInteger::equals(CXObject* other) {
    // The cast yields null both for a null pointer and for another type.
    auto* number = dynamic_cast<CInteger*>(other);
    return number != nullptr && number->m_value == m_value;
}

// Not for a key held by a table: its bucket follows the old hash code.
void CInteger::increment() { m_value = tandrel::wrapAdd(m_value, 1); }

void CInteger::decrement() { m_value = tandrel::wrapSub(m_value, 1); }

void CInteger::parse(const CXString& text) { m_value = text.toNumber(); }

CXString CInteger::toString(int value) { return CXString::toString(value); }
