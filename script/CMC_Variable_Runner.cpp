/*
 * Carries out the script methods of INTEGER, STRING, BOOL, DOUBLE and EXPRESSION objects. A method
 * id enters at run, which picks one handler; the handler checks the target's type, reads its
 * arguments through the read helpers, computes, assigns the target and returns either null or a
 * value, usually a pooled one. A target of the wrong type or an argument that cannot be read
 * normally ends a handler with null before anything is assigned. Assigning a target may run a
 * change behaviour, so results are built from the computed value and not read back from the
 * target. Text work is done on byte strings, with positions widened to 64 bits before they are
 * added.
 */
#include "script/CMC_Variable_Runner.h"

#include "core/CReport.h"
#include "core/CXRandom.h"
#include "core/CXVector.h"
#include "core/WrapInt.h"
#include "platform/FileSystem.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CPath.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using Runner = CMC_Variable_Runner;

// The value methods in their registration order (after the common ones).
constexpr std::array<Runner::MethodName, 41> kMethods = {{
    {"SET", Runner::SET},
    {"SWITCH", Runner::SWITCH},
    {"INC", Runner::INC},
    {"DEC", Runner::DEC},
    {"CLEAR", Runner::CLEAR},
    {"ADD", Runner::ADD},
    {"MUL", Runner::MUL},
    {"SUB", Runner::SUB},
    {"DIV", Runner::DIV},
    {"MOD", Runner::MOD},
    {"RESETINI", Runner::RESETINI},
    {"SETDEFAULT", Runner::SETDEFAULT},
    {"ABS", Runner::ABS},
    {"AND", Runner::AND},
    {"OR", Runner::OR},
    {"NOT", Runner::NOT},
    {"XOR", Runner::XOR},
    {"POWER", Runner::POWER},
    {"LOG", Runner::LOG},
    {"SQRT", Runner::SQRT},
    {"SGN", Runner::SGN},
    {"CLAMP", Runner::CLAMP},
    {"LENGTH", Runner::LENGTH},
    {"ARCTAN", Runner::ARCTAN},
    {"ARCTANEX", Runner::ARCTANEX},
    {"GET", Runner::GET},
    {"MAXA", Runner::MAXA},
    {"MINA", Runner::MINA},
    {"SINUS", Runner::SINUS},
    {"COSINUS", Runner::COSINUS},
    {"UPPER", Runner::UPPER},
    {"LOWER", Runner::LOWER},
    {"FIND", Runner::FIND},
    {"CUT", Runner::CUT},
    {"REPLACEAT", Runner::REPLACEAT},
    {"INSERTAT", Runner::INSERTAT},
    {"REPLACE", Runner::REPLACE},
    {"ROUND", Runner::ROUND},
    {"ISUPPERLETTER", Runner::ISUPPERLETTER},
    {"COPYFILE", Runner::COPYFILE},
    {"RANDOM", Runner::RANDOM},
}};

// Radians to degrees as the engine computes it: 180 / 3.141592654, not 180 / pi.
constexpr double kDegrees = 57.29577950560105;
// Degrees to radians: pi / 180 held as a single-precision constant.
const double kRadians = static_cast<double>(0.017453292f);

// The nine Polish capitals of code page 1250: Ą Ć Ę Ł Ó Ń Ś Ż Ź.
constexpr unsigned char kPolishCapitals[] = {0xA5, 0xC6, 0xCA, 0xA3, 0xD3, 0xD1, 0x8C, 0xAF, 0x8F};

// The target as a value object of the five types this runner serves, or null.
CMC_Variable* valueOf(CMC_Object* target) {
    // The type number is tested before the conversion, so a value object of some further type is
    // refused here even if asVariable would return it.
    switch (target->getType()) {
        case CMC_ObjectTypes::INTEGER:
        case CMC_ObjectTypes::STRING:
        case CMC_ObjectTypes::BOOL:
        case CMC_ObjectTypes::DOUBLE:
        case CMC_ObjectTypes::EXPRESSION:
            return target->asVariable();
        default:
            return nullptr;
    }
}

// The target as the value class of that type number, or null for any other target.
template <typename Value>
Value* targetAs(CMC_Object* target, int type) {
    // A value object of that type number is of that class.
    CMC_Variable* value = target->getType() == type ? target->asVariable() : nullptr;
    // The static cast is sound only because the type number was compared first. A caller that
    // passes a type not matching Value would get a pointer to the wrong class.
    return value != nullptr ? static_cast<Value*>(value) : nullptr;
}

// A number truncated toward zero to 32 bits; outside that range, and NaN, the
// x86 "integer indefinite" -2147483648 (kept for scripts written against it).
int32_t truncateToInt32(double value) {
    // The test is written negated so that NaN, which fails both comparisons, also lands here. The
    // bounds are the first values that no longer truncate into range: -2147483648.9 still becomes
    // -2147483648 and 2147483647.9 becomes 2147483647, while 2147483648.0 gives INT32_MIN.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

CXString textOf(std::string_view text) { return CXString(text); }

// Whether the byte is an upper-case letter by the engine's rule: A to Z or a Polish capital.
bool isUpperLetterByte(unsigned char c) {
    // The byte has to arrive unsigned: as a signed char the Polish capitals would be negative and
    // match nothing in the table.
    if (c >= 'A' && c <= 'Z') return true;
    for (unsigned char capital : kPolishCapitals) {
        if (c == capital) return true;
    }
    return false;
}

// The C runtime generator is seeded once per thread, at its first RANDOM.
void seedOnce() {
    // One flag per thread, in step with a generator whose state is also kept per thread.
    thread_local bool seeded = false;
    if (seeded) return;
    CXRandom seeder;  // seeds the C runtime generator with the calendar time
    // Seeding again on later calls would restart the sequence, and calls within the same second
    // would then return the same number.
    seeded = true;
}

} // namespace

CMC_Variable_Runner::CMC_Variable_Runner() = default;

CMC_Variable_Runner::~CMC_Variable_Runner() = default;

// Adds this runner's methods to those of the base class.
void CMC_Variable_Runner::prepareMthHashSet() {
    // The base class goes first, so the common methods are registered ahead of the ones in the
    // table.
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

// The span looks straight into the constant table, so it stays valid for the whole run of the
// program and nobody has to free it.
std::span<const CMC_Variable_Runner::MethodName> CMC_Variable_Runner::methodNames() { return kMethods; }

// Gives the factory the slot for this runner together with the function that makes one, and passes
// the factory's answer on.
bool CMC_Variable_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pVariableRunner,
                                             CMC_RunnerFactory::make<CMC_Variable_Runner>);
}

// The single entry point of the handlers. They dereference the target without testing it, so the
// null check below protects them all.
CMC_Result CMC_Variable_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // A new method needs its id in this switch as well as its name in the table; with the name
    // alone its calls would fall through to the base class.
    switch (method) {
        case SET: return set(target, container, parameters);
        case SWITCH: return _switch(target, container, parameters);
        case CLEAR: return clear(target, container, parameters);
        case INC: return inc(target, container, parameters);
        case DEC: return dec(target, container, parameters);
        case ADD: return add(target, container, parameters);
        case MUL: return mul(target, container, parameters);
        case RESETINI: return resetINI(target, container, parameters);
        case SETDEFAULT: return setDefault(target, container, parameters);
        case SUB: return sub(target, container, parameters);
        case DIV: return div(target, container, parameters);
        case MOD: return mod(target, container, parameters);
        case ABS: return abs(target, container, parameters);
        case AND: return _and(target, container, parameters);
        case OR: return _or(target, container, parameters);
        case NOT: return _not(target, container, parameters);
        case XOR: return _xor(target, container, parameters);
        case POWER: return power(target, container, parameters);
        case SQRT: return sqrt(target, container, parameters);
        case CLAMP: return clamp(target, container, parameters);
        case LENGTH: return length(target, container, parameters);
        case ARCTAN: return arcTan(target, container, parameters);
        case GET: return get(target, container, parameters);
        case MINA: return mina(target, container, parameters);
        case MAXA: return maxa(target, container, parameters);
        case ARCTANEX: return arcTanEX(target, container, parameters);
        case SINUS: return sind(target, container, parameters);
        case COSINUS: return cosd(target, container, parameters);
        case UPPER: return upper(target, container, parameters);
        case FIND: return find(target, container, parameters);
        case CUT: return cut(target, container, parameters);
        case REPLACEAT: return replaceAt(target, container, parameters);
        case INSERTAT: return insertAt(target, container, parameters);
        case REPLACE: return replace(target, container, parameters);
        case ROUND: return round(target, container, parameters);
        case ISUPPERLETTER: return isUpperLetter(target, container, parameters);
        case SGN: return sgn(target, container, parameters);
        case COPYFILE: return copyFile(target, container, parameters);
        case RANDOM: return random(target, container, parameters);
        case LOG: return log(target, container, parameters);
        case LOWER: return lower(target, container, parameters);
        // Ids not served here, such as those of the common methods, go to the base runner with the
        // same arguments.
        default: return CMC_Runner::run(method, target, container, parameters);
    }
}

// A fixed list: SET and the five arithmetic methods answer true and any other id answers false. A
// newly added method therefore counts as false until it is listed here.
bool CMC_Variable_Runner::onlyReadsParameters(int method) {
    switch (method) {
        case SET:
        case ADD:
        case SUB:
        case MUL:
        case DIV:
        case MOD:
            return true;
        default:
            return false;
    }
}

// --- Arguments ----------------------------------------------------------------------------------

bool CMC_Variable_Runner::readInteger(CXVector* parameters, int index, int* value) {
    // The three read helpers work alike: they fetch the argument as an object of the wanted type,
    // copy its value out and report success. On failure the output keeps what the caller put
    // there, so the return value must be tested before the output is used.
    CMC_Integer* argument = getParameterInteger(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

bool CMC_Variable_Runner::readDouble(CXVector* parameters, int index, double* value) {
    // The DOUBLE counterpart of readInteger, with the same contract for a missing argument.
    CMC_Double* argument = getParameterDouble(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

bool CMC_Variable_Runner::readText(CXVector* parameters, int index, CXString* value) {
    // The STRING counterpart; the text is assigned to the caller's own CXString.
    CMC_String* argument = getParameterString(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

// --- Value operations ---------------------------------------------------------------------------

CMC_Variable* CMC_Variable_Runner::set(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Variable* value = valueOf(target);
    CMC_Variable* source = getParameter(parameters, 0);
    // The missing argument is reported only while reporting is on; in both cases the target keeps
    // its value. The report does not depend on whether the target is a value object.
    if (source == nullptr && CReport::isOn())
        CReport::show(CXString("Null parameter to set method called on ") + target->getName());
    if (value != nullptr && source != nullptr) value->set(source);
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::_switch(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Variable* value = valueOf(target);
    // Both arguments must be present; with fewer than two the target is left as it is.
    if (value == nullptr || parameterCount(parameters) < 2) return nullptr;
    value->swap(getParameter(parameters, 0), getParameter(parameters, 1));
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::clear(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    // CLEAR, INC, DEC and RESETINI have the same shape: the value's own class decides what the
    // operation means for its type, arguments are ignored and the script gets no result.
    if (CMC_Variable* value = valueOf(target)) value->clear();
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::inc(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    if (CMC_Variable* value = valueOf(target)) value->inc();
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::dec(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    if (CMC_Variable* value = valueOf(target)) value->dec();
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::arithmetic(CMC_Object* target, CXVector* parameters, int op, bool giveResult) {
    // Shared body of ADD, MUL, DIV, MOD and the numeric SUB. For an INTEGER 5 and operand 3, ADD
    // computes 8, stores it in the target and returns the pooled 8; MUL stores 15 and returns
    // null.
    CMC_Variable* value = valueOf(target);
    CMC_Variable* operand = getParameter(parameters, 0);
    if (value == nullptr || operand == nullptr) return nullptr;
    // calculate hands a pooled operand back to its pool; the outcome is a pooled value of its own.
    CMC_Variable* outcome = value->calculate(operand, op);
    // When calculate yields nothing, the target keeps its old value.
    if (outcome == nullptr) return nullptr;
    // The target is assigned from the outcome while this method still holds it; releasing the
    // outcome first would mean reading a value already given up.
    value->set(outcome);
    // The outcome is a pooled value of its own: it is the result itself.
    if (giveResult) return outcome;
    // Nobody receives the outcome in this case, so it is let go here instead of staying taken.
    CMC_Object::flush(outcome, false);
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::add(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // The only one of the five arithmetic methods that returns its outcome to the script.
    return arithmetic(target, parameters, CMC_Variable::ADD, true);
}

CMC_Variable* CMC_Variable_Runner::mul(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    return arithmetic(target, parameters, CMC_Variable::MUL, false);
}

CMC_Variable* CMC_Variable_Runner::sub(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // The method means two things: for a STRING it deletes a range and needs two integers, for
    // other values it is plain subtraction with one operand.
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    if (text == nullptr) return arithmetic(target, parameters, CMC_Variable::SUB, false);
    // A STRING removes n characters from index s.
    int start = 0;
    int count = 0;
    // Both numbers are read before the text is touched, so a missing count changes nothing.
    if (!readInteger(parameters, 0, &start) || !readInteger(parameters, 1, &count)) return nullptr;
    const std::string value = text->getValue().str();
    // Added in 64 bits, because a large start plus a large count would overflow an int and could
    // slip past the range test.
    const int64_t end = int64_t{start} + count;
    // The range must lie wholly inside the text; it is not shortened to fit. A start equal to the
    // length is accepted only with count 0.
    if (start < 0 || count < 0 || end > static_cast<int64_t>(value.size())) return nullptr;
    // With "ABCDEF", start 1 and count 2, end is 3, so "A" and "DEF" are joined to "ADEF".
    const std::string rest = value.substr(0, static_cast<std::size_t>(start)) + value.substr(static_cast<std::size_t>(end));
    text->setValue(textOf(rest));
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::div(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // A zero divisor is not tested here but left to calculate; if that yields null, the target is
    // unchanged.
    return arithmetic(target, parameters, CMC_Variable::DIV, false);
}

CMC_Variable* CMC_Variable_Runner::mod(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    return arithmetic(target, parameters, CMC_Variable::MOD, false);
}

CMC_Variable* CMC_Variable_Runner::resetINI(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    if (CMC_Variable* value = valueOf(target)) value->resetINI();
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::setDefault(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Variable* value = valueOf(target);
    CMC_Variable* source = getParameter(parameters, 0);
    // A missing argument is passed over silently here, whereas SET can report it.
    if (value != nullptr && source != nullptr) value->setDefault(source);
    return nullptr;
}

// --- Numeric methods ----------------------------------------------------------------------------

CMC_Variable* CMC_Variable_Runner::abs(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // INTEGER targets only. With argument -7 a target holding 3 becomes 7, and 7 is returned.
    CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER);
    int argument = 0;
    if (value == nullptr || !readInteger(parameters, 0, &argument)) return nullptr;
    // The argument's absolute value, not the target's; -2147483648 stays itself, as in 32-bit arithmetic.
    const int x = absolute(argument);
    // Result and target both get x, but as separate objects: a later change of the target does not
    // alter the value the script received.
    CMC_Variable* result = CMC_VariableFactory::pooledInteger(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::_and(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // AND, OR and XOR work on the bits of INTEGER targets, not on truth values, so a BOOL target
    // gives null. Here 12 and 10 give 8.
    CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER);
    int argument = 0;
    if (value == nullptr || !readInteger(parameters, 0, &argument)) return nullptr;
    const int x = value->getValue() & argument;
    CMC_Variable* result = CMC_VariableFactory::pooledInteger(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::_or(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER);
    int argument = 0;
    if (value == nullptr || !readInteger(parameters, 0, &argument)) return nullptr;
    // Bitwise as well: 12 and 10 give 14.
    const int x = value->getValue() | argument;
    CMC_Variable* result = CMC_VariableFactory::pooledInteger(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::_xor(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER);
    int argument = 0;
    if (value == nullptr || !readInteger(parameters, 0, &argument)) return nullptr;
    // The bits that differ: 12 and 10 give 6, and applying the same argument again restores 12.
    const int x = value->getValue() ^ argument;
    CMC_Variable* result = CMC_VariableFactory::pooledInteger(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::_not(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    // For an INTEGER the bits are inverted, so 5 becomes -6 and 0 becomes -1; this is not a
    // logical not.
    if (CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER)) {
        const int x = ~value->getValue();
        CMC_Variable* result = CMC_VariableFactory::pooledInteger(x);
        value->setValue(x);
        return result;
    }
    // For a STRING the bytes are reversed: "ABC" becomes "CBA". In a single-byte code page such as
    // 1250 each letter stays whole.
    if (CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING)) {
        const std::string value = text->getValue().str();
        const CXString x = textOf(std::string(value.rbegin(), value.rend()));
        CMC_Variable* result = CMC_VariableFactory::pooledText(x);
        text->setValue(x);
        return result;
    }
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::power(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // The exponent must match the target: an INTEGER takes an integer exponent, a DOUBLE takes a
    // double one.
    if (CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER)) {
        int exponent = 0;
        if (!readInteger(parameters, 0, &exponent)) return nullptr;
        // Computed in double precision, then truncated: 2 to the power 10 gives 1024 and 2 to the
        // power -1 gives 0.5, hence 0. A result out of range, such as 2 to the power 31, becomes
        // -2147483648.
        const int x = truncateToInt32(std::pow(static_cast<double>(value->getValue()), static_cast<double>(exponent)));
        value->setValue(x);
        return CMC_VariableFactory::pooledInteger(x);
    }
    if (CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE)) {
        double exponent = 0.0;
        if (!readDouble(parameters, 0, &exponent)) return nullptr;
        // Not truncated or checked: a negative base with a fractional exponent gives NaN, which is
        // stored and returned like any other value.
        const double x = std::pow(value->getValue(), exponent);
        value->setValue(x);
        return CMC_VariableFactory::pooledDouble(x);
    }
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::log(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    double argument = 0.0;
    if (value == nullptr || !readDouble(parameters, 0, &argument)) return nullptr;
    // Of the argument, not of the target.
    const double x = std::log(argument);
    // The natural logarithm. An argument of 0 gives minus infinity and a negative one NaN, and
    // both are stored as they come.
    value->setValue(x);
    return CMC_VariableFactory::pooledDouble(x);
}

CMC_Variable* CMC_Variable_Runner::sqrt(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    if (value == nullptr) return nullptr;
    // Unlike LOG, this takes the target's own value: 9.0 becomes 3.0. A negative target becomes
    // NaN.
    const double x = std::sqrt(value->getValue());
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::sgn(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    if (value == nullptr) return nullptr;
    // The target is only read, and the answer is an INTEGER although the target is a DOUBLE. Zero
    // of either sign gives 0, as does NaN, since both comparisons fail for it.
    const double v = value->getValue();
    return CMC_VariableFactory::pooledInteger(v > 0.0 ? 1 : v < 0.0 ? -1 : 0);
}

CMC_Variable* CMC_Variable_Runner::clamp(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // The low bound is tested first, so with low above high a value below low becomes low.
    if (CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER)) {
        int low = 0;
        int high = 0;
        // Both bounds must be readable before anything is assigned; a single bound does not clamp
        // one side.
        if (!readInteger(parameters, 0, &low) || !readInteger(parameters, 1, &high)) return nullptr;
        const int v = value->getValue();
        // With bounds 0 and 10, a value of 15 becomes 10, -3 becomes 0 and 7 stays 7. The target
        // is assigned even when the value does not change.
        const int x = v < low ? low : v > high ? high : v;
        CMC_Variable* result = CMC_VariableFactory::pooledInteger(x);
        value->setValue(x);
        return result;
    }
    if (CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE)) {
        double low = 0.0;
        double high = 0.0;
        if (!readDouble(parameters, 0, &low) || !readDouble(parameters, 1, &high)) return nullptr;
        const double v = value->getValue();
        // Same order of tests as for integers. A NaN target passes both comparisons as false and
        // stays NaN.
        const double x = v < low ? low : v > high ? high : v;
        CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
        value->setValue(x);
        return result;
    }
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::length(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // For a STRING this is the number of characters, and the target is not changed. For the number
    // types the method is something else: the length of the vector given by the two arguments.
    if (CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING)) {
        return CMC_VariableFactory::pooledInteger(text->getValue().GetLength());
    }
    CMC_Double* number = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    CMC_Integer* integer = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER);
    // BOOL, EXPRESSION and other targets have no length.
    if (number == nullptr && integer == nullptr) return nullptr;
    double a = 0.0;
    double b = 0.0;
    if (!readDouble(parameters, 0, &a) || !readDouble(parameters, 1, &b)) return nullptr;
    // The square of the second argument passes through single precision before the addition.
    const double x = std::sqrt(a * a + static_cast<double>(static_cast<float>(b * b)));
    // Arguments 3 and 4 give 9 + 16 = 25 and so 5. The target's previous value plays no part.
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
    if (number != nullptr) {
        number->setValue(x);
    } else {
        // An INTEGER target stores the length rounded by CMC_Double's rule, while the returned
        // DOUBLE keeps the fraction: for 1 and 1 the script receives about 1.4142.
        integer->setValue(CMC_Double::round(x));
    }
    return result;
}

CMC_Variable* CMC_Variable_Runner::arcTan(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    double argument = 0.0;
    if (value == nullptr || !readDouble(parameters, 0, &argument)) return nullptr;
    // The result is in degrees between -90 and 90. An argument of 1 gives just under 45, because
    // kDegrees is slightly smaller than 180 / pi.
    const double x = std::atan(argument) * kDegrees;
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::arcTanEX(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    double y = 0.0;
    double x = 0.0;
    // The vertical part comes first and the horizontal one second, the argument order of atan2.
    if (value == nullptr || !readDouble(parameters, 0, &y) || !readDouble(parameters, 1, &x)) return nullptr;
    double angle = std::atan2(y, x) * kDegrees;
    // atan2 answers from -180 to 180 degrees; the negative half is moved up by a full turn. For y
    // -1 and x 0 the -90 becomes 270.
    if (angle < 0.0) angle += 360.0;
    // The offset counts only with exactly three arguments; the sum is truncated, then taken modulo 360
    // with the sign of the sum.
    if (parameterCount(parameters) == 3) {
        double offset = 0.0;
        if (!readDouble(parameters, 2, &offset)) return nullptr;
        // For an angle of 0, offset 370 gives 10 and offset -30 gives -30, so this form can be
        // negative. The fraction is lost even with offset 0: y 1 and x 0 measure just under 90
        // degrees and come out as 89.
        angle = static_cast<double>(truncateToInt32(offset + angle) % 360);
    }
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(angle);
    value->setValue(angle);
    return result;
}

CMC_Variable* CMC_Variable_Runner::mina(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    double x = 0.0;
    // The first argument is the starting extreme and must be readable, otherwise nothing happens.
    // The target's old value does not take part in the comparison.
    if (value == nullptr || !readDouble(parameters, 0, &x)) return nullptr;
    // Strictly below: among equal extremes the first wins. An argument without a number is passed over.
    for (int k = 1; k < parameterCount(parameters); ++k) {
        double candidate = 0.0;
        // For 3, 1, 2 the extreme goes from 3 to 1 and stays there. A NaN candidate is never below
        // x and is therefore skipped.
        if (readDouble(parameters, k, &candidate) && candidate < x) x = candidate;
    }
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::maxa(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    double x = 0.0;
    // The mirror of MINA: the first argument is required, unreadable later ones are skipped, and
    // the target receives the largest.
    if (value == nullptr || !readDouble(parameters, 0, &x)) return nullptr;
    for (int k = 1; k < parameterCount(parameters); ++k) {
        double candidate = 0.0;
        // Strictly above, so an equal candidate does not replace the one already found; 3, 7, 5
        // gives 7.
        if (readDouble(parameters, k, &candidate) && candidate > x) x = candidate;
    }
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::sind(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    double degrees = 0.0;
    if (value == nullptr || !readDouble(parameters, 0, &degrees)) return nullptr;
    // The argument is in degrees. With the single-precision factor, 180 degrees gives about 2.4e-8
    // and not exactly 0, so scripts should not compare such results for equality.
    const double x = std::sin(degrees * kRadians);
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::cosd(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    double degrees = 0.0;
    if (value == nullptr || !readDouble(parameters, 0, &degrees)) return nullptr;
    // The same conversion as for the sine: 90 degrees gives about 1.2e-8 where 0 might be
    // expected.
    const double x = std::cos(degrees * kRadians);
    CMC_Variable* result = CMC_VariableFactory::pooledDouble(x);
    value->setValue(x);
    return result;
}

CMC_Variable* CMC_Variable_Runner::round(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE);
    if (value == nullptr) return nullptr;
    // Only the first two decimals decide; a negative remainder never reaches 50, so negatives truncate.
    const double v = value->getValue();
    // 2.5 gives 250, remainder 50, and rounds up to 3; 2.499 gives 249, remainder 49, and stays 2;
    // -2.7 gives -270, remainder -70, and becomes -2.
    const int32_t hundredths = truncateToInt32(v * 100.0);
    const int32_t whole = truncateToInt32(v);
    // The rounded number is returned as an INTEGER and the DOUBLE target keeps its fraction.
    return CMC_VariableFactory::pooledInteger(hundredths % 100 >= 50 ? tandrel::wrapAdd(whole, 1) : whole);
}

CMC_Variable* CMC_Variable_Runner::random(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // Comes before any draw, since the first number of a thread would otherwise come from an
    // unseeded generator.
    seedOnce();
    int x = 0;
    const int count = parameterCount(parameters);
    // One argument is passed on as a limit and two as a pair, with any further ones ignored.
    // Without arguments nothing is drawn and the result is 0.
    if (count == 1) {
        int n = 0;
        if (!readInteger(parameters, 0, &n)) return nullptr;
        x = CXRandom::random(n);
    } else if (count >= 2) {
        int first = 0;
        int span = 0;
        if (!readInteger(parameters, 0, &first) || !readInteger(parameters, 1, &span)) return nullptr;
        x = CXRandom::random(first, span);
    }
    CMC_Variable* result = CMC_VariableFactory::pooledInteger(x);
    // Only an INTEGER target also stores the number; for any other target the draw is still
    // returned.
    if (CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER)) value->setValue(x);
    return result;
}

// --- String methods -----------------------------------------------------------------------------

CMC_Variable* CMC_Variable_Runner::get(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // Numbers and texts are returned as pooled copies, so a later change of the target does not
    // reach the value handed out here.
    if (CMC_Integer* value = targetAs<CMC_Integer>(target, CMC_ObjectTypes::INTEGER)) {
        return CMC_VariableFactory::pooledInteger(value->getValue());
    }
    if (CMC_Double* value = targetAs<CMC_Double>(target, CMC_ObjectTypes::DOUBLE)) {
        return CMC_VariableFactory::pooledDouble(value->getValue());
    }
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    // BOOL, EXPRESSION and any other value: the target itself, not a copy.
    if (text == nullptr) return dynamic_cast<CMC_Variable*>(target);

    const std::string value = text->getValue().str();
    const auto size = static_cast<int64_t>(value.size());
    const int count = parameterCount(parameters);
    // Without arguments the whole text is returned.
    if (count == 0) return CMC_VariableFactory::pooledText(text->getValue());
    int start = 0;
    // An index that is given but unreadable ends in null, which differs from the empty text
    // returned for an index out of range.
    if (!readInteger(parameters, 0, &start)) return nullptr;
    if (count == 1) {
        // One character; an index outside the text reads as the empty text.
        if (start < 0 || start >= size) return CMC_VariableFactory::pooledText(CXString());
        // With "ABC", index 1 gives "B". Index 3, equal to the length, has already been answered
        // with the empty text.
        return CMC_VariableFactory::pooledText(textOf(std::string_view(value).substr(static_cast<std::size_t>(start), 1)));
    }
    int n = 0;
    if (!readInteger(parameters, 1, &n)) return nullptr;
    // n characters from start, -1 for all up to the end; a part that reaches outside the text reads as empty.
    if (start < 0 || start > size) return CMC_VariableFactory::pooledText(CXString());
    // Only -1 means the rest of the text; other negative counts fall to the next test and read as
    // empty. A start equal to the length leaves an empty rest.
    if (n == -1) return CMC_VariableFactory::pooledText(textOf(std::string_view(value).substr(static_cast<std::size_t>(start))));
    // The part is not shortened to fit: with "ABCDEF", start 2 and count 3 give "CDE", but start 4
    // and count 3 reach 7, past the length 6, and give the empty text.
    if (n < 0 || start + int64_t{n} > size) return CMC_VariableFactory::pooledText(CXString());
    return CMC_VariableFactory::pooledText(
        textOf(std::string_view(value).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(n))));
}

CMC_Variable* CMC_Variable_Runner::upper(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    // Changes the text in place and returns nothing; targets of other types are ignored.
    if (CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING)) text->upper();
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::lower(CMC_Object* target, CMC_ObjectsContainer*, CXVector*) {
    if (CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING)) text->lower();
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::find(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    CXString needle;
    if (text == nullptr || !readText(parameters, 0, &needle)) return nullptr;
    int start = 0;
    // The start is optional, but once a second argument is given it must be readable. Without it
    // the search begins at 0.
    if (parameterCount(parameters) >= 2 && !readInteger(parameters, 1, &start)) return nullptr;
    const std::string value = text->getValue().str();
    // A start outside the text finds nothing; an empty needle is found at the start.
    if (start < 0 || start > static_cast<int64_t>(value.size())) return CMC_VariableFactory::pooledInteger(-1);
    // The position is counted from the beginning of the text and not from start: "C" in "ABCABC"
    // searched from 3 is found at 5.
    const std::size_t at = value.find(needle.view(), static_cast<std::size_t>(start));
    return CMC_VariableFactory::pooledInteger(at == std::string::npos ? -1 : static_cast<int>(at));
}

CMC_Variable* CMC_Variable_Runner::cut(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    int start = 0;
    int count = 0;
    // CUT keeps the chosen part and drops the rest, the opposite of SUB on a STRING. With
    // "ABCDEF", start 1 and count 3 the target becomes "BCD".
    if (text == nullptr || !readInteger(parameters, 0, &start) || !readInteger(parameters, 1, &count)) return nullptr;
    const std::string value = text->getValue().str();
    const auto size = static_cast<int64_t>(value.size());
    // A start outside the text leaves it unchanged, while a start equal to the length is allowed
    // and empties it.
    if (start < 0 || start > size) return nullptr;
    int64_t end = int64_t{start} + count;
    // A count of 0 or less means up to the end, and one that is too large is shortened. For
    // "ABCDEF" start 4 with count 0 or 9 both leave "EF".
    if (count <= 0 || end > size) end = size;
    text->setValue(textOf(std::string_view(value).substr(static_cast<std::size_t>(start),
                                                         static_cast<std::size_t>(end - start))));
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::replaceAt(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    int at = 0;
    CXString insert;
    if (text == nullptr || !readInteger(parameters, 0, &at) || !readText(parameters, 1, &insert)) return nullptr;
    const std::string value = text->getValue().str();
    const auto size = static_cast<int64_t>(value.size());
    // The position may equal the length, which appends. The limit is tested on the end of the
    // written part, before any text is built.
    if (at < 0 || at > size || at + int64_t{insert.GetLength()} > MAX_TEXT) return nullptr;
    // The inserted text overwrites from the position and extends the text where it runs past the end.
    std::string result = value.substr(0, static_cast<std::size_t>(at));
    result += insert.view();
    const int64_t after = at + int64_t{insert.GetLength()};
    // Only the tail that was not overwritten is added back. In "ABCDEF", "xy" at 2 gives "ABxyEF";
    // "xyz" at 5 ends at 8, past the length 6, so there is no tail and the text grows to
    // "ABCDExyz".
    if (after <= size) result += std::string_view(value).substr(static_cast<std::size_t>(after));
    text->setValue(textOf(result));
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::insertAt(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    int at = 0;
    CXString insert;
    if (text == nullptr || !readInteger(parameters, 0, &at) || !readText(parameters, 1, &insert)) return nullptr;
    int repeats = 1;
    // The repeat count is optional and defaults to one insertion, but a third argument that cannot
    // be read cancels the call.
    if (parameterCount(parameters) >= 3 && !readInteger(parameters, 2, &repeats)) return nullptr;
    // Caps the number of assignments one call can cause. Zero or a negative count makes the loop
    // run not at all.
    if (repeats > MAX_REPEAT) repeats = MAX_REPEAT;
    // Each repetition is its own assignment of the text as it stands then (a change behaviour may have
    // changed it); one that would leave the text or the size limit ends the repetitions.
    for (int k = 0; k < repeats; ++k) {
        const std::string value = text->getValue().str();
        const auto size = static_cast<int64_t>(value.size());
        // Tested in each round because both the length and the text may have changed. Breaking off
        // keeps the insertions already made.
        if (at < 0 || at > size || size + insert.GetLength() > MAX_TEXT) break;
        std::string result = value.substr(0, static_cast<std::size_t>(at));
        result += insert.view();
        result += std::string_view(value).substr(static_cast<std::size_t>(at));
        // The position stays the same in each round: "xy" inserted twice at 1 in "AD" gives "AxyD"
        // and then "AxyxyD".
        text->setValue(textOf(result));
    }
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::replace(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    CXString from;
    CXString to;
    // The target and both texts are checked first; an empty replacement is valid and deletes the
    // occurrences.
    if (text == nullptr || !readText(parameters, 0, &from) || !readText(parameters, 1, &to)) return nullptr;
    const std::string value = text->getValue().str();
    std::string result;
    if (from.IsString()) {
        // Every occurrence from the left, without overlap; the size is known before anything is built.
        int64_t occurrences = 0;
        // The search continues behind each match, so "AA" in "AAA" counts once. The loop that
        // builds the text must step the same way, or the size computed here would be wrong.
        for (std::size_t at = value.find(from.view()); at != std::string::npos;
             at = value.find(from.view(), at + from.view().size())) {
            ++occurrences;
        }
        const int64_t size =
            static_cast<int64_t>(value.size()) + occurrences * (int64_t{to.GetLength()} - from.GetLength());
        // An oversized result is refused as a whole, not cut off: the target keeps its text. For
        // "aXbX" with "X" replaced by "YY" the size is 4 + 2 * 1 = 6.
        if (size > MAX_TEXT) return nullptr;
        result.reserve(static_cast<std::size_t>(size));
        std::size_t rest = 0;
        for (std::size_t at = value.find(from.view()); at != std::string::npos;
             at = value.find(from.view(), rest)) {
            // rest marks the first byte of the old text not yet copied. Each round copies the
            // stretch before the match, then the replacement, and moves rest behind the match.
            result.append(value, rest, at - rest);
            result += to.view();
            rest = at + from.view().size();
        }
        // Copies what follows the last match, or the whole text when there was no match.
        result.append(value, rest, std::string::npos);
    } else {
        // An empty needle replaces nothing.
        result = value;
    }
    // The assignment also takes place when nothing was replaced, so setting the same text still
    // goes through setValue.
    text->setValue(textOf(result));
    return nullptr;
}

CMC_Variable* CMC_Variable_Runner::isUpperLetter(CMC_Object* target, CMC_ObjectsContainer*, CXVector* parameters) {
    // The result is taken first; it stays false unless a STRING holds an upper-case letter at the index.
    CMC_Bool* result = CMC_VariableFactory::allocBool();
    // The pool gives null until it has been built.
    if (result == nullptr) return nullptr;
    bool upper = false;
    int at = 0;
    CMC_String* text = targetAs<CMC_String>(target, CMC_ObjectTypes::STRING);
    // A target that is not a STRING or an index that cannot be read is answered with false, not
    // with null.
    if (text != nullptr && readInteger(parameters, 0, &at)) {
        const CXString value = text->getValue();
        // The index is tested before the character is fetched. The cast to unsigned char matters
        // for the Polish capitals, whose codes lie above 127.
        upper = at >= 0 && at < value.GetLength() && isUpperLetterByte(static_cast<unsigned char>(value.GetAt(at)));
    }
    // Must be assigned even when false, because a pooled BOOL still carries the value of its last
    // use.
    result->setValue(upper);
    return result;
}

// --- The file copy ------------------------------------------------------------------------------

CMC_Variable* CMC_Variable_Runner::copyFile(CMC_Object*, CMC_ObjectsContainer* container, CXVector* parameters) {
    bool copied = false;
    CXString source;
    CXString destination;
    // The target plays no part in this method; only the two name arguments count. If either is
    // missing, no path is resolved and the answer is false.
    if (readText(parameters, 0, &source) && readText(parameters, 1, &destination)) {
        // Without a container there is no window, and null is passed on to the path resolution.
        CWindow* window = container != nullptr ? container->getWindow() : nullptr;
        // These receive the resolved paths. The copy uses them and not the names from the script,
        // and it runs only after both resolutions have succeeded.
        CXString from;
        CXString to;
        // Both names must stay inside the game's folders, the copy off the engine's own files; a refused
        // name is a failed copy.
        copied = CPath::resolveGameFileNameEx(window, source, &from) &&
                 CPath::resolveGameWriteNameEx(window, destination, &to) &&
                 platform::FileSystem::copyFile(from.view(), to.view());
    }
    // Success and failure both come back as a BOOL, so a script can test the answer without first
    // checking for a missing result once the pools are built.
    return CMC_VariableFactory::pooledBool(copied);
}
