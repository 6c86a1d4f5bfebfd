/*
 * Calculates a chain of script statements joined by arithmetic operators. The operand texts and
 * operator codes come from a definition element, from an inline text or from an archive; init
 * turns the texts into runnable statements scoped by a private behaviour, and calculate runs them
 * and combines their values. The texts are views into one shared string, which has to live as long
 * as they do. The methods that read the value calculate it afresh, so nothing is cached between
 * them.
 */
#include "script/CMC_Expression.h"

#include "core/CXArchive.h"
#include "script/CMC_SceneBinary.h"

#include "core/CDepthBudget.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"

#include <array>
#include <utility>

namespace {

// Signs and keywords in the order they are tried, each with its code.
constexpr std::array<std::pair<const char*, int>, 10> kOperators = {{{"+", CMC_Variable::ADD},
                                                                     {"ADD", CMC_Variable::ADD},
                                                                     {"-", CMC_Variable::SUB},
                                                                     {"SUB", CMC_Variable::SUB},
                                                                     {"*", CMC_Variable::MUL},
                                                                     {"MUL", CMC_Variable::MUL},
                                                                     {"@", CMC_Variable::DIV},
                                                                     {"DIV", CMC_Variable::DIV},
                                                                     {"%", CMC_Variable::MOD},
                                                                     {"MOD", CMC_Variable::MOD}}};

// Whether the character is one of the signs that separate inline operands.
bool isSign(char c) { return c == '+' || c == '-' || c == '*' || c == '@' || c == '%'; }

} // namespace

// The operands are not built here: until init has run, runOperand finds none and calculate gives
// null. Without an element both texts are empty.
CMC_Expression::CMC_Expression(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Variable(container, element, kType), m_result(nullptr), m_resultPooled(false), m_still(true),
      m_parsed(false) {
    CXString operatorText;
    CXString first;
    CXString second;
    if (element != nullptr) {
        first = element->getPropertyValue(CXString("OPERAND1"));
        second = element->getPropertyValue(CXString("OPERAND2"));
        operatorText = element->getPropertyValue(CXString("OPERATOR"));
    }
    // Both operand texts in one text of the expression's own.
    auto source = std::make_shared<std::string>(first.c_str(), static_cast<std::size_t>(first.GetLength()));
    // No separator is needed, because the views are cut by length: "AB" and "CDE" become "ABCDE",
    // with the first view covering 2 characters and the second the remaining 3.
    source->append(second.c_str(), static_cast<std::size_t>(second.GetLength()));
    m_source = source;
    std::string_view both(*m_source);
    m_texts = {both.substr(0, static_cast<std::size_t>(first.GetLength())),
               both.substr(static_cast<std::size_t>(first.GetLength()))};
    m_codes = {resolveOp(operatorText)};
    m_holder = std::make_unique<CMC_Behaviour>(container, CXString("temp"), CXString());
}

// The text is copied into m_source before parsing, so the views never point into the caller's
// string.
CMC_Expression::CMC_Expression(CMC_ObjectsContainer* container, const CXString& text)
    : CMC_Variable(CXString("temp"), kType),
      m_source(std::make_shared<const std::string>(text.c_str(), static_cast<std::size_t>(text.GetLength()))),
      m_result(nullptr), m_resultPooled(false), m_still(false), m_parsed(false) {
    parseInline(container, *m_source);
}

// The text must be a view into source: the expression keeps only source alive, and its operand
// views point at the same characters without a copy.
CMC_Expression::CMC_Expression(CMC_ObjectsContainer* container, std::shared_ptr<const std::string> source,
                               std::string_view text)
    : CMC_Variable(CXString("temp"), kType), m_source(std::move(source)), m_result(nullptr), m_resultPooled(false),
      m_still(false), m_parsed(false) {
    parseInline(container, text);
}

// The order matters: init builds one statement for each text tokenize found and hands each the
// holder, so both must be there first.
void CMC_Expression::parseInline(CMC_ObjectsContainer* container, std::string_view text) {
    tokenize(text);
    setScene(container);
    m_holder = std::make_unique<CMC_Behaviour>(container, CXString("temp"), CXString());
    init();
}

CMC_Expression::~CMC_Expression() {
    // The statements go before the behaviour that scopes them. The last result is not touched: a pool
    // member goes back with the pools at the end of the frame anyway.
    m_operands.clear();
    m_holder.reset();
}

// The m_parsed flag keeps a second call from appending the operands again; serializeValue clears
// it so that the next call builds the loaded ones. Operand i belongs to text i.
void CMC_Expression::init() {
    CMC_Object::init();
    if (m_parsed) return;
    m_parsed = true;
    m_operands.reserve(m_texts.size());
    for (std::string_view text : m_texts)
        m_operands.push_back(std::make_unique<CMC_Behaviour_Entry>(m_holder.get(), m_source, text));
}

// Operands and operators count alike: "A+B*C" has 3 texts and 2 codes, so 5 items.
int CMC_Expression::getItemCount() const { return static_cast<int>(m_texts.size() + m_codes.size()); }

CMC_Variable* CMC_Expression::getResult() { return static_cast<CMC_Variable*>(m_result.get()); }

// The previous pooled result is handed back first, so a pointer got from an earlier calculation
// must not be used after a new one begins.
CMC_Variable* CMC_Expression::calculate() {
    if (m_resultPooled) CMC_Object::flush(getResult(), false);
    m_result.reset();
    m_resultPooled = false;
    // A calculation nests on the stack (operands that call, expressions that name expressions): one level
    // of the depth budget; one the stack has no room for has no result.
    CDepthBudget::Level level("expression");
    if (!level) return nullptr;
    CMC_Variable* value = evaluate();
    // A nested calculation of this same expression may have left a result of its own meanwhile.
    if (m_resultPooled && getResult() != value) CMC_Object::flush(getResult(), false);
    m_result.reset(value);
    // An id of 0 or more is taken as the mark of a pool member; other results, such as a variable
    // found by name, are not flushed by the next calculation.
    m_resultPooled = value != nullptr && value->getId() >= 0;
    return value;
}

// Steps run strictly from left to right without precedence: operands 2, 3 and 4 in "2+3*4" give
// (2+3)*4 = 20. If the first operand has no value the result stays null, yet the remaining
// operands still run, with whatever effects they have.
CMC_Variable* CMC_Expression::evaluate() {
    CMC_Variable* result = runOperand(0);
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        CMC_Variable* right = runOperand(i + 1);
        int code = m_codes[i];
        // Without a left or right value, or with an unknown operator, the step is left out.
        if (result == nullptr || right == nullptr || code < ADD || code > MOD) {
            // The left value is carried on to the next step: if the middle operand of "2+X*4"
            // yields nothing, the result is 2*4 = 8.
            CMC_Object::flush(right, false);
            continue;
        }
        // Both inputs are needed until the new value exists, so they are flushed only afterwards.
        CMC_Variable* next = result->calculate(right, code);
        CMC_Object::flush(result, false);
        CMC_Object::flush(right, false);
        result = next;
    }
    return result;
}

CMC_Variable* CMC_Expression::runOperand(std::size_t index) {
    if (index >= m_operands.size() || m_operands[index] == nullptr) return nullptr;
    CMC_Result value = m_operands[index]->run(this, nullptr);
    // An operand that yields this very expression counts as having no value; otherwise the
    // expression would become its own result, and toString or convert would call itself again.
    if (value.object() == this) return nullptr;
    // A statement may yield any script object; only values take part in the arithmetic.
    return value.value();
}

// Each call runs all operands again, so two reads of the value repeat any effects the statements
// have and may give different answers.
CMC_Variable* CMC_Expression::current() { return calculate(); }

// The copy is of the calculated value, not of the expression with its operands.
CXObject* CMC_Expression::clone() {
    CMC_Variable* result = current();
    return result != nullptr ? result->clone() : nullptr;
}

CXString CMC_Expression::toString() {
    CMC_Variable* result = current();
    return result != nullptr ? result->toString() : CXString();
}

bool CMC_Expression::equals(CMC_Variable* other) {
    CMC_Variable* result = current();
    if (result == nullptr || other == nullptr) return false;
    // A nested expression as the result converts for itself.
    if (result->getType() == kType) return result->equals(other);
    // The result's type decides: a STRING compared with an INTEGER result is converted to INTEGER
    // first.
    CMC_Variable* compared = other->getType() != result->getType() ? other->convert(result->getType()) : other;
    if (compared == nullptr) return false;
    bool equal = result->equals(compared);
    CMC_Object::flush(compared, true);
    return equal;
}

// Converts like equals; -1 also stands for a missing result, a null argument or a failed
// conversion.
int CMC_Expression::compare(CMC_Variable* other) {
    CMC_Variable* result = current();
    if (result == nullptr || other == nullptr) return -1;
    if (result->getType() == kType) return result->compare(other);
    CMC_Variable* compared = other->getType() != result->getType() ? other->convert(result->getType()) : other;
    if (compared == nullptr) return -1;
    int order = result->compare(compared);
    CMC_Object::flush(compared, true);
    return order;
}

CMC_Variable* CMC_Expression::convert(int type) {
    CMC_Variable* result = current();
    return result != nullptr ? result->convert(type) : nullptr;
}

// The expression's value is the left operand, which matters for SUB, DIV and MOD: a value of 10
// with SUB and 4 gives 6.
CMC_Variable* CMC_Expression::calculate(CMC_Variable* other, int op) {
    CMC_Variable* result = current();
    if (result == nullptr) {
        CMC_Object::flush(other, false);
        return nullptr;
    }
    return result->calculate(other, op);
}

// The value comes from the operands alone, so this method and the empty ones down to fromString
// have nothing to change, store or restore.
void CMC_Expression::set(CMC_Variable* source) {}

void CMC_Expression::clear() {}

void CMC_Expression::swap(CMC_Variable* first, CMC_Variable* second) {}

void CMC_Expression::inc() {}

void CMC_Expression::dec() {}

void CMC_Expression::setDefault(CMC_Variable* source) {}

void CMC_Expression::resetINI() {}

int CMC_Expression::getBufferLen() { return 0; }

int CMC_Expression::netstore(uint8_t* buffer, int capacity) { return 0; }

bool CMC_Expression::netrestore(const uint8_t* buffer, int length) { return false; }

void CMC_Expression::store(CXArchive* archive) {}

void CMC_Expression::restore(CXArchive* archive) {}

void CMC_Expression::fromString(const CXString& text) {}

// The stored form is the number of texts, the texts, the number of codes, then the codes. Loading
// collects everything in locals and replaces the members only once all of it has been read, so a
// failed archive leaves the expression as it was.
void CMC_Expression::serializeValue(CXArchive* archive) {
    if (archive == nullptr) return;
    if (archive->isStoring()) {
        *archive << static_cast<int>(m_texts.size());
        // A view has no terminator at its end, so it is copied into a string of its own before
        // c_str is used.
        for (std::string_view text : m_texts) *archive << CXString(std::string(text).c_str());
        *archive << static_cast<int>(m_codes.size());
        for (int code : m_codes) *archive << code;
        return;
    }
    int count = 0;
    *archive >> &count;
    // Every operand text takes at least its length.
    if (archive->failed() || count < 0 || !CMC_SceneBinary::hasBytes(archive, 4LL * count)) {
        archive->markFailed();
        return;
    }
    std::vector<CXString> texts;
    auto source = std::make_shared<std::string>();
    for (int i = 0; i < count && !archive->failed(); ++i) {
        CXString text;
        *archive >> &text;
        source->append(text.c_str(), static_cast<std::size_t>(text.GetLength()));
        texts.push_back(text);
    }
    int codeCount = 0;
    *archive >> &codeCount;
    // Each code takes 4 bytes, so a count of 1000 needs 4000 bytes left; 4LL keeps the product
    // from overflowing an int.
    if (archive->failed() || codeCount < 0 || !CMC_SceneBinary::hasBytes(archive, 4LL * codeCount)) {
        archive->markFailed();
        return;
    }
    std::vector<int> codes;
    for (int i = 0; i < codeCount && !archive->failed(); ++i) {
        int code = 0;
        *archive >> &code;
        codes.push_back(code);
    }
    if (archive->failed()) return;
    m_source = source;
    m_texts.clear();
    // The views are cut only now that the string is complete, since appending can move its
    // characters. Texts "A" and "BC" give "ABC", cut at 0 for 1 character and at 1 for 2.
    std::string_view all(*m_source);
    std::size_t at = 0;
    for (const CXString& text : texts) {
        const auto length = static_cast<std::size_t>(text.GetLength());
        m_texts.push_back(all.substr(at, length));
        at += length;
    }
    m_codes = std::move(codes);
    // The old statements belong to the replaced texts; init has to run again before the expression
    // has a value.
    m_operands.clear();
    m_parsed = false;
    m_still = true;
}

// The whole text must match a row, so a sign with a blank beside it gives 0.
int CMC_Expression::resolveOp(const CXString& text) {
    for (const auto& [sign, code] : kOperators) {
        if (text.equals(CXString(sign))) return code;
    }
    return 0;
}

void CMC_Expression::registerType() {
    CMC_ObjectsContainer::registerCreator(CXString("EXPRESSION"),
                                          [](CMC_ObjectsContainer* owner, CMElement* element) -> CMC_Object* {
                                              return new CMC_Expression(owner, element);
                                          });
}

// Operands and signs alternate, starting with an operand. "A+[B*C]-D" gives the texts A, [B*C] and
// D with ADD and SUB, as the "*" stands inside an open bracket. A leading sign follows an empty
// operand: "-5" becomes an empty text, SUB and 5.
void CMC_Expression::tokenize(std::string_view text) {
    const int n = static_cast<int>(text.size());
    int pos = 0;
    bool operandDue = true;
    while (pos < n) {
        if (operandDue) {
            // An operand ends at the first sign where it holds as many "]" as "["; brackets that never
            // balance take the operand to the end of the text.
            int opens = 0;
            int closes = 0;
            int q = pos;
            for (; q < n; ++q) {
                char c = text[static_cast<std::size_t>(q)];
                if (c == '[') ++opens;
                else if (c == ']') ++closes;
                else if (isSign(c) && opens == closes) break;
            }
            m_texts.push_back(text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(q - pos)));
            pos = q;
        } else {
            // The operand scan stops before the end only at a sign, so this character always has a
            // code.
            m_codes.push_back(resolveOp(CXString(text.substr(static_cast<std::size_t>(pos), 1))));
            pos += 1;
        }
        operandDue = !operandDue;
    }
    // A trailing operator has no operand to act on: it is dropped.
    if (!m_codes.empty() && m_codes.size() >= m_texts.size()) m_codes.pop_back();
}
