/*
 * Implements a script variable holding a double, together with its default, arithmetic,
 * comparison, conversion and storage forms. Operations that take another variable first turn it
 * into this type through convertedTo, read its number, and hand the object back through release
 * with the flag telling whether a new one was made. Script-level changes end in onChange, whose
 * argument says whether the value counts as different, while the restoring and parsing methods
 * write the field silently. Rounding and remainder both go through truncated, so nothing outside
 * 32 bits is ever cast to an integer.
 */
#include "script/CMC_Double.h"

#include "core/CLittleEndian.h"
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int kType = CMC_ObjectTypes::DOUBLE;
// Four bytes of type word plus eight bytes of double.
constexpr int kBufferLength = 12;

// Equality in which an unordered pair (a NaN on either side) counts as equal.
bool same(double a, double b) { return a == b || std::isnan(a) || std::isnan(b); }

// The value truncated toward zero when that fits 32 bits.
bool truncated(double value, int32_t* out) {
    // Casting an out-of-range double to int32_t is undefined, so the range is tested first. The
    // bounds are open because truncation comes after: -2147483648.9 still fits as -2147483648. The
    // negated form also turns NaN away, since its comparisons are false.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// The remainder of both values truncated; false when it has no defined result.
bool remainder(double a, double b, double* out) {
    int32_t x = 0;
    int32_t y = 0;
    if (!truncated(a, &x) || !truncated(b, &y)) return false;
    // Both cases are undefined for the integer operator: a zero divisor, and INT_MIN % -1, whose
    // quotient overflows. Otherwise 7.9 and 2.9 become 7 and 2 and give 1.0.
    if (y == 0 || (x == INT_MIN && y == -1)) return false;
    *out = static_cast<double>(x % y);
    return true;
}

} // namespace

CMC_Double::CMC_Double(const CXString& name) : CMC_Variable(name, kType), m_value(0.0), m_default(0.0) {}

CMC_Double::CMC_Double(const CXString& name, int poolIndex)
    : CMC_Variable(name, kType, poolIndex), m_value(0.0), m_default(0.0) {}

CMC_Double::CMC_Double(double value) : CMC_Variable(CXString("temp"), kType), m_value(value), m_default(value) {}

CMC_Double::CMC_Double(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Variable(container, element, kType), m_value(0.0), m_default(0.0) {
    // Without an element both numbers stay 0.0.
    if (element == nullptr) return;
    m_value = element->getPropertyDoubleValue(CXString("VALUE"));
    m_default = element->getPropertyValue(CXString("DEFAULT")).IsString()
                    ? element->getPropertyDoubleValue(CXString("DEFAULT"))
                    : m_value;
}

CMC_Double::~CMC_Double() = default;

void CMC_Double::setValue(double value) {
    m_value = value;
    onChange(false);
}

void CMC_Double::assign(double value) {
    // Compared before the store, since afterwards the old value is gone. A NaN is stored too, but
    // is reported as no change.
    bool changed = !same(value, m_value);
    m_value = value;
    onChange(changed);
}

bool CMC_Double::toInteger(double value, int* out) {
    int32_t whole = 0;
    if (!truncated(value, &whole)) return false;
    // Widened to 64 bits so that the rounding step cannot overflow: 2147483647.5 becomes
    // 2147483648 here and is then rejected by the range test. For -2.5 the whole part is -2, the
    // distance is 0.5, and the result is -3.
    int64_t result = whole;
    if (std::fabs(value - static_cast<double>(whole)) >= 0.5) result += value > 0.0 ? 1 : -1;
    if (result < INT_MIN || result > INT_MAX) return false;
    *out = static_cast<int>(result);
    return true;
}

int CMC_Double::round(double value) {
    int result = 0;
    if (toInteger(value, &result)) return result;
    // NaN must be caught before the sign test, which would otherwise send it to INT_MIN.
    if (std::isnan(value)) return 0;
    return value > 0.0 ? INT_MAX : INT_MIN;
}

CXObject* CMC_Double::clone() {
    auto* copy = new CMC_Double(getName());
    // Written straight to the field, so copying runs no onChange; the copy's default stays 0.0.
    copy->m_value = m_value;
    copy->markAsClone();
    return copy;
}

CXString CMC_Double::toString() { return CXString::toString(m_value); }

void CMC_Double::set(CMC_Variable* source) {
    bool made = false;
    CMC_Double* value = convertedTo<CMC_Double>(source, kType, &made);
    if (value == nullptr) {
        onChange(false);
        return;
    }
    // The number is copied out before release, because a converted object must not be read after
    // it is given back.
    double number = value->getValue();
    release(value, made);
    assign(number);
}

void CMC_Double::clear() { assign(0.0); }

void CMC_Double::swap(CMC_Variable* first, CMC_Variable* second) {
    bool madeFirst = false;
    bool madeSecond = false;
    CMC_Double* a = convertedTo<CMC_Double>(first, kType, &madeFirst);
    CMC_Double* b = convertedTo<CMC_Double>(second, kType, &madeSecond);
    // Works as a toggle between two values: with 5 and 9 given, a current 5 becomes 9, a current 9
    // becomes 5, and a current 7 becomes 5. If either has no number, nothing changes and onChange
    // is not called.
    if (a != nullptr && b != nullptr) assign(same(m_value, a->getValue()) ? b->getValue() : a->getValue());
    release(a, madeFirst);
    release(b, madeSecond);
}

void CMC_Double::inc() {
    m_value += 1.0;
    // Reported as a change unconditionally, even where the sum rounds back to the old value, as at
    // 9007199254740992.0.
    onChange(true);
}

void CMC_Double::dec() {
    m_value -= 1.0;
    onChange(true);
}

bool CMC_Double::equals(CMC_Variable* other) {
    bool made = false;
    CMC_Double* value = convertedTo<CMC_Double>(other, kType, &made);
    if (value == nullptr) return false;
    bool equal = same(m_value, value->getValue());
    release(value, made);
    return equal;
}

int CMC_Double::compare(CMC_Variable* other) {
    bool made = false;
    CMC_Double* value = convertedTo<CMC_Double>(other, kType, &made);
    if (value == nullptr) return -1;
    double number = value->getValue();
    release(value, made);
    // Tested before the ordering, so a NaN on either side gives 0 and never reaches the less-than
    // below.
    if (same(m_value, number)) return 0;
    return m_value < number ? -1 : 1;
}

CMC_Variable* CMC_Double::convert(int type) {
    switch (type) {
    // The one case that returns this object itself; the others return one taken from the factory,
    // so a caller has to tell the two apart before releasing the result.
    case CMC_ObjectTypes::DOUBLE: return this;
    case CMC_ObjectTypes::INTEGER: {
        int rounded = 0;
        // A value beyond the 32-bit range has no INTEGER form: the caller keeps its own value.
        if (!toInteger(m_value, &rounded)) return nullptr;
        // Reached only after rounding succeeded, so a failed conversion leaves this object
        // unflushed.
        CMC_Object::flush(this, false);
        CMC_Integer* number = CMC_VariableFactory::allocInteger();
        if (number != nullptr) number->setValue(rounded);
        return number;
    }
    case CMC_ObjectTypes::STRING: {
        CMC_Object::flush(this, false);
        CMC_String* text = CMC_VariableFactory::allocString();
        if (text != nullptr) text->fromString(toString());
        return text;
    }
    case CMC_ObjectTypes::BOOL: {
        CMC_Object::flush(this, false);
        CMC_Bool* flag = CMC_VariableFactory::allocBool();
        // NaN compares unequal to 0.0, so it needs its own test to become false.
        if (flag != nullptr) flag->setValue(m_value != 0.0 && !std::isnan(m_value));
        return flag;
    }
    default: return nullptr;
    }
}

CMC_Variable* CMC_Double::calculate(CMC_Variable* other, int op) {
    CMC_Double* result = CMC_VariableFactory::allocDouble();
    bool made = false;
    CMC_Double* operand = convertedTo<CMC_Double>(other, kType, &made);
    // An op outside ADD to MOD skips the calculation and returns the result as it was allocated;
    // the operand is still released below.
    if (result != nullptr && op >= ADD && op <= MOD) {
        // An operand without a number, or a remainder without a defined
        // result, leaves the result at this value.
        double value = m_value;
        if (operand != nullptr) {
            double b = operand->getValue();
            switch (op) {
            case ADD: value = m_value + b; break;
            case SUB: value = m_value - b; break;
            case MUL: value = m_value * b; break;
            case DIV: value = m_value / b; break;
            case MOD:
                if (!remainder(m_value, b, &value)) value = m_value;
                break;
            default: break;
            }
        }
        result->setValue(value);
    }
    release(operand, made);
    // A conversion that makes a new object flushes its source itself, as convert above does, so
    // the other variable is flushed here only when none was made.
    if (!made) CMC_Object::flush(other, false);
    return result;
}

void CMC_Double::setDefault(CMC_Variable* source) {
    bool made = false;
    CMC_Double* value = convertedTo<CMC_Double>(source, kType, &made);
    // Without a number the earlier default is kept. The current value is untouched until resetINI
    // copies the default over it.
    if (value == nullptr) return;
    m_default = value->getValue();
    release(value, made);
}

void CMC_Double::resetINI() {
    if (!isToIni()) return;
    m_value = m_default;
    onChange(true);
}

int CMC_Double::getBufferLen() { return kBufferLength; }

int CMC_Double::netstore(uint8_t* buffer, int capacity) {
    if (buffer == nullptr || capacity < kBufferLength) return 0;
    uint64_t bits = 0;
    // Copies the bit pattern rather than converting the number, so fractions, negative zero and
    // NaN survive unchanged.
    std::memcpy(&bits, &m_value, sizeof bits);
    CLittleEndian::write(buffer, kType, 4);
    CLittleEndian::write(buffer + 4, bits, 8);
    return kBufferLength;
}

bool CMC_Double::netrestore(const uint8_t* buffer, int length) {
    if (buffer == nullptr || length < kBufferLength) return false;
    // Reading starts after the four-byte type word, matching the layout netstore writes; a short
    // buffer leaves the value as it was.
    uint64_t bits = CLittleEndian::read(buffer + 4, 8);
    std::memcpy(&m_value, &bits, sizeof bits);
    return true;
}

void CMC_Double::store(CXArchive* archive) {
    if (archive == nullptr) return;
    *archive << kType << m_value;
}

void CMC_Double::restore(CXArchive* archive) {
    // Only the value is read, although store writes the type id first, so the caller must already
    // have consumed that id.
    if (archive == nullptr) return;
    double value = m_value;
    *archive >> &value;
    m_value = value;
}

void CMC_Double::fromString(const CXString& text) { m_value = text.toDouble(); }

// Value first, then default, in both directions: the order must stay the same for stored data to
// read back. Unlike store, no type id is written.
void CMC_Double::serializeValue(CXArchive* archive) {
    if (archive->isStoring()) {
        *archive << m_value << m_default;
    } else {
        *archive >> &m_value >> &m_default;
    }
}
