/*
 * Compares the values of two operand statements and fires the event for the outcome. Construction
 * or serialize supplies the texts, init builds the statements from them, valid runs and compares
 * them, and done drops them. init must come before valid, because without statements the operands
 * have no value and the result is false. The static valid overloads need no condition object: they
 * hand their texts to CMC_InlineComparison, signs being translated into operator codes first.
 */
#include "script/CMC_Condition.h"

#include "core/CDepthBudget.h"
#include "core/CXArchive.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_InlineComparison.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Variable.h"
#include "script/CMElement.h"

#include <array>

namespace {

// The operator keywords in the order they are tried; the first equal one decides.
constexpr std::array<const char*, 7> kKeywords = {"EQUAL",   "NOTEQUAL", "LESS",      "LESSEQUAL",
                                                  "GREATER", "GREATEREQUAL", "INSTANCEOF"};

// Runs an operand statement (none before init) without an object or arguments; control codes and
// objects that are no values count as no value.
CMC_Variable* runOperand(CMC_Behaviour_Entry* operand) {
    return operand != nullptr ? operand->run(nullptr, nullptr).value() : nullptr;
}

} // namespace

// Both values must be non-null. The left one's own equals or compare decides, and only the sign of
// compare matters: a 0 makes LESSEQUAL and GREATEREQUAL true, LESS and GREATER false. A code
// without a case gives false.
bool CMC_Condition::compareValues(CMC_Variable* left, CMC_Variable* right, int code) {
    switch (code) {
    case CMC_Condition::EQUAL: return left->equals(right);
    case CMC_Condition::NOTEQUAL: return !left->equals(right);
    case CMC_Condition::LESS: return left->compare(right) < 0;
    case CMC_Condition::LESSEQUAL: return left->compare(right) <= 0;
    case CMC_Condition::GREATER: return left->compare(right) > 0;
    case CMC_Condition::GREATEREQUAL: return left->compare(right) >= 0;
    default: return false;
    }
}

CMC_Condition::CMC_Condition(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_BasicCondition(container, element, kType), m_operator(EQUAL) {
    if (element != nullptr) {
        m_operatorText = element->getPropertyValue(CXString("OPERATOR"));
        m_operand1 = element->getPropertyValue(CXString("OPERAND1"));
        m_operand2 = element->getPropertyValue(CXString("OPERAND2"));
    }
    // m_operator starts as EQUAL, so this changes it only for a known keyword.
    resolveCondition();
    m_holder = std::make_unique<CMC_Behaviour>(container, CXString("temp"), CXString());
}

CMC_Condition::CMC_Condition(CMC_ObjectsContainer* container) : CMC_BasicCondition(container, kType), m_operator(EQUAL) {
    m_holder = std::make_unique<CMC_Behaviour>(container, CXString("temp"), CXString());
}

CMC_Condition::~CMC_Condition() {
    // The statements go before the behaviour that scopes them.
    m_left.reset();
    m_right.reset();
    m_holder.reset();
}

// The statements are built here and not in the constructor, because the binary form gets its
// operand texts later, from serialize. A repeated init replaces them, and after done, which drops
// the holder, it makes a new holder first.
void CMC_Condition::init() {
    CMC_Object::init();
    if (m_holder == nullptr) m_holder = std::make_unique<CMC_Behaviour>(getScene(), CXString("temp"), CXString());
    m_left.reset();
    m_right.reset();
    m_left = std::make_unique<CMC_Behaviour_Entry>(m_holder.get(), m_operand1);
    m_right = std::make_unique<CMC_Behaviour_Entry>(m_holder.get(), m_operand2);
}

bool CMC_Condition::done(bool flag) {
    m_left.reset();
    m_right.reset();
    m_holder.reset();
    return CMC_Object::done(flag);
}

void CMC_Condition::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_BasicCondition::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_operand1 << m_operand2 << m_operatorText;
    } else {
        *archive >> &m_operand1 >> &m_operand2 >> &m_operatorText;
        // Only the operator text is stored, so the code is worked out again. The operand
        // statements are left alone until the next init.
        resolveCondition();
    }
}

bool CMC_Condition::valid(bool fire) {
    bool runEvents = true;
    bool result = false;
    {
        // An evaluation nests on the stack (an operand that checks this or another condition again): one
        // the depth budget has no room for is false and runs no event.
        CDepthBudget::Level level("condition");
        if (!level) return false;
        result = evaluate(&runEvents);
    }
    // The depth level has ended with the block, so the event's scripts don't run inside it.
    // runEvents is false only after a failed conversion.
    if (fire && runEvents) fireResult(result);
    return result;
}

bool CMC_Condition::evaluate(bool* runEvents) {
    // Both operands run, left first, even when the left one gives no value, so the side effects of
    // both take place.
    CMC_Variable* left = runOperand(m_left.get());
    CMC_Variable* right = runOperand(m_right.get());
    // other is the value actually compared: right itself, or the converted value that replaces it
    // below.
    CMC_Variable* other = right;
    bool result = false;
    // A missing value skips the comparison but leaves runEvents true: the result is false and its
    // event may still fire, unlike after a failed conversion.
    if (left != nullptr && right != nullptr) {
        // An expression converts inside its own comparison; other values are converted here.
        bool expression = left->getType() == CMC_ObjectTypes::EXPRESSION || right->getType() == CMC_ObjectTypes::EXPRESSION;
        if (!expression && left->getType() != right->getType()) {
            // The left type decides: with left of type A and right of type B, right is converted
            // to A and left stays as it is.
            other = right->convert(left->getType());
            if (other == nullptr) {
                *runEvents = false;
                // This early return bypasses the flushes at the end, so both operand values are
                // flushed here.
                CMC_Object::flush(left, false);
                CMC_Object::flush(right, false);
                return false;
            }
        }
        result = compareValues(left, other, m_operator);
    }
    CMC_Object::flush(left, false);
    // other is flushed separately only when conversion gave a different object; otherwise it is
    // right, which would be flushed twice.
    if (other != right) CMC_Object::flush(other, false);
    CMC_Object::flush(right, false);
    return result;
}

void CMC_Condition::registerType() {
    CMC_ObjectsContainer::registerCreator(CXString("CONDITION"), [](CMC_ObjectsContainer* owner, CMElement* element) -> CMC_Object* {
        return new CMC_Condition(owner, element);
    });
}

int CMC_Condition::operatorCode(const CXString& keyword) {
    for (std::size_t i = 0; i < kKeywords.size(); ++i) {
        // The code is the table index plus one, so LESSEQUAL at index 3 gives 4 and 0 is left to
        // mean no match. Reordering kKeywords would change what the keywords mean to
        // compareValues.
        if (keyword.equals(CXString(kKeywords[i]))) return static_cast<int>(i) + 1;
    }
    return 0;
}

void CMC_Condition::resolveCondition() {
    int code = operatorCode(m_operatorText);
    // An unknown text keeps the code in force, so after construction it stays EQUAL.
    if (code != 0) m_operator = code;
}

bool CMC_Condition::valid(CMC_ObjectsContainer* container, const CXString& text) {
    // Read once per distinct text.
    return CMC_InlineComparison::valid(container, text);
}

bool CMC_Condition::valid(CMC_ObjectsContainer* container, const CXString& first, const CXString& second,
                          const CXString& sign) {
    const std::array<std::pair<const char*, int>, 8> signs = {{{"_", EQUAL},
                                                               {"!_", NOTEQUAL},
                                                               {"<>", NOTEQUAL},
                                                               {"<", LESS},
                                                               {"<_", LESSEQUAL},
                                                               {">", GREATER},
                                                               {">_", GREATEREQUAL},
                                                               {"?", INSTANCEOF}}};
    // A sign missing from the table is treated as EQUAL. The whole text has to match, so "<" does
    // not catch "<_" and the order of the entries doesn't matter.
    int code = EQUAL;
    for (const auto& [text, signCode] : signs) {
        if (sign.view() == text) {
            code = signCode;
            break;
        }
    }
    return valid(container, first, second, code);
}

bool CMC_Condition::valid(CMC_ObjectsContainer* container, const CXString& first, const CXString& second, int code) {
    return CMC_InlineComparison::valid(container, first, second, code);
}
