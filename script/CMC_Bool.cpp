/*
 * Holds one flag and a default for it, and maps the common variable operations onto them. An
 * operand of another type goes through convertedTo, which reports in made whether a temporary came
 * about; the flag is read first and release follows. Script-level changes end in onChange, whose
 * argument tells whether the change counts as one, while netrestore, restore and fromString write
 * the flag silently.
 */
#include "script/CMC_Bool.h"

#include "core/CLittleEndian.h"
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

namespace {

constexpr int kType = CMC_ObjectTypes::BOOL;
constexpr int kBufferLength = 5;

} // namespace

CMC_Bool::CMC_Bool(const CXString& name) : CMC_Variable(name, kType), m_value(false), m_default(false) {}

CMC_Bool::CMC_Bool(const CXString& name, int poolIndex)
    : CMC_Variable(name, kType, poolIndex), m_value(false), m_default(false) {}

CMC_Bool::CMC_Bool(bool value) : CMC_Variable(CXString("temp"), kType), m_value(value), m_default(value) {}

CMC_Bool::CMC_Bool(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Variable(container, element, kType), m_value(false), m_default(false) {
    if (element == nullptr) return;
    m_value = element->getPropertyBoolValue(CXString("VALUE"));
    // Tests the text, not its truth, so an explicit FALSE counts as given. With VALUE TRUE and no
    // DEFAULT the default is true, which is why the value is read first.
    m_default = element->getPropertyValue(CXString("DEFAULT")).IsString()
                    ? element->getPropertyBoolValue(CXString("DEFAULT"))
                    : m_value;
}

CMC_Bool::~CMC_Bool() = default;

void CMC_Bool::setValue(bool value) {
    m_value = value;
    onChange(false);
}

void CMC_Bool::assign(bool value) {
    // Compared before the write; afterwards the two would always match.
    bool changed = value != m_value;
    m_value = value;
    onChange(changed);
}

CXObject* CMC_Bool::clone() {
    // The copy's default starts false, whatever this one's is.
    auto* copy = new CMC_Bool(getName());
    copy->m_value = m_value;
    copy->markAsClone();
    return copy;
}

CXString CMC_Bool::toString() { return CXString::toString(m_value); }

void CMC_Bool::set(CMC_Variable* source) {
    bool made = false;
    CMC_Bool* value = convertedTo<CMC_Bool>(source, kType, &made);
    // Without a truth value the flag stays as it was, yet onChange is still called, with false.
    if (value == nullptr) {
        onChange(false);
        return;
    }
    bool flag = value->getValue();
    release(value, made);
    assign(flag);
}

void CMC_Bool::clear() { assign(false); }

void CMC_Bool::swap(CMC_Variable* first, CMC_Variable* second) { inc(); }

void CMC_Bool::inc() {
    m_value = !m_value;
    onChange(true);
}

void CMC_Bool::dec() { inc(); }

bool CMC_Bool::equals(CMC_Variable* other) {
    bool made = false;
    CMC_Bool* value = convertedTo<CMC_Bool>(other, kType, &made);
    if (value == nullptr) return false;
    bool equal = value->getValue() == m_value;
    release(value, made);
    return equal;
}

int CMC_Bool::compare(CMC_Variable* other) {
    bool made = false;
    CMC_Bool* value = convertedTo<CMC_Bool>(other, kType, &made);
    // The same -1 also means false against true, so a caller cannot tell the two cases apart.
    if (value == nullptr) return -1;
    bool flag = value->getValue();
    release(value, made);
    if (flag == m_value) return 0;
    return m_value ? 1 : -1;
}

CMC_Variable* CMC_Bool::convert(int type) {
    switch (type) {
    // Its own type comes back as this, with no flush; the other known types yield a separately
    // allocated variable, or null when none is to be had.
    case CMC_ObjectTypes::BOOL: return this;
    case CMC_ObjectTypes::INTEGER: {
        CMC_Object::flush(this, false);
        CMC_Integer* number = CMC_VariableFactory::allocInteger();
        if (number != nullptr) number->setValue(m_value ? 1 : 0);
        return number;
    }
    case CMC_ObjectTypes::STRING: {
        CMC_Object::flush(this, false);
        CMC_String* text = CMC_VariableFactory::allocString();
        if (text != nullptr) text->fromString(toString());
        return text;
    }
    case CMC_ObjectTypes::DOUBLE: {
        CMC_Object::flush(this, false);
        CMC_Double* number = CMC_VariableFactory::allocDouble();
        if (number != nullptr) number->setValue(m_value ? 1.0 : 0.0);
        return number;
    }
    default: return nullptr;
    }
}

CMC_Variable* CMC_Bool::calculate(CMC_Variable* other, int op) {
    CMC_Bool* result = CMC_VariableFactory::allocBool();
    bool made = false;
    CMC_Bool* operand = convertedTo<CMC_Bool>(other, kType, &made);
    // An op outside ADD to MOD leaves the result as it was allocated. For true with false, ADD
    // gives false, MUL gives true and SUB gives true.
    if (result != nullptr && op >= ADD && op <= MOD) {
        bool value = m_value;
        // An operand without a truth value leaves the result at this value.
        if (operand != nullptr && op == ADD) value = m_value && operand->getValue();
        if (operand != nullptr && op == MUL) value = m_value || operand->getValue();
        result->setValue(value);
    }
    release(operand, made);
    if (!made) CMC_Object::flush(other, false);
    return result;
}

void CMC_Bool::setDefault(CMC_Variable* source) {
    bool made = false;
    CMC_Bool* value = convertedTo<CMC_Bool>(source, kType, &made);
    if (value == nullptr) return;
    m_default = value->getValue();
    release(value, made);
}

void CMC_Bool::resetINI() {
    if (!isToIni()) return;
    m_value = m_default;
    // Passes true even when the value already equalled the default.
    onChange(true);
}

int CMC_Bool::getBufferLen() { return kBufferLength; }

int CMC_Bool::netstore(uint8_t* buffer, int capacity) {
    if (buffer == nullptr || capacity < kBufferLength) return 0;
    // True is written as the bytes 3, 0, 0, 0, 1.
    CLittleEndian::write(buffer, kType, 4);
    buffer[4] = m_value ? 1 : 0;
    return kBufferLength;
}

bool CMC_Bool::netrestore(const uint8_t* buffer, int length) {
    if (buffer == nullptr || length < kBufferLength) return false;
    // The type word is not looked at here. A byte of 2 reads as false, whereas restore takes the
    // number 2 as true.
    m_value = buffer[4] == 1;
    return true;
}

void CMC_Bool::store(CXArchive* archive) {
    if (archive == nullptr) return;
    *archive << kType << (m_value ? 1 : 0);
}

void CMC_Bool::restore(CXArchive* archive) {
    if (archive == nullptr) return;
    // Only the number is read, so the type id that store puts before it must already have been
    // consumed.
    int value = m_value ? 1 : 0;
    *archive >> &value;
    m_value = value != 0;
}

void CMC_Bool::fromString(const CXString& text) { m_value = text.toBool(); }

// Unlike store, this writes no type id and needs a non-null archive. Both branches must keep the
// same order, value then default.
void CMC_Bool::serializeValue(CXArchive* archive) {
    if (archive->isStoring()) {
        *archive << m_value << m_default;
    } else {
        *archive >> &m_value >> &m_default;
    }
}
