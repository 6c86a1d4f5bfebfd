#include "script/CMC_InlineComparison.h"

#include "script/CMC_Behaviour.h"
#include "script/CMC_Condition.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Variable.h"

#include <array>

namespace {

// The most forms kept; past it the cache starts again.
constexpr std::size_t kCacheBound = 512;

// A private copy of the literal value of the text, in no pool; null when no value could be made.
CMC_Variable* privateLiteral(const CXString& text) {
    CMC_Variable* pooled = CMC_Variable::resolve(text);
    if (pooled == nullptr) return nullptr;
    CXObject* copy = static_cast<CXObject*>(pooled)->clone();
    CMC_Object::flush(pooled, false);
    CMC_Variable* value = copy != nullptr ? static_cast<CMC_Object*>(copy)->asVariable() : nullptr;
    if (value == nullptr) delete copy;
    return value;
}

} // namespace

std::unordered_map<std::string, std::unique_ptr<CMC_InlineComparison>, CMC_InlineComparison::Hash, std::equal_to<>>
    CMC_InlineComparison::s_cache;
std::string CMC_InlineComparison::s_key;
std::array<CMC_InlineComparison::Recent, 64> CMC_InlineComparison::s_recent;
int CMC_InlineComparison::s_evaluating = 0;

CMC_InlineComparison::~CMC_InlineComparison() {
    delete m_left.literal;
    delete m_right.literal;
}

void CMC_InlineComparison::clearCache() {
    if (s_evaluating != 0) return;
    for (Recent& recent : s_recent) recent.form = nullptr;
    s_cache.clear();
}

void CMC_InlineComparison::makeKey(std::string_view first, std::string_view second, int code) {
    s_key.assign(std::to_string(first.size()));
    s_key.push_back(static_cast<char>('0' + code));
    s_key.append(first);
    s_key.append(second);
}

bool CMC_InlineComparison::valid(CMC_ObjectsContainer* container, const CXString& text) {
    const std::string_view whole = text.view();
    const std::size_t length = whole.size();
    Recent& recent = s_recent[(length * 31 + (length > 0 ? static_cast<unsigned char>(whole[0]) * 7u +
                                                             static_cast<unsigned char>(whole[length - 1])
                                                       : 0u)) % s_recent.size()];
    if (recent.form != nullptr && recent.text == whole) return recent.form->evaluate(container);
    int code = CMC_Condition::EQUAL;
    int start = -1;  // where the operator begins
    int end = -1;    // where the second operand begins
    int p = text.Find('\'');
    if (p >= 0) {
        // A mark directly before the apostrophe joins it into a two-character operator.
        char before = p > 0 ? text.GetAt(p - 1) : '\0';
        code = before == '!'   ? CMC_Condition::NOTEQUAL
               : before == '<' ? CMC_Condition::LESSEQUAL
               : before == '>' ? CMC_Condition::GREATEREQUAL
                               : CMC_Condition::EQUAL;
        start = code == CMC_Condition::EQUAL ? p : p - 1;
        end = p + 1;
    } else {
        const std::array<std::pair<char, int>, 3> signs = {
            {{'<', CMC_Condition::LESS}, {'>', CMC_Condition::GREATER}, {'?', CMC_Condition::INSTANCEOF}}};
        for (const auto& [sign, signCode] : signs) {
            p = text.Find(sign);
            if (p < 0) continue;
            code = signCode;
            start = p;
            end = p + 1;
            break;
        }
    }
    // Without any operator the whole text is the second operand and the first is empty.
    const std::string_view first = start > 0 ? whole.substr(0, static_cast<std::size_t>(start)) : std::string_view();
    const std::string_view second = end >= 0 ? whole.substr(static_cast<std::size_t>(end)) : whole;
    makeKey(first, second, code);
    auto found = s_cache.find(std::string_view(s_key));
    CMC_InlineComparison* form = found != s_cache.end() ? found->second.get() : formOf(CXString(first), CXString(second), code);
    if (form == nullptr) return valid(container, CXString(first), CXString(second), code);
    recent.text.assign(whole);
    recent.form = form;
    return form->evaluate(container);
}

bool CMC_InlineComparison::valid(CMC_ObjectsContainer* container, const CXString& first, const CXString& second,
                                 int code) {
    CMC_InlineComparison* form = formOf(first, second, code);
    if (form != nullptr) return form->evaluate(container);
    // Not cached (a literal could not be read yet): every operand is evaluated from its text.
    CMC_InlineComparison general;
    general.m_left.text = first;
    general.m_right.text = second;
    general.m_first = first;
    general.m_second = second;
    general.m_code = code;
    return general.evaluate(container);
}

CMC_InlineComparison* CMC_InlineComparison::formOf(const CXString& first, const CXString& second, int code) {
    makeKey(first.view(), second.view(), code);
    auto found = s_cache.find(std::string_view(s_key));
    if (found != s_cache.end()) return found->second.get();
    std::unique_ptr<CMC_InlineComparison> form(new CMC_InlineComparison());
    form->m_first = first;
    form->m_second = second;
    form->m_code = code;
    if (!read(first, &form->m_left) || !read(second, &form->m_right)) return nullptr;
    if (s_cache.size() >= kCacheBound) clearCache();
    CMC_InlineComparison* made = form.get();
    s_cache.emplace(s_key, std::move(form));
    return made;
}

bool CMC_InlineComparison::read(const CXString& text, Operand* operand) {
    // The reading of an operand text at evaluation (CMC_Behaviour::resolveParameter), decided once.
    operand->text = text;
    CXString t = text;
    int caret = t.Find('^');
    t.AllTrim();
    char first = t.GetAt(0);
    if (first == '[' || t.startsWith(CXString("CONV")) || (caret >= 0 && first != '"')) {
        operand->kind = Kind::GENERAL;
        return true;
    }
    if (first == '-' || (first >= '0' && first <= '9')) {
        operand->kind = Kind::LITERAL;
    } else if (t.Find('|') >= 0) {
        operand->kind = Kind::GENERAL;  // a STRUCTURE field, looked up at every evaluation
        return true;
    } else {
        operand->kind = Kind::NAME;
        operand->name = t;
    }
    operand->literal = privateLiteral(t);
    return operand->literal != nullptr;
}

CMC_Variable* CMC_InlineComparison::valueOf(CMC_ObjectsContainer* container, Operand& operand) {
    switch (operand.kind) {
    case Kind::LITERAL:
        return operand.literal;
    case Kind::NAME: {
        // Looked up again only in another container or once any container's names have changed.
        const unsigned long long generation = CMC_ObjectsContainer::namesGeneration();
        if (operand.scope != container || operand.generation != generation || (operand.hit && !operand.found)) {
            CMC_Object* found = container != nullptr ? container->getObject(operand.name) : nullptr;
            if (found != nullptr && !CMC_ObjectTypes::isBasicValue(found->getType())) found = nullptr;
            operand.found.reset(found);
            operand.hit = found != nullptr;
            operand.scope = container;
            operand.generation = generation;
        }
        CMC_Object* value = operand.found.get();
        return value != nullptr ? value->asVariable() : operand.literal;
    }
    default:
        return CMC_Behaviour::resolveParameter(container, nullptr, operand.text, nullptr).value();
    }
}

bool CMC_InlineComparison::evaluate(CMC_ObjectsContainer* container) {
    // A form stays while an evaluation that reached it runs (operands may evaluate comparisons in turn).
    ++s_evaluating;
    CMC_Variable* left = valueOf(container, m_left);
    CMC_Variable* right = valueOf(container, m_right);
    bool result = false;
    if (m_code == CMC_Condition::INSTANCEOF) {
        // The first text names an object; the second is the type text it must have.
        CMC_Object* object = container != nullptr ? container->getObject(m_first) : nullptr;
        result = object != nullptr && CMC_Object::typeToString(object->getType()).equals(m_second);
    } else {
        result = left != nullptr && right != nullptr && CMC_Condition::compareValues(left, right, m_code);
    }
    // Private literals are in no pool: flushing them does nothing.
    CMC_Object::flush(left, false);
    CMC_Object::flush(right, false);
    --s_evaluating;
    return result;
}
