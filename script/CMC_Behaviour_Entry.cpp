#include "script/CMC_Behaviour_Entry.h"

#include "core/CDepthBudget.h"
#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Expression.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_StatementHook.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_String.h"
#include "script/CMC_Structure.h"

#include <string>

namespace {

using View = std::string_view;

constexpr int kVectorCapacity = 101;
constexpr float kVectorGrowth = 0.75f;
constexpr int kStatementType = -100;

// Statements built at run time from substituted parameter texts, nested in one another: an argument
// whose text refers to an argument ($1 standing for "X^Y($1,$1)") would otherwise nest for ever, or
// branch and grow without end. Past this depth, or past these many statements or characters (of the
// nested ones) within one outermost evaluation, the parameter gets no value.
constexpr int kMaxSubstitutedDepth = 8;
constexpr int kSubstitutedBudget = 256;
constexpr int kSubstitutedTextBudget = 8192;

bool hasDollar(const CXString& text) { return text.Find('$') >= 0; }
bool hasDollar(View text) { return text.find('$') != View::npos; }

// The index of the first c at or after from, or -1.
int indexOf(View text, char c, int from = 0) {
    if (from < 0 || static_cast<std::size_t>(from) >= text.size()) return -1;
    std::size_t at = text.find(c, static_cast<std::size_t>(from));
    return at == View::npos ? -1 : static_cast<int>(at);
}

// The character at i, or '\0' outside the text.
char charAt(View text, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)] : '\0';
}

// The characters from start up to end (exclusive), clamped to the text.
View cut(View text, int start, int end) {
    const int length = static_cast<int>(text.size());
    start = start < 0 ? 0 : (start > length ? length : start);
    end = end > length ? length : end;
    return end > start ? text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)) : View();
}

// The text without its first `front` and last `back` characters (empty when too short).
View strip(View text, int front, int back) {
    const int end = static_cast<int>(text.size()) - back;
    return end > front ? cut(text, front, end) : View();
}

CXString strip(const CXString& text, int front, int back) {
    int end = text.GetLength() - back;
    return end > front ? CMC_Behaviour_Entry::part(text, front, end) : CXString();
}

// A pooled copy of the literal's value (the literal's own pooled value goes back at once).
CMC_Variable* pooledLiteral(const CXString& text) {
    CMC_Variable* literal = CMC_Variable::resolve(text);
    if (literal == nullptr) return nullptr;
    CMC_Variable* copy = CMC_VariableFactory::copyVariable(literal);
    CMC_Object::flush(literal, false);
    return copy;
}

// A private copy of the literal's value, in no pool (null when no value could be made).
CMC_Variable* privateLiteral(const CXString& text) {
    CMC_Variable* literal = CMC_Variable::resolve(text);
    if (literal == nullptr) return nullptr;
    CXObject* copy = static_cast<CXObject*>(literal)->clone();
    CMC_Object::flush(literal, false);
    auto* value = dynamic_cast<CMC_Variable*>(copy);
    if (value == nullptr) delete copy;
    return value;
}

// The text with $1 ... $9 replaced by the argument texts.
CXString filled(View text, CXArray* args) {
    const int length = static_cast<int>(text.size());
    const int count = args != nullptr ? args->getSize() : 0;
    std::string out;  // grows as needed (no fixed 10240-byte buffer cuts it)
    out.reserve(text.size() + 16);
    for (int i = 0; i < length; ++i) {
        char c = text[static_cast<std::size_t>(i)];
        if (c == '$' && i + 1 < length) {
            int n = text[static_cast<std::size_t>(i) + 1] - '1';
            if (n >= 0 && n < count) {
                if (CXString* arg = args->stringAt(n)) out.append(arg->c_str(), static_cast<std::size_t>(arg->GetLength()));
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return CXString(View(out));
}

} // namespace

CMC_StatementHook* CMC_Behaviour_Entry::debugger = nullptr;
int CMC_Behaviour_Entry::s_tempCounter = 0;
int CMC_Behaviour_Entry::s_substitutedDepth = 0;
int CMC_Behaviour_Entry::s_substitutedBudget = 0;
int CMC_Behaviour_Entry::s_substitutedTextBudget = 0;


CXString CMC_Behaviour_Entry::part(const CXString& text, int start, int end) {
    // A fresh string of its own size (CXString::Mid would give it the whole source's capacity).
    int length = text.GetLength();
    start = start < 0 ? 0 : (start > length ? length : start);
    end = end > length ? length : end;
    return end > start ? CXString(text.c_str() + start, end - start) : CXString();
}

// --- Splitting ----------------------------------------------------------------------------------

CMC_Behaviour_Entry** CMC_Behaviour_Entry::getCodeLines(CMC_Behaviour* owner, const CXString& code) {
    std::vector<CXString> texts;
    std::string current;  // grows with the statement (no fixed 10240-byte buffer cuts it)
    int depth = 0;
    const char* p = code.c_str();
    int length = code.GetLength();
    for (int i = 0; i < length; ++i) {
        char c = p[i];
        if (c == ' ') continue;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        current.push_back(c);
        if (c == ';' && depth == 0) {
            texts.emplace_back(std::string_view(current));
            current.clear();
        }
    }
    // Text after the last top-level ";" is no statement.
    auto** lines = new CMC_Behaviour_Entry*[texts.size() + 1];
    std::size_t n = 0;
    for (const CXString& text : texts) lines[n++] = new CMC_Behaviour_Entry(owner, text);
    lines[n] = nullptr;
    return lines;
}

void CMC_Behaviour_Entry::deleteCodeLines(CMC_Behaviour_Entry** lines) {
    if (lines == nullptr) return;
    for (CMC_Behaviour_Entry** line = lines; *line != nullptr; ++line) delete *line;
    delete[] lines;
}

// --- Parsing ------------------------------------------------------------------------------------

CMC_Behaviour_Entry::CMC_Behaviour_Entry(CMC_Behaviour* owner, const CXString& text)
    : CMC_Object(CXString("code"), kStatementType),
      m_source(std::make_shared<const std::string>(text.c_str(), static_cast<std::size_t>(text.GetLength()))),
      m_text(*m_source), m_owner(owner) {
    build();
}

CMC_Behaviour_Entry::CMC_Behaviour_Entry(CMC_Behaviour* owner, std::shared_ptr<const std::string> source, View text)
    : CMC_Object(CXString("code"), kStatementType), m_source(std::move(source)), m_text(text), m_owner(owner) {
    build();
}

void CMC_Behaviour_Entry::build() {
    setScene(m_owner != nullptr ? m_owner->getScene() : nullptr);
    // Each statement nested in another is one level of text nesting; one past the depth budget stays
    // empty, and the outermost statement with such a part is refused whole: it yields nothing.
    CDepthBudget::Parse level("statement");
    if (level) parse();
    if (level.outermost() && level.refusedWithin()) release();
}

void CMC_Behaviour_Entry::parse() {
    CMC_ObjectsContainer* container = getScene();
    m_lineHasDollar = hasDollar(m_text);
    View s = m_text;
    if (!s.empty() && s.back() == ';') s.remove_suffix(1);
    const int length = static_cast<int>(s.size());
    int open = indexOf(s, '(');
    char c = charAt(s, 0);

    if (c == '@') {
        m_form = GLOBAL;
        int end = open >= 0 ? open : length;
        m_methodName = CXString(strip(cut(s, 0, end), 1, 0));
        m_target.reset(m_owner);
        m_runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::FUNCTIONS);
        if (m_runner == nullptr && m_owner != nullptr) m_runner = m_owner->getRunner();
        if (m_runner != nullptr) m_method = m_runner->resolveMethod(m_methodName);
        parseParameters(parameterText(s, open));
        return;
    }
    if (c == '*') {
        m_form = INDIRECT;
        m_indirect = true;
        int q = indexOf(s, ']');
        q = q < 0 ? 0 : q + 1;
        int caret;
        if (q < open) {
            caret = indexOf(s, '^', q);
            if (caret >= 0) open = indexOf(s, '(', caret);
        } else {
            caret = indexOf(s, '^');
        }
        int end = open >= 0 ? open : length;
        if (caret < 0 || caret > end) caret = end;  // no method: the call resolves nothing
        View objectName = cut(s, 1, caret);
        m_methodName = caret < end ? CXString(cut(s, caret + 1, end)) : CXString();
        if (charAt(objectName, 0) == '[') {
            // An expression of its own; its text is not kept as the object name (it holds the nested text).
            m_indirectSource.reset(new CMC_Expression(container, m_source, strip(objectName, 1, 1)));
            m_ownsIndirectSource = true;
        } else {
            m_objectName = CXString(objectName);
            if (container != nullptr) {
                // A temporary variable may go at the end of a run: it is looked up at every run instead.
                CMC_Object* source = container->getObject(m_objectName);
                if (source != nullptr && !source->isTemporary()) m_indirectSource.reset(source);
            }
        }
        parseParameters(parameterText(s, open));
        return;
    }
    if (s.substr(0, 4) == "THIS") {
        m_form = THIS_CALL;
        m_this = true;
        int end = open >= 0 ? open : length;
        m_methodName = end > 5 ? CXString(cut(s, 5, end)) : CXString();
        parseParameters(parameterText(s, open));
        return;
    }
    if (c == '[') {
        m_form = EXPRESSION;
        View inner = strip(s, 1, 1);
        if (!hasDollar(inner)) {
            m_valueObject.reset(new CMC_Expression(container, m_source, inner));
            m_ownsValueObject = true;
            m_valueText = CXString("XXX");
        } else {
            m_valueText = CXString("[") + CXString(inner) + "]";
            m_valueHasDollar = true;
        }
        return;
    }
    int caret = indexOf(s, '^');
    if (c == '"' || caret < 0) {
        m_form = VALUE;
        m_valueText = CXString(s);
        m_valueHasDollar = hasDollar(m_valueText);
        m_structField = m_valueText.Find('|') >= 0;
        // What the statement yields when nothing bears its name: the literal is read once, here, and each
        // run hands out a pooled copy of it.
        if (!m_valueHasDollar && m_valueText.IsString()) m_literal = privateLiteral(getLine());
        // The name is looked up now, and again only once the container names have changed. Any object that
        // is no temporary stands for it from the parse on; later lookups take values only (namedValue).
        if (container != nullptr && !m_valueHasDollar && !m_structField && length > 0) {
            CMC_Object* parsed = container->getObject(m_valueText);
            if (parsed != nullptr && !parsed->isTemporary()) m_valueParsed.reset(parsed);
            namedValue(container);
        }
        return;
    }
    m_form = CALL;
    int end = open >= 0 ? open : length;
    m_objectName = CXString(cut(s, 0, caret));
    m_methodName = caret < end ? CXString(cut(s, caret + 1, end)) : CXString();
    if (hasDollar(m_objectName)) {
        m_form = DYNAMIC;
        m_dynamic = true;
        m_methodHasDollar = hasDollar(m_methodName);
    } else if (m_objectName.Find('|') >= 0) {
        // A STRUCTURE field: looked up at every run (a database cursor shows other fields after each
        // selection, and rows die), never kept.
        m_structField = true;
    } else if (container != nullptr) {
        CMC_Object* target = container->getObject(m_objectName);
        // Temporary objects may disappear while the statement lives: they are looked up at every run.
        if (target != nullptr && !target->isTemporary()) {
            m_runner = runnerOf(target);
            if (m_runner != nullptr) {
                m_target.reset(target);
                m_method = m_runner->resolveMethod(m_methodName);
                m_targetGeneration = CMC_ObjectsContainer::namesGeneration();
            }
        }
    }
    parseParameters(parameterText(s, open));
}

View CMC_Behaviour_Entry::parameterText(View s, int open) {
    // The text between "(" and the statement's last character.
    if (open < 0) return View();
    const int length = static_cast<int>(s.size());
    return open + 1 < length - 1 ? cut(s, open + 1, length - 1) : View();
}

void CMC_Behaviour_Entry::parseParameters(View text) {
    if (text.empty()) return;
    m_paramValues = new CXVector(kVectorCapacity, kVectorGrowth);
    m_paramStatements = new CXVector(kVectorCapacity, kVectorGrowth);
    CMC_ObjectsContainer* container = getScene();
    const int length = static_cast<int>(text.size());
    int depth = 0;
    int start = 0;
    for (int i = 0; i < length; ++i) {
        char c = text[static_cast<std::size_t>(i)];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        bool cutHere = false;
        View t;
        if (c == ',' && depth == 0) {
            t = cut(text, start, i);
            start = i + 1;
            cutHere = true;
        }
        // At the last character the piece runs to the end, replacing one a trailing comma cut: so
        // A^B(1,2,) has the one parameter 1.
        if (i == length - 1) {
            t = start < length ? cut(text, start, length) : View();
            cutHere = true;
        }
        if (!cutHere || t.empty()) continue;

        Param param;
        CMC_Object* value = nullptr;
        CMC_Behaviour_Entry* statement = nullptr;
        char first = t[0];
        if (first == '[' && !hasDollar(t)) {
            // Built once; calculated at each run before the call (evaluateParameters).
            param.expression = new CMC_Expression(container, m_source, strip(t, 1, 1));
            value = param.expression;
            param.made = Made::EXPRESSION;
            m_fixedParams = false;
        } else if (first == '@' || hasDollar(t) || t.find('^') != View::npos) {
            int o = first == '"' ? 1 : 0;
            if (charAt(t, o) == '{') {
                CXString name;
                CMC_Behaviour* block = makeCodeBlock("temp_", CXString(strip(t, o + 1, o + 1)), &name);
                value = new CMC_String(CXString("temp"), name);
                param.made = Made::CODE_BLOCK;
                param.block.reset(block);
                param.blockName = name;
                if (hasDollar(t)) {
                    param.blockHasDollar = true;
                    m_fixedParams = false;
                }
            } else {
                statement = new CMC_Behaviour_Entry(m_owner, m_source, t);
            }
        } else if (first == '&') {
            CXString name(t.substr(1));
            CMC_Variable* variable = container != nullptr ? container->getVariable(name) : nullptr;
            if (variable != nullptr && !variable->isTemporary()) {
                // The variable itself, fixed at parse time and held: once it is destroyed, its name is
                // looked up at each run instead.
                value = variable;
                param.made = Made::REFERENCE;
                param.reference.reset(variable);
                param.referenceName = name;
                m_heldReferences = true;
            } else if (variable != nullptr) {
                // A temporary variable (a run's local) goes when its run ends, and the statement may live
                // on: it is looked up by name at each run instead of being kept.
                param.referenceName = name;
                param.lookupReference = true;
                m_fixedParams = false;
            } else {
                // A private copy of the literal: a pooled one would be handed out again after the frame.
                value = privateLiteral(name);
                param.made = value != nullptr ? Made::PRIVATE : Made::NOTHING;
            }
        } else {
            statement = new CMC_Behaviour_Entry(m_owner, m_source, t);
        }
        if (statement != nullptr) {
            m_fixedParams = false;
            // Statements share their owner's container: the name is looked up in this one's.
            param.plainValue = statement->plainValue() && statement->getScene() == container;
        }
        m_paramValues->add(value);
        m_paramStatements->add(statement);
        m_params.push_back(param);
    }
    m_runMade.assign(m_params.size(), Made::NOTHING);
}

CMC_Behaviour* CMC_Behaviour_Entry::makeCodeBlock(const char* prefix, const CXString& code, CXString* name) {
    *name = CXString(prefix);
    *name += nextTempNumber();
    // A block is reached through its container by name: without one nobody could run or release it.
    CMC_ObjectsContainer* container = getScene();
    if (container == nullptr) return nullptr;
    auto* block = new CMC_Behaviour(container, *name, code);
    // The block goes with its statement (or, from an argument, after the call), so it is temporary: no
    // statement keeps a pointer to it, and a timer takes its code rather than the behaviour itself.
    block->setAsTemporary();
    block->init();
    container->addObject(block);
    return block;
}

int CMC_Behaviour_Entry::nextTempNumber() { return s_tempCounter++; }

// --- Destruction --------------------------------------------------------------------------------

void CMC_Behaviour_Entry::dropCodeBlock(const CXString& name, CMC_Behaviour* block) {
    // Only the block made here while it exists (null once destroyed), and only while the owner container
    // still holds it under that name: one that has left it belongs to whoever it went to.
    CMC_ObjectsContainer* container = getScene();
    if (container == nullptr || block == nullptr) return;
    int index = container->getObjectId(name);
    if (index < 0 || container->getObject(index) != block) return;
    container->removeObject(block);
    delete block;
}

CMC_Behaviour_Entry::~CMC_Behaviour_Entry() { release(); }

void CMC_Behaviour_Entry::release() {
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        Param& param = m_params[i];
        CXObject* value = m_paramValues->at(static_cast<int>(i));
        switch (param.made) {
            case Made::CODE_BLOCK:
                if (m_releaseTempBeh) dropCodeBlock(param.blockName, static_cast<CMC_Behaviour*>(param.block.get()));
                delete value;
                break;
            case Made::EXPRESSION:
                delete param.expression;
                param.expression = nullptr;
                break;
            case Made::PRIVATE:
                delete value;
                break;
            default:
                break;
        }
        delete m_paramStatements->at(static_cast<int>(i));
    }
    m_params.clear();
    m_runMade.clear();
    delete m_paramValues;
    m_paramValues = nullptr;
    delete m_paramStatements;
    m_paramStatements = nullptr;
    if (m_ownsValueObject) delete m_valueObject.get();
    m_valueObject.reset();
    m_ownsValueObject = false;
    if (m_ownsIndirectSource) delete m_indirectSource.get();
    m_indirectSource.reset();
    m_ownsIndirectSource = false;
    delete m_literal;
    m_literal = nullptr;
    // What is left yields nothing: a value statement without a text.
    m_form = VALUE;
    m_valueText = CXString();
    m_valueFound.reset();
    m_valueParsed.reset();
    m_valueHit = false;
    m_valueGeneration = 0;
    m_target.reset();
    m_targetGeneration = 0;
    m_runner = nullptr;
    m_method = -1;
    m_fixedParams = true;
}

// --- Text helpers -------------------------------------------------------------------------------

CXString CMC_Behaviour_Entry::fillParams(const CXString& text, CXArray* args) {
    return filled(View(text.c_str(), static_cast<std::size_t>(text.GetLength())), args);
}

CXString CMC_Behaviour_Entry::getStringValue(CMC_Object* object) {
    if (object == nullptr) return CXString();
    if (object->getType() == CMC_ObjectTypes::STRING) return static_cast<CMC_String*>(object)->getValue();
    // Only value objects convert; another object gives its name.
    CMC_Variable* variable = object->asVariable();
    if (variable == nullptr) return object->getName();
    CMC_Variable* converted = variable->convert(CMC_ObjectTypes::STRING);
    auto* text = dynamic_cast<CMC_String*>(converted);
    CXString result = text != nullptr ? text->getValue() : CXString();
    if (converted != variable) CMC_Object::flush(converted, false);
    return result;
}

CMC_Runner* CMC_Behaviour_Entry::runnerOf(CMC_Object* target) {
    if (target == nullptr) return nullptr;
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(target->getType());
    return runner != nullptr ? runner : target->getRunner();
}

CMC_Object* CMC_Behaviour_Entry::settledArgument(CMC_Object* argument) {
    if (argument == nullptr || argument->getType() != CMC_ObjectTypes::EXPRESSION) return argument;
    // An object of the EXPRESSION type number is an expression (only its class is made with that number).
    auto* expression = static_cast<CMC_Expression*>(argument->asVariable());
    CMC_Variable* result = expression != nullptr ? expression->calculate() : nullptr;
    return result != nullptr ? CMC_VariableFactory::copyVariable(result) : nullptr;
}

void CMC_Behaviour_Entry::releaseResult(CMC_Result result) {
    // Only values come from the pools; any other object a statement yields is left alone.
    CMC_Variable* value = result.value();
    if (value != nullptr && CMC_ObjectTypes::isBasicValue(value->getType())) CMC_Object::flush(value, false);
}

// --- Running ------------------------------------------------------------------------------------

CMC_Variable* CMC_Behaviour_Entry::runValue(CXArray* args) {
    CMC_ObjectsContainer* container = getScene();
    CMC_Variable* result = nullptr;
    if (!m_valueHasDollar) {
        if (m_structField) {
            // "STRUCT|FIELD": the field variable itself.
            result = CMC_Structure::resolveField(container, m_valueText);
        } else if (container != nullptr) {
            result = container->getVariable(m_valueText);
        }
    } else {
        CXString text = fillParams(m_valueText, args);
        if (m_form == EXPRESSION) {
            // An inline expression with "$" standing alone: its value is calculated from the substituted
            // text and handed back as a pooled copy.
            CMC_Expression expression(container, strip(text, 1, 1));
            CMC_Variable* value = expression.calculate();
            if (value != nullptr) result = CMC_VariableFactory::copyVariable(value);
        } else {
            if (container != nullptr) result = container->getVariable(text);
            if (result == nullptr) result = pooledLiteral(text);
        }
    }
    if (result == nullptr) result = m_literal != nullptr ? CMC_VariableFactory::copyVariable(m_literal) : pooledLiteral(getLine());
    return result;
}

CMC_Result CMC_Behaviour_Entry::evaluateAtRun(const CXString& text, CMC_Object* obj, CXArray* args, Made* made) {
    CMC_ObjectsContainer* container = getScene();
    *made = Made::NOTHING;
    char first = text.GetAt(0);
    if (first == '[') {
        *made = Made::EXPRESSION;
        return new CMC_Expression(container, strip(text, 1, 1));
    }
    if (first == '@' || hasDollar(text) || text.Find('^') >= 0) {
        int o = first == '"' ? 1 : 0;
        if (text.GetAt(o) == '{') {
            // A code block that arrived through an argument.
            CXString name;
            makeCodeBlock("xtemp_", strip(text, o + 1, o + 1), &name);
            *made = Made::XCODE_BLOCK;
            return new CMC_String(CXString("xtemp"), name);
        }
        if (s_substitutedDepth == 0) {
            s_substitutedBudget = kSubstitutedBudget;
            s_substitutedTextBudget = kSubstitutedTextBudget;
        }
        // The first substitution may be as long as its arguments make it; only the nested ones count.
        int counted = s_substitutedDepth > 0 ? text.GetLength() : 0;
        if (s_substitutedDepth >= kMaxSubstitutedDepth || s_substitutedBudget <= 0 || s_substitutedTextBudget < counted)
            return nullptr;
        --s_substitutedBudget;
        s_substitutedTextBudget -= counted;
        ++s_substitutedDepth;
        CMC_Result value;
        {
            CMC_Behaviour_Entry nested(m_owner, text);
            value = nested.run(obj, args);
        }
        --s_substitutedDepth;
        *made = Made::RESULT;
        return value;
    }
    CMC_Variable* value = container != nullptr ? container->getVariable(text) : nullptr;
    if (value != nullptr) return value;
    *made = Made::RESULT;
    return pooledLiteral(text);
}

void CMC_Behaviour_Entry::releaseRunValue(CMC_Object* object, Made made) {
    if (object == nullptr) return;
    switch (made) {
        case Made::EXPRESSION:
            delete object;
            return;
        case Made::XCODE_BLOCK: {
            auto* name = static_cast<CMC_String*>(object);
            CMC_ObjectsContainer* container = getScene();
            if (container != nullptr) {
                CMC_Object* block = container->getObject(name->getValue());
                if (block != nullptr && block->getType() == CMC_ObjectTypes::BEHAVIOUR && container->removeObject(block))
                    delete block;
            }
            delete object;
            return;
        }
        default:
            break;
    }
    // A clone that no container holds under its name belongs to nobody else, unless the frame trash has it
    // already (an ARRAY's PREV and NEXT give such copies).
    if (object->isClone() && !object->isDiscarded()) {
        CMC_ObjectsContainer* owner = object->getScene();
        if (owner == nullptr || owner->getObject(object->getName()) != object) {
            delete object;
            return;
        }
    }
    releaseResult(object);
}

bool CMC_Behaviour_Entry::evaluateParameters(CMC_Object* obj, CXArray* args, CXVector* values, Made* made) {
    CMC_ObjectsContainer* container = getScene();
    bool lent = false;
    int count = static_cast<int>(m_params.size());
    for (int i = 0; i < count; ++i) {
        auto* statement = static_cast<CMC_Behaviour_Entry*>(m_paramStatements->at(i));
        if (statement != nullptr) {
            // A parameter statement that yields a control code gives its parameter no value.
            CMC_Object* object;
            if (statement->m_lineHasDollar) {
                object = evaluateAtRun(filled(statement->m_text, args), obj, args, &made[i]).object();
            } else if (m_params[static_cast<std::size_t>(i)].plainValue) {
                // The named object, else the prepared literal, lent for the call (copied into a pool
                // member when the method is not one that only reads).
                object = container != nullptr ? statement->namedValue(container) : nullptr;
                if (object == nullptr) {
                    values->setAt(i, statement->m_literal);
                    made[i] = Made::LITERAL;
                    lent = true;
                    continue;
                }
                made[i] = Made::RESULT;
            } else {
                object = statement->run(obj, args).object();
                made[i] = Made::RESULT;
            }
            if (object != nullptr && object->getType() == CMC_ObjectTypes::EXPRESSION) [[unlikely]]
                object = settleResult(object, &made[i]);
            values->setAt(i, object);
        } else if (m_params[static_cast<std::size_t>(i)].made == Made::EXPRESSION) {
            // The inline expression, calculated now: the method reads a pooled copy of its result.
            values->setAt(i, settledArgument(m_params[static_cast<std::size_t>(i)].expression));
            made[i] = Made::RESULT;
        } else if (m_params[static_cast<std::size_t>(i)].lookupReference) {
            // &NAME looked up at each run: the variable when it exists now, else the literal.
            const CXString& name = m_params[static_cast<std::size_t>(i)].referenceName;
            CMC_Variable* variable = container != nullptr ? container->getVariable(name) : nullptr;
            made[i] = variable != nullptr ? Made::NOTHING : Made::RESULT;
            values->setAt(i, variable != nullptr ? variable : pooledLiteral(name));
        } else if (m_params[static_cast<std::size_t>(i)].blockHasDollar && args != nullptr && container != nullptr) {
            // The code block is parsed again with this run's arguments.
            CMC_Object* block = container->getObject(m_params[static_cast<std::size_t>(i)].blockName);
            if (block != nullptr && block->getType() == CMC_ObjectTypes::BEHAVIOUR)
                static_cast<CMC_Behaviour*>(block)->setParams(args);
        }
    }
    return lent;
}

[[gnu::noinline]] CMC_Object* CMC_Behaviour_Entry::settleResult(CMC_Object* expression, Made* made) {
    // An expression goes to the method as its value, calculated now.
    CMC_Object* settled = settledArgument(expression);
    releaseRunValue(expression, *made);
    *made = Made::RESULT;
    return settled;
}

[[gnu::noinline]] void CMC_Behaviour_Entry::restoreExpression(CXVector* values, int index) {
    // The run's value goes back; the slot holds the expression again.
    releaseResult(static_cast<CMC_Object*>(values->at(index)));
    values->setAt(index, m_params[static_cast<std::size_t>(index)].expression);
}

bool CMC_Behaviour_Entry::plainValue() const {
    return m_form == VALUE && !m_lineHasDollar && !m_valueHasDollar && !m_structField && m_literal != nullptr &&
           !m_valueObject;
}

[[gnu::noinline]] void CMC_Behaviour_Entry::copyLentLiterals(CXVector* values, Made* made) {
    int count = static_cast<int>(m_params.size());
    for (int i = 0; i < count; ++i) {
        if (made[i] != Made::LITERAL) continue;
        values->setAt(i, CMC_VariableFactory::copyVariable(static_cast<CMC_Variable*>(values->at(i))));
        made[i] = Made::RESULT;
    }
}

[[gnu::always_inline]] void CMC_Behaviour_Entry::releaseParameters(CXVector* values, Made* made) {
    // Values fixed at parse time stay.
    int count = static_cast<int>(m_params.size());
    for (int i = 0; i < count; ++i) {
        if (made[i] == Made::LITERAL) {
            values->setAt(i, nullptr);
            made[i] = Made::NOTHING;
            continue;
        }
        if (m_paramStatements->at(i) == nullptr) {
            const Param& param = m_params[static_cast<std::size_t>(i)];
            if (param.made == Made::EXPRESSION) [[unlikely]] {
                restoreExpression(values, i);
                made[i] = Made::NOTHING;
                continue;
            }
            if (!param.lookupReference) continue;
        }
        releaseRunValue(static_cast<CMC_Object*>(values->at(i)), made[i]);
        values->setAt(i, nullptr);
        made[i] = Made::NOTHING;
    }
}

CMC_Object* CMC_Behaviour_Entry::dynamicTarget(CXArray* args) {
    CMC_ObjectsContainer* container = getScene();
    CMC_Object* target = container != nullptr ? container->getObject(fillParams(m_objectName, args)) : nullptr;
    m_target.reset(target);
    return target;
}

CMC_Object* CMC_Behaviour_Entry::indirectTarget() {
    CMC_ObjectsContainer* container = getScene();
    CMC_Object* source = m_indirectSource.get();
    if (source == nullptr && container != nullptr) source = container->getVariable(m_objectName);
    CMC_Object* target = source != nullptr && container != nullptr ? container->getObject(getStringValue(source)) : nullptr;
    m_target.reset(target);
    return target;
}

CMC_Result CMC_Behaviour_Entry::runFilledMethod(CMC_Runner* runner, CMC_Object* target, CXVector* values,
                                                CXArray* args) {
    return runner->run(fillParams(m_methodName, args), target, getScene(), values);
}

[[gnu::noinline]] CMC_Result CMC_Behaviour_Entry::callThroughDebugger(CMC_StatementHook* hook, CMC_Runner* runner,
                                                                      CMC_Object* target, CXVector* values,
                                                                      CMC_Object* obj, CXArray* args) {
    CMC_ObjectsContainer* container = getScene();
    if (m_form == DYNAMIC && m_methodHasDollar)
        return hook->call(m_owner, this, container, values, target, obj, runner, -1, fillParams(m_methodName, args),
                          args);
    const int method = runner == m_runner ? m_method : cachedMethod(runner);
    return hook->call(m_owner, this, container, values, target, obj, runner, method, m_methodName, args);
}

CMC_Result CMC_Behaviour_Entry::run(CMC_Object* obj, CXArray* args) {
    // 1-2. Value statements and inline expressions.
    if (m_form == VALUE || m_form == EXPRESSION) {
        if (CMC_Object* value = m_valueObject.get()) return value;
        if (!m_valueText.IsString()) return nullptr;
        if (m_form == EXPRESSION || m_valueHasDollar || m_structField) return runValue(args);
        // What the name stands for (an object, or a variable), else the literal.
        CMC_ObjectsContainer* container = getScene();
        if (CMC_Object* named = container != nullptr ? namedValue(container) : nullptr) return named;
        return m_literal != nullptr ? CMC_VariableFactory::copyVariable(m_literal) : pooledLiteral(getLine());
    }

    // A call nests on the stack (its parameters, and whatever its method runs): one level of the depth
    // budget. Work with texts is left to helpers, so that the frame of a call nesting in another stays
    // small.
    CDepthBudget::Level level("statement");
    if (!level) return nullptr;
    if (m_heldReferences) dropLostReferences();

    // 3. Parameters computed at run time. A nested run of this same statement (recursion through the
    // call) works on its own copy of the parameter values.
    CXVector* values = m_paramValues;
    Made* made = m_runMade.data();
    CXVector* ownValues = nullptr;
    Made* ownMade = nullptr;
    if (!m_fixedParams && m_running > 0) {
        ownValues = new CXVector(kVectorCapacity, kVectorGrowth);
        m_paramValues->copyInto(ownValues);
        values = ownValues;
        ownMade = new Made[m_params.size()]();
        made = ownMade;
    }
    ++m_running;
    const bool lent = !m_fixedParams && evaluateParameters(obj, args, values, made);

    // 4. The call.
    CMC_ObjectsContainer* container = getScene();
    CMC_Object* target = nullptr;
    CMC_Runner* runner = nullptr;
    switch (m_form) {
        case GLOBAL:
            target = m_target.get();
            // The global functions' runner may have registered after the statement was parsed.
            runner = m_runner != nullptr ? m_runner : CMC_RunnerFactory::getRunner(CMC_ObjectTypes::FUNCTIONS);
            break;
        case CALL:
            // Kept while it exists and no name has changed anywhere since it was looked up.
            target = m_target.get();
            if (target != nullptr && m_runner != nullptr && m_targetGeneration == CMC_ObjectsContainer::namesGeneration()) {
                runner = m_runner;
            } else {
                target = callTarget(container, &runner);
            }
            break;
        case DYNAMIC:
            target = dynamicTarget(args);
            runner = runnerOf(target);
            break;
        case THIS_CALL:
            if (container != nullptr && container->getType() == CMC_ObjectTypes::CLASS) {
                target = container;
                runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::CLASS);
                if (runner == nullptr && obj != nullptr) runner = obj->getRunner();
            } else {
                target = obj;
                runner = runnerOf(obj);
            }
            // THIS is held by nobody: one that the arguments finished (released, deleted) is not called. The
            // other forms look their target up after the arguments ran, and what is finished has no name.
            if (target == nullptr || target->isDiscarded()) runner = nullptr;
            break;
        case INDIRECT:
            target = indirectTarget();
            if (target != nullptr) runner = target->getType() > 10000 ? target->getRunner() : runnerOf(target);
            break;
        default:
            break;
    }

    CMC_Result result;
    if (CMC_StatementHook* hook = debugger; hook != nullptr && runner != nullptr) [[unlikely]] {
        // The development edition: the debugger makes the call (or stops the behaviour here). It may keep
        // or change what it is given, so lent literals are copied first.
        if (lent) copyLentLiterals(values, made);
        result = callThroughDebugger(hook, runner, target, values, obj, args);
    } else if (runner != nullptr) {
        if (m_form == DYNAMIC && m_methodHasDollar) {
            if (lent) copyLentLiterals(values, made);
            result = runFilledMethod(runner, target, values, args);
        } else {
            // The number fixed at the parse for the runner found then, else the one kept for the last runner.
            int method = runner == m_runner ? m_method : cachedMethod(runner);
            // Literals are lent only to a method that reads its parameters and nothing more.
            if (lent && (method == -1 || !runner->onlyReadsParameters(method))) copyLentLiterals(values, made);
            result = method != -1 ? runner->run(method, target, container, values)
                                  : runner->run(m_methodName, target, container, values);
        }
    }

    // 5. Release what step 3 computed; values fixed at parse time stay.
    if (!m_fixedParams) releaseParameters(values, made);
    delete ownValues;
    delete[] ownMade;
    --m_running;
    return result;
}

void CMC_Behaviour_Entry::dropLostReferences() {
    // A run of this statement in progress reads a dropped slot as no value, never a destroyed variable.
    m_heldReferences = false;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        Param& param = m_params[i];
        if (param.made != Made::REFERENCE) continue;
        if (param.reference) {
            m_heldReferences = true;
            continue;
        }
        param.made = Made::NOTHING;
        param.lookupReference = true;
        m_paramValues->setAt(static_cast<int>(i), nullptr);
        m_fixedParams = false;
    }
}

[[gnu::noinline]] CMC_Object* CMC_Behaviour_Entry::callTarget(CMC_ObjectsContainer* container, CMC_Runner** runner) {
    const unsigned long long generation = CMC_ObjectsContainer::namesGeneration();
    m_targetGeneration = 0;
    m_target.reset();
    CMC_Object* target = nullptr;
    if (m_structField) {
        target = CMC_Structure::resolveField(container, m_objectName);
    } else if (container != nullptr) {
        target = container->getObject(m_objectName);
    }
    *runner = runnerOf(target);
    if (target == nullptr || *runner == nullptr) return target;
    if (m_structField) {
        // Only the method number is kept; the field is looked up again at the next run.
        if (*runner != m_runner) {
            m_runner = *runner;
            m_method = m_runner->resolveMethod(m_methodName);
        }
        return target;
    }
    // Kept through a handle: one destroyed (or taken out of its container, which changes the names) is
    // looked up again.
    if (*runner != m_runner) {
        m_runner = *runner;
        m_method = m_runner->resolveMethod(m_methodName);
    }
    m_target.reset(target);
    m_targetGeneration = generation;
    return target;
}

CMC_Object* CMC_Behaviour_Entry::namedValue(CMC_ObjectsContainer* container) {
    const unsigned long long generation = CMC_ObjectsContainer::namesGeneration();
    if (m_valueGeneration == generation) {
        CMC_Object* kept = m_valueFound.get();
        if (kept != nullptr || !m_valueHit) return kept;
    }
    // The object the parse found, while the name still finds it; otherwise only a value (INTEGER, STRING,
    // BOOL, DOUBLE; a run's local too) stands for the name: an object of another kind that holds the name
    // only since the parse leaves the literal, as it does when nothing holds the name.
    CMC_Object* found = container->getObject(m_valueText);
    if (found != nullptr && found != m_valueParsed.get() && !CMC_ObjectTypes::isBasicValue(found->getType()))
        found = nullptr;
    m_valueFound.reset(found);
    m_valueHit = found != nullptr;
    m_valueGeneration = generation;
    return found;
}

int CMC_Behaviour_Entry::cachedMethod(CMC_Runner* runner) {
    // Targets found at run time mostly keep their type from run to run: the number of the method name
    // is kept for the last runner seen, so only a new runner costs a name lookup.
    if (runner == nullptr) return -1;
    if (runner != m_cachedRunner) {
        m_cachedRunner = runner;
        m_cachedMethod = runner->resolveMethod(m_methodName);
    }
    return m_cachedMethod;
}
