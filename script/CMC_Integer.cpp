/*
 * Holds a script number with a default beside it and reaches it from other value types by
 * conversion. Methods that take another variable ask convertedTo for an INTEGER and get a flag
 * telling whether one was made for the call; they use its number and then pass the same flag to
 * release. Changes through assign, inc and dec are reported to onChange, while the restoring and
 * parsing methods write the value silently. The default is kept apart and comes back into the
 * value only through resetINI.
 */
#include "script/CMC_Integer.h"

#include "core/CLittleEndian.h"
#include "core/CXArchive.h"
#include "core/WrapInt.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_String.h"

#include <climits>

namespace {

constexpr int kType = CMC_ObjectTypes::INTEGER;
constexpr int kBufferLength = 8;

// The result of an operator; a division without a defined result keeps a.
int32_t apply(int32_t a, int32_t b, int op) {
    switch (op) {
    case CMC_Variable::ADD: return tandrel::wrapAdd(a, b);
    case CMC_Variable::SUB: return tandrel::wrapSub(a, b);
    case CMC_Variable::MUL: return tandrel::wrapMul(a, b);
    case CMC_Variable::DIV:
        // INT_MIN / -1 would be 2147483648, which an int cannot hold; C++ leaves that undefined
        // just like a division by 0, so both return a. Otherwise -7 DIV 2 is -3 and -7 MOD 2 is
        // -1.
        if (b == 0 || (a == INT_MIN && b == -1)) return a;
        return a / b;
    case CMC_Variable::MOD:
        if (b == 0 || (a == INT_MIN && b == -1)) return a;
        return a % b;
    default: return a;
    }
}

} // namespace

CMC_Integer::CMC_Integer(const CXString& name) : CMC_Variable(name, kType), m_value(0), m_default(0) {}

CMC_Integer::CMC_Integer(const CXString& name, int poolIndex)
    : CMC_Variable(name, kType, poolIndex), m_value(0), m_default(0) {}

CMC_Integer::CMC_Integer(int value) : CMC_Variable(CXString("temp"), kType), m_value(value), m_default(value) {}

CMC_Integer::CMC_Integer(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Variable(container, element, kType), m_value(0), m_default(0) {
    if (element == nullptr) return;
    m_value = element->getPropertyIntValue(CXString("VALUE"));
    // Without a DEFAULT text the default follows VALUE, so a definition with VALUE 5 alone resets
    // to 5.
    m_default = element->getPropertyValue(CXString("DEFAULT")).IsString()
                    ? element->getPropertyIntValue(CXString("DEFAULT"))
                    : m_value;
}

CMC_Integer::~CMC_Integer() = default;

void CMC_Integer::setValue(int value) {
    m_value = value;
    // Passes false even when the number differs; assign is the way to report a real change.
    onChange(false);
}

void CMC_Integer::assign(int value) {
    bool changed = value != m_value;
    m_value = value;
    onChange(changed);
}

CXObject* CMC_Integer::clone() {
    auto* copy = new CMC_Integer(getName());
    // Only the value is carried over; the copy's default stays at the 0 its constructor set.
    copy->m_value = m_value;
    copy->markAsClone();
    return copy;
}

CXString CMC_Integer::toString() { return CXString::toString(static_cast<int>(m_value)); }

void CMC_Integer::set(CMC_Variable* source) {
    bool made = false;
    CMC_Integer* value = convertedTo<CMC_Integer>(source, kType, &made);
    if (value == nullptr) {
        onChange(false);
        return;
    }
    // The number is read while the converted object is still held, and assign runs last so that
    // whatever onChange sets off finds the operand already released.
    int number = value->getValue();
    release(value, made);
    assign(number);
}

void CMC_Integer::clear() { assign(0); }

void CMC_Integer::swap(CMC_Variable* first, CMC_Variable* second) {
    bool madeFirst = false;
    bool madeSecond = false;
    CMC_Integer* a = convertedTo<CMC_Integer>(first, kType, &madeFirst);
    CMC_Integer* b = convertedTo<CMC_Integer>(second, kType, &madeSecond);
    // With first 3 and second 8, a value of 3 becomes 8, while 8 or 5 becomes 3. If either side
    // has no INTEGER form, nothing is assigned or notified.
    if (a != nullptr && b != nullptr) assign(m_value == a->getValue() ? b->getValue() : a->getValue());
    release(a, madeFirst);
    release(b, madeSecond);
}

void CMC_Integer::inc() {
    m_value = tandrel::wrapAdd(m_value, 1);
    // Adding one gives a different number even at the wrap from 2147483647 to -2147483648, so no
    // comparison is needed.
    onChange(true);
}

void CMC_Integer::dec() {
    m_value = tandrel::wrapSub(m_value, 1);
    onChange(true);
}

bool CMC_Integer::equals(CMC_Variable* other) {
    bool made = false;
    CMC_Integer* value = convertedTo<CMC_Integer>(other, kType, &made);
    if (value == nullptr) return false;
    bool equal = value->getValue() == m_value;
    release(value, made);
    return equal;
}

int CMC_Integer::compare(CMC_Variable* other) {
    bool made = false;
    CMC_Integer* value = convertedTo<CMC_Integer>(other, kType, &made);
    if (value == nullptr) return 1;
    int number = value->getValue();
    release(value, made);
    // Compared directly, not by subtraction, which could overflow for numbers far apart.
    return m_value == number ? 0 : (m_value < number ? -1 : 1);
}

CMC_Variable* CMC_Integer::convert(int type) {
    switch (type) {
    case CMC_ObjectTypes::INTEGER: return this;
    case CMC_ObjectTypes::STRING: {
        // A conversion to another type flushes its source, so the caller must not flush it again;
        // the INTEGER case returns this object unflushed.
        CMC_Object::flush(this, false);
        CMC_String* text = CMC_VariableFactory::allocString();
        if (text != nullptr) text->fromString(toString());
        return text;
    }
    case CMC_ObjectTypes::BOOL: {
        CMC_Object::flush(this, false);
        CMC_Bool* flag = CMC_VariableFactory::allocBool();
        if (flag != nullptr) flag->setValue(m_value != 0);
        return flag;
    }
    case CMC_ObjectTypes::DOUBLE: {
        CMC_Object::flush(this, false);
        CMC_Double* number = CMC_VariableFactory::allocDouble();
        if (number != nullptr) number->setValue(static_cast<double>(m_value));
        return number;
    }
    default: return nullptr;
    }
}

CMC_Variable* CMC_Integer::calculate(CMC_Variable* other, int op) {
    // Taken before the operand is released, so that the result cannot be the operand's own pooled
    // object.
    CMC_Integer* result = CMC_VariableFactory::allocInteger();
    bool made = false;
    CMC_Integer* operand = convertedTo<CMC_Integer>(other, kType, &made);
    if (result != nullptr && op >= ADD && op <= MOD) {
        // An operand without an INTEGER form leaves the result at this value.
        result->setValue(operand != nullptr ? apply(m_value, operand->getValue(), op) : m_value);
    }
    release(operand, made);
    // A made operand came from a conversion, which gives its source back as convert does here;
    // without one, other is still held and is flushed now.
    if (!made) CMC_Object::flush(other, false);
    return result;
}

void CMC_Integer::setDefault(CMC_Variable* source) {
    bool made = false;
    CMC_Integer* value = convertedTo<CMC_Integer>(source, kType, &made);
    if (value == nullptr) return;
    m_default = value->getValue();
    release(value, made);
}

void CMC_Integer::resetINI() {
    if (!isToIni()) return;
    m_value = m_default;
    // Notified even when the value already equalled the default.
    onChange(true);
}

int CMC_Integer::getBufferLen() { return kBufferLength; }

int CMC_Integer::netstore(uint8_t* buffer, int capacity) {
    if (buffer == nullptr || capacity < kBufferLength) return 0;
    CLittleEndian::write(buffer, kType, 4);
    CLittleEndian::write(buffer + 4, static_cast<uint32_t>(m_value), 4);
    return kBufferLength;
}

bool CMC_Integer::netrestore(const uint8_t* buffer, int length) {
    if (buffer == nullptr || length < kBufferLength) return false;
    // The value follows the four bytes of the type word; the cast through uint32_t brings the sign
    // back, 0xFFFFFFFF giving -1.
    m_value = static_cast<int32_t>(static_cast<uint32_t>(CLittleEndian::read(buffer + 4, 4)));
    return true;
}

void CMC_Integer::store(CXArchive* archive) {
    if (archive == nullptr) return;
    *archive << kType << static_cast<int>(m_value);
}

void CMC_Integer::restore(CXArchive* archive) {
    if (archive == nullptr) return;
    // store writes the type ahead of the value but only the value is read here, so the type must
    // already have been consumed.
    int value = m_value;
    *archive >> &value;
    m_value = value;
}

void CMC_Integer::fromString(const CXString& text) { m_value = text.toNumber(); }

void CMC_Integer::serializeValue(CXArchive* archive) {
    // Both directions share one order, value then default. The archive must not be null, as it is
    // used unchecked.
    int value = m_value;
    int fallback = m_default;
    if (archive->isStoring()) {
        *archive << value << fallback;
    } else {
        *archive >> &value >> &fallback;
        m_value = value;
        m_default = fallback;
    }
}
