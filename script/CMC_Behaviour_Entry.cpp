#include "script/CMC_Behaviour_Entry.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Expression.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_String.h"

#include <optional>
#include <string>

namespace {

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

// A statement result as the object it is (results may be any script object).
CMC_Object* objectOf(CMC_Variable* value) { return reinterpret_cast<CMC_Object*>(value); }
// An object as a statement result.
CMC_Variable* resultOf(CMC_Object* object) { return reinterpret_cast<CMC_Variable*>(object); }
// The element of a parameter vector as a statement result.
CMC_Variable* valueAt(CXVector* values, int i) { return resultOf(static_cast<CMC_Object*>(values->at(i))); }

bool hasDollar(const CXString& text) { return text.Find('$') >= 0; }

// The text without its first `front` and last `back` characters (empty when too short).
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

} // namespace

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
    std::string current;  // grows with the statement (the original's buffer held 10240 bytes)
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
    : CMC_Object(CXString("code"), kStatementType), m_line(text), m_owner(owner) {
    CMC_ObjectsContainer* container = owner != nullptr ? owner->getScene() : nullptr;
    setScene(container);
    m_lineHasDollar = hasDollar(text);
    CXString s = text;
    if (s.lastChar() == ';') s.left(s.GetLength() - 1);
    int length = s.GetLength();
    int open = s.Find('(');
    char c = s.GetAt(0);

    if (c == '@') {
        m_form = GLOBAL;
        int end = open >= 0 ? open : length;
        m_methodName = strip(part(s, 0, end), 1, 0);
        m_target = owner;
        m_runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::FUNCTIONS);
        if (m_runner == nullptr && owner != nullptr) m_runner = owner->getRunner();
        if (m_runner != nullptr) m_method = m_runner->resolveMethod(m_methodName);
        parseParameters(parameterText(s, open));
        return;
    }
    if (c == '*') {
        m_form = INDIRECT;
        m_indirect = true;
        int q = s.Find(']');
        q = q < 0 ? 0 : q + 1;
        int caret;
        if (q < open) {
            caret = s.Find('^', q);
            if (caret >= 0) open = s.Find('(', caret);
        } else {
            caret = s.Find('^');
        }
        int end = open >= 0 ? open : length;
        if (caret < 0 || caret > end) caret = end;  // no method: the call resolves nothing
        m_objectName = part(s, 1, caret);
        m_methodName = caret < end ? part(s, caret + 1, end) : CXString();
        if (m_objectName.GetAt(0) == '[') {
            m_indirectSource = new CMC_Expression(container, strip(m_objectName, 1, 1));
            m_ownsIndirectSource = true;
        } else if (container != nullptr) {
            // A temporary variable may go at the end of a run: it is looked up at every run instead.
            CMC_Object* source = container->getObject(m_objectName);
            if (source != nullptr && !source->isTemporary()) m_indirectSource = source;
        }
        parseParameters(parameterText(s, open));
        return;
    }
    if (s.startsWith(CXString("THIS"))) {
        m_form = THIS_CALL;
        m_this = true;
        int end = open >= 0 ? open : length;
        m_methodName = end > 5 ? part(s, 5, end) : CXString();
        parseParameters(parameterText(s, open));
        return;
    }
    if (c == '[') {
        m_form = EXPRESSION;
        CXString inner = strip(s, 1, 1);
        if (!hasDollar(inner)) {
            m_valueObject = new CMC_Expression(container, inner);
            m_ownsValueObject = true;
            m_valueText = CXString("XXX");
        } else {
            m_valueText = CXString("[") + inner + "]";
            m_valueHasDollar = true;
        }
        return;
    }
    int caret = s.Find('^');
    if (c == '"' || caret < 0) {
        m_form = VALUE;
        CMC_Object* found = container != nullptr && length > 0 ? container->getObject(s) : nullptr;
        if (found != nullptr && !found->isTemporary()) {
            m_valueObject = found;
            m_valueText = found->getName();
        } else {
            m_valueText = s;
        }
        m_valueHasDollar = hasDollar(m_valueText);
        m_structField = m_valueText.Find('|') >= 0;
        // What the statement yields when no variable bears its name: the literal is read once, here, and
        // each run hands out a pooled copy of it.
        if (m_valueObject == nullptr && !m_valueHasDollar && m_valueText.IsString()) m_literal = privateLiteral(m_line);
        return;
    }
    m_form = CALL;
    int end = open >= 0 ? open : length;
    m_objectName = part(s, 0, caret);
    m_methodName = caret < end ? part(s, caret + 1, end) : CXString();
    if (hasDollar(m_objectName)) {
        m_form = DYNAMIC;
        m_dynamic = true;
        m_methodHasDollar = hasDollar(m_methodName);
    } else if (m_objectName.Find('|') >= 0) {
        // A STRUCTURE field: nothing resolves until STRUCTURE exists (looked up by name at run, in vain).
    } else if (container != nullptr) {
        CMC_Object* target = container->getObject(m_objectName);
        // Temporary objects may disappear while the statement lives: they are looked up at every run.
        if (target != nullptr && !target->isTemporary()) {
            m_runner = runnerOf(target);
            if (m_runner != nullptr) {
                m_target = target;
                m_method = m_runner->resolveMethod(m_methodName);
            }
        }
    }
    parseParameters(parameterText(s, open));
}

CXString CMC_Behaviour_Entry::parameterText(const CXString& s, int open) {
    // The text between "(" and the statement's last character.
    if (open < 0) return CXString();
    return open + 1 < s.GetLength() - 1 ? part(s, open + 1, s.GetLength() - 1) : CXString();
}

void CMC_Behaviour_Entry::parseParameters(const CXString& text) {
    if (!text.IsString()) return;
    m_paramValues = new CXVector(kVectorCapacity, kVectorGrowth);
    m_paramStatements = new CXVector(kVectorCapacity, kVectorGrowth);
    CMC_ObjectsContainer* container = getScene();
    int length = text.GetLength();
    int depth = 0;
    int start = 0;
    for (int i = 0; i < length; ++i) {
        char c = text.GetAt(i);
        if (c == '(') ++depth;
        if (c == ')') --depth;
        bool cut = false;
        CXString t;
        if (c == ',' && depth == 0) {
            t = part(text, start, i);
            start = i + 1;
            cut = true;
        }
        // At the last character the piece runs to the end, replacing one a trailing comma cut: so
        // A^B(1,2,) has the one parameter 1.
        if (i == length - 1) {
            t = start < length ? part(text, start, length) : CXString();
            cut = true;
        }
        if (!cut || !t.IsString()) continue;

        Param param;
        CMC_Object* value = nullptr;
        CMC_Behaviour_Entry* statement = nullptr;
        char first = t.GetAt(0);
        if (first == '[' && !hasDollar(t)) {
            value = new CMC_Expression(container, strip(t, 1, 1));
            param.made = Made::EXPRESSION;
        } else if (first == '@' || hasDollar(t) || t.Find('^') >= 0) {
            int o = first == '"' ? 1 : 0;
            if (t.GetAt(o) == '{') {
                CXString name;
                CMC_Behaviour* block = makeCodeBlock("temp_", strip(t, o + 1, o + 1), &name);
                value = new CMC_String(CXString("temp"), name);
                param.made = Made::CODE_BLOCK;
                param.block = block;
                param.blockName = name;
                if (hasDollar(t)) {
                    param.blockHasDollar = true;
                    m_fixedParams = false;
                }
            } else {
                statement = new CMC_Behaviour_Entry(m_owner, t);
            }
        } else if (first == '&') {
            CXString name = part(t, 1, t.GetLength());
            CMC_Variable* variable = container != nullptr ? container->getVariable(name) : nullptr;
            if (variable != nullptr && !variable->isTemporary()) {
                value = variable;
                param.made = Made::REFERENCE;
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
            statement = new CMC_Behaviour_Entry(m_owner, t);
        }
        if (statement != nullptr) m_fixedParams = false;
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
    // Only the object registered under that name in the owner container, and only when it is the one
    // made here: never a pointer that the container may have destroyed already.
    CMC_ObjectsContainer* container = getScene();
    if (container == nullptr) return;
    int index = container->getObjectId(name);
    if (index < 0 || container->getObject(index) != block) return;
    container->removeObject(block);
    delete block;
}

CMC_Behaviour_Entry::~CMC_Behaviour_Entry() {
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        Param& param = m_params[i];
        CXObject* value = m_paramValues->at(static_cast<int>(i));
        switch (param.made) {
            case Made::CODE_BLOCK:
                if (m_releaseTempBeh) dropCodeBlock(param.blockName, param.block);
                delete value;
                break;
            case Made::EXPRESSION:
            case Made::PRIVATE:
                delete value;
                break;
            default:
                break;
        }
        delete m_paramStatements->at(static_cast<int>(i));
    }
    delete m_paramValues;
    delete m_paramStatements;
    if (m_ownsValueObject) delete m_valueObject;
    if (m_ownsIndirectSource) delete m_indirectSource;
    delete m_literal;
}

// --- Text helpers -------------------------------------------------------------------------------

CXString CMC_Behaviour_Entry::fillParams(const CXString& text, CXArray* args) {
    const char* p = text.c_str();
    int length = text.GetLength();
    int count = args != nullptr ? args->getSize() : 0;
    std::string out;  // grows as needed (the original's buffer held 10240 bytes)
    out.reserve(static_cast<std::size_t>(length) + 16);
    for (int i = 0; i < length; ++i) {
        char c = p[i];
        if (c == '$' && i + 1 < length) {
            int n = p[i + 1] - '1';
            if (n >= 0 && n < count) {
                if (CXString* arg = args->stringAt(n)) out.append(arg->c_str(), static_cast<std::size_t>(arg->GetLength()));
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return CXString(std::string_view(out));
}

CXString CMC_Behaviour_Entry::getStringValue(CMC_Variable* value) {
    if (value == nullptr || isControlCode(value)) return CXString();
    CMC_Object* object = objectOf(value);
    if (object->getType() == CMC_ObjectTypes::STRING) return static_cast<CMC_String*>(value)->getValue();
    // Only value objects convert; another object gives its name.
    auto* variable = dynamic_cast<CMC_Variable*>(object);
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

CMC_Variable* CMC_Behaviour_Entry::valueOf(CMC_Variable* result) {
    if (result == nullptr || isControlCode(result)) return nullptr;
    return dynamic_cast<CMC_Variable*>(objectOf(result));
}

void CMC_Behaviour_Entry::releaseResult(CMC_Variable* result) {
    if (result == nullptr || isControlCode(result)) return;
    // Only values come from the pools; any other object a statement yields is left alone.
    if (CMC_ObjectTypes::isBasicValue(objectOf(result)->getType())) CMC_Object::flush(result, false);
}

// --- Running ------------------------------------------------------------------------------------

CMC_Variable* CMC_Behaviour_Entry::runValue(CXArray* args) {
    CMC_ObjectsContainer* container = getScene();
    CMC_Variable* result = nullptr;
    if (!m_valueHasDollar) {
        // "STRUCT|FIELD" resolves nothing until STRUCTURE exists.
        if (!m_structField && container != nullptr) result = container->getVariable(m_valueText);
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
    if (result == nullptr) result = m_literal != nullptr ? CMC_VariableFactory::copyVariable(m_literal) : pooledLiteral(m_line);
    return result;
}

CMC_Variable* CMC_Behaviour_Entry::evaluateAtRun(const CXString& text, CMC_Object* obj, CXArray* args, Made* made) {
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
        CMC_Variable* value;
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

void CMC_Behaviour_Entry::releaseRunValue(CMC_Variable* value, Made made) {
    if (value == nullptr || isControlCode(value)) return;
    CMC_Object* object = objectOf(value);
    switch (made) {
        case Made::EXPRESSION:
            delete object;
            return;
        case Made::XCODE_BLOCK: {
            auto* name = static_cast<CMC_String*>(value);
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
    // A clone that no container holds under its name belongs to nobody else.
    if (object->isClone()) {
        CMC_ObjectsContainer* owner = object->getScene();
        if (owner == nullptr || owner->getObject(object->getName()) != object) {
            delete object;
            return;
        }
    }
    releaseResult(value);
}

CMC_Variable* CMC_Behaviour_Entry::run(CMC_Object* obj, CXArray* args) {
    // 1-2. Value statements and inline expressions.
    if (m_valueObject != nullptr) return resultOf(m_valueObject);
    if (m_form == VALUE || m_form == EXPRESSION) return m_valueText.IsString() ? runValue(args) : nullptr;

    CMC_ObjectsContainer* container = getScene();

    // 3. Parameters computed at run time. A nested run of this same statement (recursion through the
    // call) works on its own copy of the parameter values.
    CXVector* values = m_paramValues;
    Made* made = m_runMade.data();
    CXVector* ownValues = nullptr;
    std::vector<Made> ownMade;
    bool nested = m_running > 0;
    ++m_running;
    if (!m_fixedParams) {
        if (nested) {
            ownValues = new CXVector(kVectorCapacity, kVectorGrowth);
            m_paramValues->copyInto(ownValues);
            values = ownValues;
            ownMade.assign(m_params.size(), Made::NOTHING);
            made = ownMade.data();
        }
        int count = static_cast<int>(m_params.size());
        for (int i = 0; i < count; ++i) {
            auto* statement = static_cast<CMC_Behaviour_Entry*>(m_paramStatements->at(i));
            if (statement != nullptr) {
                CMC_Variable* value;
                if (statement->m_lineHasDollar) {
                    value = evaluateAtRun(fillParams(statement->m_line, args), obj, args, &made[i]);
                } else {
                    value = statement->run(obj, args);
                    made[i] = Made::RESULT;
                }
                // A parameter statement that yields a code gives its parameter no value.
                if (isControlCode(value)) value = nullptr;
                values->setAt(i, objectOf(value));
            } else if (m_params[static_cast<std::size_t>(i)].lookupReference) {
                // &NAME of a run's local: the variable itself when it exists now, else the literal.
                const CXString& name = m_params[static_cast<std::size_t>(i)].referenceName;
                CMC_Variable* variable = container != nullptr ? container->getVariable(name) : nullptr;
                made[i] = variable != nullptr ? Made::NOTHING : Made::RESULT;
                values->setAt(i, objectOf(variable != nullptr ? variable : pooledLiteral(name)));
            } else if (m_params[static_cast<std::size_t>(i)].blockHasDollar && args != nullptr && container != nullptr) {
                // The code block is parsed again with this run's arguments.
                CMC_Object* block = container->getObject(m_params[static_cast<std::size_t>(i)].blockName);
                if (block != nullptr && block->getType() == CMC_ObjectTypes::BEHAVIOUR)
                    static_cast<CMC_Behaviour*>(block)->setParams(args);
            }
        }
    }

    // 4. The call.
    CMC_Object* target = nullptr;
    CMC_Runner* runner = nullptr;
    const CXString* methodName = &m_methodName;
    std::optional<CXString> substitutedMethod;  // made only for a "$" call whose method name has "$"
    int method = -1;
    switch (m_form) {
        case GLOBAL:
            target = m_target;
            runner = m_runner;
            method = m_method;
            if (runner == nullptr) {
                // The global functions' runner registered after the statement was parsed.
                runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::FUNCTIONS);
                method = runner != nullptr ? runner->resolveMethod(m_methodName) : -1;
            }
            break;
        case CALL:
            if (m_runner != nullptr) {
                target = m_target;
                runner = m_runner;
                method = m_method;
            } else if (container != nullptr) {
                target = container->getObject(m_objectName);
                runner = runnerOf(target);
                method = cachedMethod(runner);
            }
            break;
        case DYNAMIC:
            if (container != nullptr) {
                target = container->getObject(fillParams(m_objectName, args));
                runner = runnerOf(target);
                if (m_methodHasDollar) {
                    substitutedMethod.emplace(fillParams(m_methodName, args));
                    methodName = &*substitutedMethod;
                } else {
                    method = cachedMethod(runner);
                }
            }
            m_target = target;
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
            if (target == nullptr) runner = nullptr;
            method = cachedMethod(runner);
            break;
        case INDIRECT: {
            CMC_Object* source = m_indirectSource;
            if (source == nullptr && container != nullptr) source = container->getVariable(m_objectName);
            if (source != nullptr && container != nullptr) {
                target = container->getObject(getStringValue(resultOf(source)));
                if (target != nullptr) {
                    runner = target->getType() > 10000 ? target->getRunner() : runnerOf(target);
                    method = cachedMethod(runner);
                }
            }
            m_target = target;
            break;
        }
        default:
            break;
    }

    CMC_Variable* result = nullptr;
    if (runner != nullptr) {
        result = method != -1 ? runner->run(method, target, container, values)
                              : runner->run(*methodName, target, container, values);
    }

    // 5. Release what step 3 computed; values fixed at parse time stay.
    if (!m_fixedParams) {
        int count = static_cast<int>(m_params.size());
        for (int i = 0; i < count; ++i) {
            if (m_paramStatements->at(i) == nullptr && !m_params[static_cast<std::size_t>(i)].lookupReference) continue;
            releaseRunValue(valueAt(values, i), made[i]);
            values->setAt(i, nullptr);
            made[i] = Made::NOTHING;
        }
    }
    delete ownValues;
    --m_running;
    return result;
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
