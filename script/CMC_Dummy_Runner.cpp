#include "script/CMC_Dummy_Runner.h"

#include "core/CReport.h"
#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Condition.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMElement.h"
#include "shell/CXTimer.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

// The name table in registration order.
struct FunctionName {
    const char* name;
    int number;
    int minimum;  // the fewest parameters the function needs
};
constexpr FunctionName kFunctions[] = {
    {"IF", CMC_Dummy_Runner::IF, 2},
    {"WHILE", CMC_Dummy_Runner::WHILE, 4},
    {"RETURN", CMC_Dummy_Runner::RETURN, 1},
    {"BREAK", CMC_Dummy_Runner::BREAK, 0},
    {"CONV", CMC_Dummy_Runner::CONV, 2},
    {"MSGBOX", CMC_Dummy_Runner::MSGBOX, 0},
    {"BOOL", CMC_Dummy_Runner::BOOL, 1},
    {"DOUBLE", CMC_Dummy_Runner::DOUBLE, 1},
    {"INT", CMC_Dummy_Runner::INT, 1},
    {"STRING", CMC_Dummy_Runner::STRING, 1},
    {"LOOP", CMC_Dummy_Runner::LOOP, 4},
    {"VALUE", CMC_Dummy_Runner::VALUE, 1},
    {"RUNONTIMER", CMC_Dummy_Runner::RUNONTIMER, 3},
    {"CREATE", CMC_Dummy_Runner::CREATE, 2},
    {"GETAPPLICATIONNAME", CMC_Dummy_Runner::GETAPPLICATIONNAME, 0},
    {"GETCURRENTSCENE", CMC_Dummy_Runner::GETCURRENTSCENE, 0},
    {"ONEBREAK", CMC_Dummy_Runner::ONEBREAK, 0},
    {"CONTINUE", CMC_Dummy_Runner::CONTINUE, 0},
    {"FOR", CMC_Dummy_Runner::FOR, 5},
};

// The object types CREATE makes, by exact keyword.
constexpr const char* kCreatable[] = {"ANIMO", "IMAGE", "SOUND", "BUTTON"};

const CXString kIndexName("_I_");
const CXString kReturnName("__RETURN__");
const CXString kTempName("temp");

CXString trimmed(CXString text) {
    text.AllTrim();
    return text;
}

// The body of a branch or loop: a behaviour the text names, or a temporary
// one made from the text and destroyed with the Body. A text that names an
// object of another kind gives a body that runs nothing.
class Body {
public:
    Body(CMC_ObjectsContainer* container, const CXString& text, bool trim) {
        CMC_Object* found = container->getObject(trim ? trimmed(text) : text);
        if (found != nullptr) {
            if (found->getType() == CMC_ObjectTypes::BEHAVIOUR) m_behaviour = static_cast<CMC_Behaviour*>(found);
            return;
        }
        m_temporary.reset(new CMC_Behaviour(container, kTempName, text));
        m_temporary->init();
        m_behaviour = m_temporary.get();
    }
    // Runs the body once; true when the run reported a break.
    bool run(CMC_Object* subject, bool useCondition) {
        return m_behaviour != nullptr && m_behaviour->run(subject, nullptr, useCondition);
    }
    CMC_Behaviour* behaviour() const { return m_behaviour; }

private:
    std::unique_ptr<CMC_Behaviour> m_temporary;
    CMC_Behaviour* m_behaviour = nullptr;
};

// The short form's condition: pieces split at every "&&", else at every
// "||", evaluated in order; a text holding "||" stops at the first true
// piece, any other at the first false one. The result is the last piece's.
bool shortCondition(CMC_ObjectsContainer* container, const CXString& source) {
    // One comparison alone is the whole text.
    const std::string_view whole = source.view();
    if (whole.find("&&") == std::string_view::npos && whole.find("||") == std::string_view::npos)
        return CMC_Condition::valid(container, source);
    // A copy: evaluating a piece may change the value the text was read from.
    const CXString text = source;
    const CXString both("&&"), either("||");
    const CXString& separator = text.indexOf(both) >= 0 ? both : either;
    const bool stopWhen = text.indexOf(either) >= 0;
    bool result = false;
    int start = 0;
    while (true) {
        int at = text.indexOf(separator, start);
        CXString piece = text.Mid(start, at >= 0 ? at : text.GetLength());
        result = CMC_Condition::valid(container, piece);
        if (result == stopWhen || at < 0) return result;
        start = at + separator.GetLength();
    }
}

// The iterations of LOOP and FOR: from start toward start + length by step,
// setting the index before each run; true when a run reported a break. A
// step that cannot reach the end (0, or pointing away from it) runs nothing.
// The end is held to the 32-bit range so that the index always fits.
template <typename SetIndex>
bool iterate(int start, int length, int step, Body& body, SetIndex setIndex) {
    const int64_t first = start;
    const int64_t end = std::clamp<int64_t>(first + length, INT_MIN, INT_MAX);
    if (first < end && step > 0) {
        for (int64_t i = first; i < end; i += step) {
            setIndex(static_cast<int>(i));
            if (body.run(nullptr, true)) return true;
        }
    } else if (first > end && step < 0) {
        for (int64_t i = first; i > end; i += step) {
            setIndex(static_cast<int>(i));
            if (body.run(nullptr, true)) return true;
        }
    }
    return false;
}

} // namespace

CMC_Dummy_Runner::CMC_Dummy_Runner() = default;

CMC_Dummy_Runner::~CMC_Dummy_Runner() = default;

void CMC_Dummy_Runner::prepareMthHashSet() {
    for (const FunctionName& function : kFunctions) registerMethod(function.name, function.number);
}

bool CMC_Dummy_Runner::onlyReadsParameters(int method) { return method == IF || method == LOOP; }

int CMC_Dummy_Runner::minimumParameters(int method) {
    for (const FunctionName& function : kFunctions) {
        if (function.number == method) return function.minimum;
    }
    return 0;
}

bool CMC_Dummy_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pDummyRunner,
                                             CMC_RunnerFactory::make<CMC_Dummy_Runner>);
}

CMC_Result CMC_Dummy_Runner::run(int method, CMC_Object* subject, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    switch (method) {
        case BREAK: return CMC_Result::control(CMC_Result::Code::BREAK);
        case ONEBREAK: return CMC_Result::control(CMC_Result::Code::ONE_BREAK);
        case CONTINUE: return CMC_Result::control(CMC_Result::Code::CONTINUE);
        case MSGBOX:
            // The development edition shows the values, joined with ", ". "()" hands over no parameters and
            // shows nothing; a list whose pieces are all empty ("(,)") shows an empty box.
            if (parameters != nullptr && CReport::isOn()) {
                CXString text;
                for (int i = 0; i < parameterCount(parameters); ++i) {
                    if (i > 0) text += ", ";
                    if (CMC_Variable* value = getParameter(parameters, i)) text += value->toString();
                }
                CReport::show(text);
            }
            return nullptr;
        default: break;
    }
    if (method < IF || method > FOR) return nullptr;
    // Every other function resolves names in the container and needs its parameters.
    if (container == nullptr || parameterCount(parameters) < minimumParameters(method)) return nullptr;
    switch (method) {
        case IF: return _if(subject, container, parameters);
        case WHILE: return _while(subject, container, parameters);
        case RETURN: return _return(subject, container, parameters);
        case CONV: return conv(subject, container, parameters);
        case BOOL: return declare(CMC_ObjectTypes::BOOL, subject, container, parameters);
        case DOUBLE: return declare(CMC_ObjectTypes::DOUBLE, subject, container, parameters);
        case INT: return declare(CMC_ObjectTypes::INTEGER, subject, container, parameters);
        case STRING: return declare(CMC_ObjectTypes::STRING, subject, container, parameters);
        case LOOP: return loop(subject, container, parameters);
        case VALUE: return value(subject, container, parameters);
        case RUNONTIMER: return runOnTimer(subject, container, parameters);
        case CREATE: return create(subject, container, parameters);
        case GETAPPLICATIONNAME: return getApplicationName(subject, container, parameters);
        case GETCURRENTSCENE: return getCurrentScene(subject, container, parameters);
        case FOR: return _for(subject, container, parameters);
        default: return nullptr;
    }
}

// --- Parameters and helpers ---------------------------------------------------------------------

const CXString* CMC_Dummy_Runner::textIn(CXVector* parameters, int index) {
    CMC_Variable* value = getParameter(parameters, index);
    return value != nullptr && value->getType() == CMC_ObjectTypes::STRING ? &static_cast<CMC_String*>(value)->text()
                                                                           : nullptr;
}

CXString CMC_Dummy_Runner::text(CXVector* parameters, int index) {
    CMC_String* value = getParameterString(parameters, index);
    return value != nullptr ? value->getValue() : CXString();
}

int CMC_Dummy_Runner::integer(CXVector* parameters, int index) {
    CMC_Integer* value = getParameterInteger(parameters, index);
    return value != nullptr ? value->getValue() : 0;
}

CXString CMC_Dummy_Runner::newTimerName(CMC_ObjectsContainer* container) {
    while (true) {
        CXString name("timer_");
        name += CXTimer::newId();
        if (container->getObject(name) == nullptr) return name;
    }
}

CMC_Behaviour* CMC_Dummy_Runner::makeBehaviour(CMC_ObjectsContainer* container, const CXString& name,
                                               const CXString& code) {
    auto* behaviour = new CMC_Behaviour(container, name, code);
    behaviour->init();
    return behaviour;
}

// --- Control flow -------------------------------------------------------------------------------

CMC_Result CMC_Dummy_Runner::_if(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters) {
    const int count = parameterCount(parameters);
    if (count <= 3) {
        // The texts are read in place where they are STRINGs already.
        const CXString* condition = textIn(parameters, 0);
        const bool holds = condition != nullptr ? shortCondition(container, *condition)
                                                : shortCondition(container, text(parameters, 0));
        const CXString* branch = textIn(parameters, holds ? 1 : 2);
        return branch != nullptr ? runBranch(container, *branch) : runBranch(container, text(parameters, holds ? 1 : 2));
    }
    const bool holds = CMC_Condition::valid(container, text(parameters, 0), text(parameters, 2), text(parameters, 1));
    return runBranch(container, holds ? text(parameters, 3) : (count > 4 ? text(parameters, 4) : CXString()));
}

CMC_Result CMC_Dummy_Runner::runBranch(CMC_ObjectsContainer* container, const CXString& chosen) {
    if (!chosen.IsString()) return nullptr;
    Body body(container, chosen, false);
    return body.run(body.behaviour(), false) ? CMC_Result::control(CMC_Result::Code::BREAK) : nullptr;
}

CMC_Variable* CMC_Dummy_Runner::_while(CMC_Object* subject, CMC_ObjectsContainer* container,
                                       CXVector* parameters) {
    const CXString left = text(parameters, 0);
    const CXString sign = text(parameters, 1);
    const CXString right = text(parameters, 2);
    Body body(container, text(parameters, 3), true);
    if (body.behaviour() == nullptr) return nullptr;
    while (CMC_Condition::valid(container, left, right, sign)) {
        if (body.run(nullptr, false)) break;
    }
    return nullptr;
}

CMC_Result CMC_Dummy_Runner::loop(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters) {
    const CXString bodyText = text(parameters, 0);
    const int start = integer(parameters, 1);
    const int length = integer(parameters, 2);
    const int step = integer(parameters, 3);

    // The index is temporary: it disappears when the loop ends, so no statement may keep a pointer to it
    // (a body parsed now looks "_I_" up at each run and so sees this loop's index).
    auto* index = new CMC_Integer(kIndexName);
    index->setAsTemporary();
    CMC_Object* earlier = container->getObject(kIndexName);
    Body body(container, bodyText, true);
    // An outer loop's index steps aside while this one runs, and comes back only when it was registered here.
    const bool restore = earlier != nullptr && container->removeObject(earlier);
    index->setScene(container);
    container->addObject(index);

    const bool broken = iterate(start, length, step, body, [index](int i) { index->setValue(i); });

    // An index that the body replaced under its name waits in the container's trash, which owns it now.
    if (container->removeObject(index)) delete index;
    if (restore) container->addObject(earlier);
    return broken ? CMC_Result::control(CMC_Result::Code::BREAK) : nullptr;
}

CMC_Result CMC_Dummy_Runner::_for(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters) {
    // The counter is written only when the statement named an INTEGER variable: a converted copy is no one's.
    CMC_Variable* named = getParameter(parameters, 0);
    CMC_Integer* counter =
        named != nullptr && named->getType() == CMC_ObjectTypes::INTEGER ? static_cast<CMC_Integer*>(named) : nullptr;
    const CXString bodyText = text(parameters, 1);
    const int start = integer(parameters, 2);
    const int length = integer(parameters, 3);
    const int step = integer(parameters, 4);

    Body body(container, bodyText, true);
    const bool broken = iterate(start, length, step, body, [counter](int i) {
        if (counter != nullptr) counter->setValue(i);
    });
    return broken ? CMC_Result::control(CMC_Result::Code::BREAK) : nullptr;
}

CMC_Variable* CMC_Dummy_Runner::_return(CMC_Object* subject, CMC_ObjectsContainer* container,
                                        CXVector* parameters) {
    const CXString value = text(parameters, 0);
    CMC_ObjectsContainer* scope = container->getScene() != nullptr ? container->getScene() : container;

    // The earlier value leaves its scope now and is destroyed with the frame's trash: the statement that
    // called may still hold it as this very call's parameter.
    CMC_Object* earlier = scope->getObject(kReturnName);
    CMC_ObjectsContainer* owner = earlier != nullptr ? earlier->getScene() : nullptr;
    if (owner != nullptr && owner->removeObject(earlier)) CMC_Behaviour::addToTrash(earlier);
    auto* result = new CMC_String(kReturnName);
    result->setValue(value);
    // The next RETURN replaces it while its scope runs on, so no statement may keep a pointer to it: as a
    // temporary object it is looked up by name wherever it is used.
    result->setAsTemporary();
    result->setScene(scope);
    scope->addObject(result);
    return CMC_VariableFactory::copyVariable(result);
}

// --- Values -------------------------------------------------------------------------------------

CMC_Variable* CMC_Dummy_Runner::conv(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters) {
    CMC_Variable* source = getParameter(parameters, 0);
    const CXString typeName = text(parameters, 1);
    int type = 0;
    if (typeName.equals(CXString("STRING"))) type = CMC_ObjectTypes::STRING;
    else if (typeName.equals(CXString("INTEGER"))) type = CMC_ObjectTypes::INTEGER;
    else if (typeName.equals(CXString("BOOL"))) type = CMC_ObjectTypes::BOOL;
    else if (typeName.equals(CXString("DOUBLE"))) type = CMC_ObjectTypes::DOUBLE;
    if (type == 0 || source == nullptr) return nullptr;
    CMC_Variable* result = CMC_VariableFactory::alloc(type);
    if (result != nullptr) result->set(source);
    return result;
}

CMC_Variable* CMC_Dummy_Runner::declare(int type, CMC_Object* subject, CMC_ObjectsContainer* container,
                                        CXVector* parameters) {
    const CXString name = text(parameters, 0);
    CMC_Variable* initial = getParameter(parameters, 1);
    if (container->getObject(name) != nullptr) return nullptr;

    CMC_Variable* variable = nullptr;
    switch (type) {
        case CMC_ObjectTypes::BOOL: variable = new CMC_Bool(name); break;
        case CMC_ObjectTypes::DOUBLE: variable = new CMC_Double(name); break;
        case CMC_ObjectTypes::INTEGER: variable = new CMC_Integer(name); break;
        default: variable = new CMC_String(name); break;
    }
    // A missing initial value leaves the type's zero value.
    if (initial != nullptr) variable->set(initial);
    variable->setAsTemporary();
    variable->setScene(container);
    container->addObject(variable);
    // The declaring run releases it; without a behaviour to hold it, it lives as long as the container.
    if (auto* behaviour = dynamic_cast<CMC_Behaviour*>(subject)) behaviour->addTempObject(variable);
    return CMC_VariableFactory::copyVariable(variable);
}

CMC_Result CMC_Dummy_Runner::value(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters) {
    // The object itself, of whatever type: statements pass named objects on the same way. A code block that
    // a statement made for itself is not handed out: it goes with that statement, and the value would outlive it.
    CMC_Object* found = container->getObject(text(parameters, 0));
    if (found != nullptr && found->isTemporary() && found->getType() == CMC_ObjectTypes::BEHAVIOUR) return nullptr;
    return found;
}

// --- Timers and objects -------------------------------------------------------------------------

CMC_Variable* CMC_Dummy_Runner::runOnTimer(CMC_Object* subject, CMC_ObjectsContainer* container,
                                           CXVector* parameters) {
    const int period = integer(parameters, 0);
    const int iterations = integer(parameters, 1);
    const CXString codeText = text(parameters, 2);
    const CXString endText = text(parameters, 3);

    CMC_Object* namedCode = container->getObject(codeText);
    CMC_Object* namedEnd = container->getObject(endText);

    CXString timerCode = namedCode != nullptr && namedCode->getType() == CMC_ObjectTypes::BEHAVIOUR
                             ? static_cast<CMC_Behaviour*>(namedCode)->getCode()
                             : codeText;
    timerCode.Replace('&', '$');

    // An end made here from code belongs to the timer run, which releases it when it ends; a behaviour of
    // the game named as the end is only run.
    CMC_Behaviour* end = nullptr;
    bool madeEnd = false;
    if (namedEnd != nullptr) {
        if (namedEnd->getType() == CMC_ObjectTypes::BEHAVIOUR) {
            auto* named = static_cast<CMC_Behaviour*>(namedEnd);
            // A code block goes with the statement that made it (from an argument, right after this call),
            // long before the timer ends: the end behaviour is made from its code instead.
            if (named->isTemporary()) {
                end = makeBehaviour(container, newTimerName(container), named->getCode());
                container->addObject(end);
                madeEnd = true;
            } else {
                end = named;
            }
        }
    } else if (endText.IsString()) {
        end = makeBehaviour(container, newTimerName(container), endText);
        container->addObject(end);
        madeEnd = true;
    }

    auto* arguments = new CXArray();
    arguments->add(new CXString("0"));
    for (int i = 4; i < parameterCount(parameters); ++i) arguments->add(new CXString(text(parameters, i)));

    CMC_Behaviour* timer = makeBehaviour(container, newTimerName(container), timerCode);
    container->addObject(timer);
    const CXString name = timer->getName();
    timer->runOnTimer(period, iterations, arguments, end, madeEnd);
    return CMC_VariableFactory::pooledText(name);
}

CMC_Variable* CMC_Dummy_Runner::create(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters) {
    const CXString keyword = text(parameters, 0);
    const CXString name = text(parameters, 1);
    // The types are made by the creators they register; one without a creator yet makes nothing.
    CMC_ObjectsContainer::Creator creator = nullptr;
    for (const char* creatable : kCreatable) {
        if (keyword.equals(CXString(creatable))) creator = CMC_ObjectsContainer::getCreator(keyword);
    }
    if (creator == nullptr) return nullptr;
    // An element of the name alone: the object starts without properties, file or behaviours.
    CMElement element(name);
    CMC_Object* object = creator(container, &element);
    if (object == nullptr) return nullptr;
    object->setName(name);
    object->setScene(container);
    container->addObject(object);
    return nullptr;
}

CMC_Variable* CMC_Dummy_Runner::getApplicationName(CMC_Object* subject, CMC_ObjectsContainer* container,
                                                   CXVector* parameters) {
    // The script application is the outermost scope of the container chain.
    CMC_ObjectsContainer* scope = container;
    while (scope != nullptr && scope->getType() != CMC_ObjectTypes::APPLICATION) scope = scope->getParent();
    return CMC_VariableFactory::pooledText(scope != nullptr ? scope->getName() : CXString());
}

CMC_Variable* CMC_Dummy_Runner::getCurrentScene(CMC_Object* subject, CMC_ObjectsContainer* container,
                                                CXVector* parameters) {
    CMC_ObjectsContainer* scene = container->getScene() != nullptr ? container->getScene() : container;
    return CMC_VariableFactory::pooledText(scene->getName());
}
