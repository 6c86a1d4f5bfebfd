/*
 * Turns a property's stored text into typed values on each call and caches nothing, so a changed
 * value shows at the next read. The size, point and rectangle getters share one helper, which
 * splits the text with the same separators as getListValue.
 */
#include "script/CMProperty.h"

#include "core/CStringTokenizer.h"
#include "core/CXArray.h"
#include "script/CMElement.h"

#include <utility>

namespace {

// The separators of the list rule.
const char* const kListSeparators = ", \n\r";

} // namespace

CMProperty::CMProperty() = default;

CMProperty::CMProperty(CXString name) : m_name(std::move(name)) {}

CMProperty::CMProperty(CXString name, CXString value) : m_name(std::move(name)), m_value(std::move(value)) {}

CMProperty::~CMProperty() = default;

int CMProperty::getIntValue() const { return m_value.toNumber(); }

bool CMProperty::getBoolValue() const { return m_value.toBool(); }

double CMProperty::getDoubleValue() const { return m_value.toDouble(); }

CXArray* CMProperty::getListValue() const { return m_value.toVector(kListSeparators); }

CXSize CMProperty::getSizeValue() const {
    int values[2];
    readIntegers(m_value, values, 2);
    return CXSize(values[0], values[1]);
}

CXPoint CMProperty::getPointValue() const {
    int values[2];
    readIntegers(m_value, values, 2);
    return CXPoint(values[0], values[1]);
}

CXRect CMProperty::getRectValue() const {
    int values[4];
    readIntegers(m_value, values, 4);
    return CXRect(values[0], values[1], values[2], values[3]);
}

// Compares names only: two properties with one key and different values are equal. A null fails
// both casts and gives false.
bool CMProperty::equals(CXObject* other) {
    if (auto* property = dynamic_cast<CMProperty*>(other)) return property->m_name == m_name;
    if (auto* element = dynamic_cast<CMElement*>(other)) return element->getName() == m_name;
    return false;
}

void CMProperty::readIntegers(const CXString& text, int* out, int n) {
    CStringTokenizer items(text, kListSeparators);
    // Every slot gets a number, since the callers pass uninitialised arrays. "5, 7" read for a
    // rectangle gives 5, 7, 0, 0, and items past the nth are ignored.
    for (int i = 0; i < n; ++i) out[i] = items.hasMoreTokens() ? items.nextToken().toNumber() : 0;
}
