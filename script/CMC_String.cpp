/*
 * Holds a text value for scripts and supplies the assignment, arithmetic, comparison, conversion
 * and storage of the variable interface. Operands of other types first go through convertedTo,
 * whose made flag tells release whether there is a temporary to hand back. Script-side changes end
 * in onChange, mostly by way of assign, while fromString, netrestore, restore and loading in
 * serializeValue write the text without it. A default text is kept beside the value, and resetINI
 * brings it back.
 */
#include "script/CMC_String.h"

#include "core/CLittleEndian.h"
#include "core/CXArchive.h"
#include "core/CXArray.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"

#include <cstring>

namespace {

constexpr int kType = CMC_ObjectTypes::STRING;

} // namespace

CMC_String::CMC_String(const CXString& name) : CMC_Variable(name, kType) {}

CMC_String::CMC_String(const CXString& name, int poolIndex) : CMC_Variable(name, kType, poolIndex) {}

CMC_String::CMC_String(const CXString& name, const CXString& text)
    : CMC_Variable(name, kType), m_value(text), m_default(text) {}

CMC_String::CMC_String(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Variable(container, element, kType) {
    if (element == nullptr) return;
    m_value = element->getPropertyValue(CXString("VALUE"));
    CXString fallback = element->getPropertyValue(CXString("DEFAULT"));
    // Without a DEFAULT text the value is its own default: VALUE "abc" alone makes both fields
    // "abc".
    m_default = fallback.IsString() ? fallback : m_value;
}

CMC_String::~CMC_String() = default;

void CMC_String::setValue(const CXString& text) { assign(text); }

void CMC_String::assign(const CXString& text) {
    // Compared before the assignment, because afterwards the two texts would always match and
    // onChange would never hear of a change.
    bool changed = text != m_value;
    m_value = text;
    onChange(changed);
}

void CMC_String::lower() {
    m_value.Lower();
    // Reports a change even when the text was already in lower case, unlike assign, which compares
    // first.
    onChange(true);
}

void CMC_String::upper() {
    m_value.Upper();
    onChange(true);
}

CXObject* CMC_String::clone() {
    auto* copy = new CMC_String(getName());
    copy->m_value = m_value;
    copy->markAsClone();
    return copy;
}

CXString CMC_String::toString() { return m_value; }

void CMC_String::set(CMC_Variable* source) {
    bool made = false;
    CMC_String* value = convertedTo<CMC_String>(source, kType, &made);
    if (value == nullptr) {
        // A source without a text form leaves the value alone, yet onChange is still called, with
        // false.
        onChange(false);
        return;
    }
    // Read in place: handing a converted copy back to its pool leaves its text as it is.
    const CXString& text = value->text();
    release(value, made);
    assign(text);
}

void CMC_String::clear() { assign(CXString()); }

void CMC_String::swap(CMC_Variable* first, CMC_Variable* second) {
    bool madeFirst = false;
    bool madeSecond = false;
    CMC_String* a = convertedTo<CMC_String>(first, kType, &madeFirst);
    CMC_String* b = convertedTo<CMC_String>(second, kType, &madeSecond);
    // Toggles between the two texts: holding "a", a swap of "a" and "b" gives "b", and the next
    // one gives "a" again. Any other current text becomes the first.
    if (a != nullptr && b != nullptr) assign(m_value == a->m_value ? b->m_value : a->m_value);
    release(a, madeFirst);
    release(b, madeSecond);
}

// A text has no next value, so inc and dec leave it alone and do not call onChange.
void CMC_String::inc() {}

void CMC_String::dec() {}

bool CMC_String::equals(CMC_Variable* other) {
    bool made = false;
    CMC_String* value = convertedTo<CMC_String>(other, kType, &made);
    if (value == nullptr) return false;
    // Ignores case, while compare does not: "abc" equals "ABC" here, but compare gives 1 for the
    // same pair.
    bool equal = m_value.equalsIgnoreCase(value->m_value);
    release(value, made);
    return equal;
}

int CMC_String::compare(CMC_Variable* other) {
    bool made = false;
    CMC_String* value = convertedTo<CMC_String>(other, kType, &made);
    // An operand without a text form gives the same answer as a greater one.
    if (value == nullptr) return -1;
    int order = std::strcmp(m_value.c_str(), value->m_value.c_str());
    release(value, made);
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}

CMC_Variable* CMC_String::convert(int type) {
    switch (type) {
    // The only case that returns this very object; the others return a separate one from the
    // factory, or null when the factory gives none.
    case CMC_ObjectTypes::STRING: return this;
    case CMC_ObjectTypes::INTEGER: {
        CMC_Object::flush(this, false);
        CMC_Integer* number = CMC_VariableFactory::allocInteger();
        if (number != nullptr) number->setValue(m_value.toNumber());
        return number;
    }
    case CMC_ObjectTypes::BOOL: {
        CMC_Object::flush(this, false);
        CMC_Bool* flag = CMC_VariableFactory::allocBool();
        if (flag != nullptr) flag->setValue(m_value.toBool());
        return flag;
    }
    case CMC_ObjectTypes::DOUBLE: {
        CMC_Object::flush(this, false);
        CMC_Double* number = CMC_VariableFactory::allocDouble();
        if (number != nullptr) number->setValue(m_value.toDouble());
        return number;
    }
    default: return nullptr;
    }
}

CMC_Variable* CMC_String::calculate(CMC_Variable* other, int op) {
    CMC_String* result = CMC_VariableFactory::allocString();
    bool made = false;
    CMC_String* operand = convertedTo<CMC_String>(other, kType, &made);
    // Relies on the operators being numbered without gaps from ADD to MOD. "ab" ADD "12" gives
    // "ab12"; the other operators in the range give "ab".
    if (result != nullptr && op >= ADD && op <= MOD) {
        // Only ADD uses the operand; without a text form it appends nothing.
        result->fromString(op == ADD && operand != nullptr ? m_value + operand->m_value : m_value);
    }
    release(operand, made);
    // Converting already flushes the source, as convert does above, so other is flushed here only
    // when no copy was made; otherwise it would be handed back twice.
    if (!made) CMC_Object::flush(other, false);
    return result;
}

void CMC_String::setDefault(CMC_Variable* source) {
    bool made = false;
    CMC_String* value = convertedTo<CMC_String>(source, kType, &made);
    if (value == nullptr) return;
    m_default = value->m_value;
    release(value, made);
}

void CMC_String::resetINI() {
    // Only variables marked for the ini file go back to their default.
    if (!isToIni()) return;
    m_value = m_default;
    onChange(true);
}

// Four bytes of type number and one closing zero: "abc" takes 8 bytes.
int CMC_String::getBufferLen() { return m_value.GetLength() + 5; }

int CMC_String::netstore(uint8_t* buffer, int capacity) {
    int length = getBufferLen();
    // A buffer that is too small gets nothing written, and 0 tells the caller so.
    if (buffer == nullptr || capacity < length) return 0;
    CLittleEndian::write(buffer, kType, 4);
    std::memcpy(buffer + 4, m_value.c_str(), static_cast<std::size_t>(m_value.GetLength()));
    buffer[length - 1] = 0;
    return length;
}

bool CMC_String::netrestore(const uint8_t* buffer, int length) {
    if (buffer == nullptr || length < 5) return false;
    // The search stops at the given length, so a text without its closing zero is refused and the
    // old value stays. For "abc" the zero is at offset 7, which gives a count of 3.
    const void* end = std::memchr(buffer + 4, 0, static_cast<std::size_t>(length - 4));
    if (end == nullptr) return false;
    int count = static_cast<int>(static_cast<const uint8_t*>(end) - (buffer + 4));
    m_value = CXString(reinterpret_cast<const char*>(buffer + 4), count);
    return true;
}

void CMC_String::store(CXArchive* archive) {
    if (archive == nullptr) return;
    *archive << kType << m_value;
}

void CMC_String::restore(CXArchive* archive) {
    if (archive == nullptr) return;
    // Read into a local first, so a failed read keeps the old value. store writes the type number
    // ahead of the text, and it must already have been read when this is called.
    CXString text;
    *archive >> &text;
    if (!archive->failed()) m_value = text;
}

void CMC_String::fromString(const CXString& text) { m_value = text; }

void CMC_String::serializeValue(CXArchive* archive) {
    if (archive->isStoring()) {
        *archive << m_value << m_default;
    } else {
        *archive >> &m_value >> &m_default;
    }
}

bool CMC_String::containsString(CXArray& array, const CXString& text) {
    for (int i = 0; i < array.getSize(); ++i) {
        // The elements are value objects; only STRING values take part.
        auto* value = static_cast<CMC_Variable*>(array.at(i));
        if (value == nullptr || value->getType() != CMC_ObjectTypes::STRING) continue;
        // Case does not matter: "KEY" is found by a STRING element holding "key". Elements of
        // other types are passed over, even if their text form would match.
        if (static_cast<CMC_String*>(value)->getValue().equalsIgnoreCase(text)) return true;
    }
    return false;
}
