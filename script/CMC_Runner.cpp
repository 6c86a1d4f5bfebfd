/*
 * Provides what the script runners share: a table from method names to numbers, getters that turn
 * call arguments into typed values, and the methods that work on script objects of different
 * kinds. A call by name is resolved to a number and passed to the numeric run, which derived
 * runners override and which falls back to the one here for numbers they do not handle. The table
 * has to be filled by prepareMthHashSet before names resolve. Values made for a caller come from
 * the pools of CMC_VariableFactory and are never owned by it.
 */
#include "script/CMC_Runner.h"

#include "core/CHashtable.h"
#include "core/CInteger.h"
#include "core/CReport.h"
#include "core/CStringHashCode.h"
#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Array.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Expression.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

namespace {

// The number also sizes the argument array in runAddBehaviour, so a change here reaches beyond the
// method table.
constexpr int kTableSize = 101;
constexpr double kTableLoad = 0.75;

// The common methods in the order they are registered.
constexpr CMC_Runner::MethodName kCommonMethods[] = {
    {"SEND", CMC_Runner::SEND},
    {"ADDTOGROUP", CMC_Runner::ADDTOGROUP},
    {"ADDTOARRAY", CMC_Runner::ADDTOARRAY},
    {"GETNAME", CMC_Runner::GETNAME},
    {"CLONE", CMC_Runner::CLONE},
    {"ADDBEHAVIOUR", CMC_Runner::ADDBEHAVIOUR},
    {"GETCLONEINDEX", CMC_Runner::GETCLONEINDEX},
    {"MSGBOX", CMC_Runner::MSGBOX},
    {"RESETCLONES", CMC_Runner::RESETCLONES},
    {"REMOVEBEHAVIOUR", CMC_Runner::REMOVEBEHAVIOUR},
    {"REMOVEBEHAVIOURFORCE", CMC_Runner::REMOVEBEHAVIOURFORCE},
    {"REMOVEALLBEHAVIOURS", CMC_Runner::REMOVEALLBEHAVIOURS},
    {"GETCLONESNO", CMC_Runner::GETCLONESNO},
    {"OVERIDESIGNALS", CMC_Runner::OVERIDESIGNALS},
};

// A value object of a basic type number is of that type's class (only those classes are made with
// those numbers), so the type number is checked instead of a dynamic_cast.
template <typename Value>
Value* ofType(CMC_Variable* value, int type) {
    return value != nullptr && value->getType() == type ? static_cast<Value*>(value) : nullptr;
}

// The value the getter converted, checked to be of the wanted class; a
// conversion made for the caller goes back to its pool at once (the ring
// keeps it readable while the caller reads it).
template <typename Value>
Value* converted(CMC_Variable* value, int type) {
    if (value == nullptr) return nullptr;
    if (value->getType() == type) return static_cast<Value*>(value);
    // For a STRING argument where an INTEGER is wanted, convert gives an INTEGER, which is
    // returned although already freed to its pool. Callers must therefore read it at once and not
    // keep the pointer. If convert hands back the value itself, it is not freed, since it was not
    // made here.
    CMC_Variable* made = value->convert(type);
    if (made == nullptr) return nullptr;
    auto* result = ofType<Value>(made, type);
    if (made != value) CMC_VariableFactory::free(made);
    return result;
}

// An event key as scripts write it: "$" stands for "^".
CXString eventKey(CXString text) {
    // The text is a copy, so the caller's string keeps its "$". For example, "ONSIGNAL$GO" becomes
    // "ONSIGNAL^GO".
    text.Replace('$', '^');
    return text;
}

} // namespace

// The table stays null until the first registration. The text "temp" is only a placeholder,
// overwritten by each lookup.
CMC_Runner::CMC_Runner() : m_methods(nullptr), m_lookupKey(new CStringHashCode(CXString("temp"))) {}

CMC_Runner::~CMC_Runner() {
    if (m_methods != nullptr) {
        CXVector* numbers = m_methods->getElements();
        // The number objects are deleted before the table, since the table is what lists them.
        for (int i = 0; i < numbers->getSize(); ++i) delete numbers->at(i);
        delete m_methods;
    }
    delete m_lookupKey;
}

void CMC_Runner::prepareMthHashSet() {
    if (m_methods == nullptr) m_methods = new CHashtable(kTableSize, kTableLoad, true);
    registerMethods(kCommonMethods);
}

void CMC_Runner::registerMethod(const char* name, int number) {
    // The table is made on demand here too, so a method can be registered without
    // prepareMthHashSet having run.
    if (m_methods == nullptr) m_methods = new CHashtable(kTableSize, kTableLoad, true);
    m_methods->put(new CStringHashCode(CXString(name)), new CInteger(number));
}

void CMC_Runner::registerMethods(std::span<const MethodName> names) {
    for (const MethodName& method : names) registerMethod(method.name, method.number);
}

int CMC_Runner::resolveMethod(const CXString& method) {
    if (m_methods == nullptr) return -1;
    // One key object is refilled for each lookup to avoid an allocation per call. A lookup thus
    // changes the runner, so two threads cannot resolve names on it at the same time.
    m_lookupKey->set(method.c_str());
    auto* number = static_cast<CInteger*>(m_methods->get(m_lookupKey));
    return number != nullptr ? number->toInt() : -1;
}

bool CMC_Runner::onlyReadsParameters(int method) { return false; }

std::vector<CXString> CMC_Runner::getMethodNames() {
    std::vector<CXString> names;
    CXVector* keys = m_methods != nullptr ? m_methods->getKeys() : nullptr;
    if (keys == nullptr) return names;
    // The vector is the caller's; its keys stay the table's.
    for (int i = 0; i < keys->getSize(); ++i) names.push_back(static_cast<CStringHashCode*>(keys->at(i))->getString());
    delete keys;
    return names;
}

void CMC_Runner::resetGameState() {}

void CMC_Runner::toDebug(const CXString& text, CXVector* parameters) {}

// --- Parameters ---------------------------------------------------------------------------------

int CMC_Runner::parameterCount(CXVector* parameters) { return parameters != nullptr ? parameters->getSize() : 0; }

// Gives null for a missing list, an index outside it, an empty slot or an object that is no value.
// Each call on an EXPRESSION calculates it anew, with whatever that sets off, so two calls for the
// same index may give different objects or values.
CMC_Variable* CMC_Runner::getParameter(CXVector* parameters, int index) {
    if (parameters == nullptr || index < 0 || index >= parameters->getSize()) return nullptr;
    // Parameter lists hold script objects (or null).
    auto* element = static_cast<CMC_Object*>(parameters->at(index));
    if (element == nullptr) return nullptr;
    // A statement that names an object of another kind hands over that object: it is no value.
    CMC_Variable* value = element->asVariable();
    // An expression stands for its freshly calculated result.
    if (value != nullptr && value->getType() == CMC_ObjectTypes::EXPRESSION) {
        // The type number has just been checked, which is what makes the static_cast valid.
        auto* expression = static_cast<CMC_Expression*>(value);
        expression->calculate();
        return expression->getResult();
    }
    return value;
}

// This getter and the two numeric ones below give null both for an absent argument and for a
// failed conversion; the caller picks the default, such as a count of 1 in CLONE.
CMC_Bool* CMC_Runner::getParameterBool(CXVector* parameters, int index) {
    return converted<CMC_Bool>(getParameter(parameters, index), CMC_ObjectTypes::BOOL);
}

CMC_Double* CMC_Runner::getParameterDouble(CXVector* parameters, int index) {
    return converted<CMC_Double>(getParameter(parameters, index), CMC_ObjectTypes::DOUBLE);
}

CMC_Integer* CMC_Runner::getParameterInteger(CXVector* parameters, int index) {
    return converted<CMC_Integer>(getParameter(parameters, index), CMC_ObjectTypes::INTEGER);
}

CMC_String* CMC_Runner::getParameterString(CXVector* parameters, int index) {
    CMC_Variable* value = getParameter(parameters, index);
    if (value != nullptr) return converted<CMC_String>(value, CMC_ObjectTypes::STRING);
    // An object that is no value reads as its text form, its name (a behaviour named without quotes).
    auto* object = parameters != nullptr && index >= 0 && index < parameters->getSize()
                       ? static_cast<CMC_Object*>(parameters->at(index))
                       : nullptr;
    // An EXPRESSION gets this far only when its calculation gave no result. It then reads as
    // nothing, because falling back to its name would pass that name off as the calculated text.
    if (object == nullptr || (object->asVariable() != nullptr && object->getType() == CMC_ObjectTypes::EXPRESSION))
        return nullptr;
    CMC_String* name = CMC_VariableFactory::allocString();
    if (name == nullptr) return nullptr;
    name->setValue(object->getName());
    // The string is freed before it is returned, as in converted, so the caller has to copy the
    // text straight away; parameterText does so.
    CMC_VariableFactory::free(name);
    return name;
}

// On false the caller's text is left as it was, which runAddBehaviour relies on for its further
// arguments.
bool CMC_Runner::parameterText(CXVector* parameters, int index, CXString* text) {
    CMC_String* value = getParameterString(parameters, index);
    if (value == nullptr) return false;
    *text = value->getValue();
    return true;
}

// --- Running ------------------------------------------------------------------------------------

CMC_Result CMC_Runner::run(const CXString& method, CMC_Object* target, CMC_ObjectsContainer* container,
                           CXVector* parameters) {
    // The numeric overload is virtual, so the most derived runner sees the number first. An
    // unknown name arrives there as -1.
    return run(resolveMethod(method), target, container, parameters);
}

CMC_Result CMC_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                           CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // Only GETNAME, GETCLONEINDEX and GETCLONESNO answer with a value, a pooled one; the other
    // methods give nothing, as does an unknown number.
    switch (method) {
        case SEND:
            return runSend(target, parameters);
        case ADDTOGROUP:
            return runAddToCollection(target, container, parameters, CMC_ObjectTypes::GROUP);
        case ADDTOARRAY:
            return runAddToCollection(target, container, parameters, CMC_ObjectTypes::ARRAY);
        case GETNAME:
            return runGetName(target);
        case CLONE:
            return runClone(target, parameters);
        case ADDBEHAVIOUR:
            return runAddBehaviour(target, container, parameters);
        case GETCLONEINDEX:
            return newInteger(target->getCloneIdx());
        case MSGBOX:
            // The development edition shows the target, when called from a script (with a container).
            if (container != nullptr && CReport::isOn()) {
                CXString text = target->toString();
                text += " : ";
                text += target->getName();
                text += " (";
                text += CMC_Object::typeToString(target->getType());
                text += ")";
                CReport::show(text);
            }
            return nullptr;
        case RESETCLONES:
            target->resetClones();
            return nullptr;
        case REMOVEBEHAVIOUR:
            return runRemoveBehaviour(target, container, parameters, false);
        case GETCLONESNO:
            return newInteger(target->getClonesNo());
        case REMOVEALLBEHAVIOURS:
            target->removeAllBehaviours();
            return nullptr;
        case REMOVEBEHAVIOURFORCE:
            return runRemoveBehaviour(target, container, parameters, true);
        case OVERIDESIGNALS:
            return runOverideSignals(target, parameters);
        default:
            return nullptr;
    }
}

CMC_Variable* CMC_Runner::runSend(CMC_Object* target, CXVector* parameters) {
    CXString text;
    if (!parameterText(parameters, 0, &text)) return nullptr;
    // A text that starts with "@" is itself the full signal name and is sent unchanged. Any other
    // text becomes the qualifier of ONSIGNAL, so SEND("GO") fires "ONSIGNAL^GO".
    if (text.GetAt(0) == '@') {
        target->onSignal(text);
    } else {
        target->onSignal(CXString("ONSIGNAL^") + text);
    }
    return nullptr;
}

CMC_Variable* CMC_Runner::runAddToCollection(CMC_Object* target, CMC_ObjectsContainer* container,
                                             CXVector* parameters, int collectionType) {
    // The object named by the parameter, looked up through the container, takes
    // the target as a member when it is a GROUP (CMC_Groupped::add) or a copy of
    // the target's value when it is an ARRAY (CMC_Array::add). Any other object
    // takes nothing.
    CXString name;
    if (container != nullptr && parameterText(parameters, 0, &name)) {
        CMC_Object* found = container->getObject(name);
        if (found != nullptr && found->getType() == collectionType) {
            if (collectionType == CMC_ObjectTypes::ARRAY) {
                // The type number has already matched; the dynamic_cast then confirms the class
                // before the object is used as an ARRAY or, below, as a GROUP.
                if (auto* array = dynamic_cast<CMC_Array*>(found)) array->add(target->asVariable());
            } else if (auto* group = dynamic_cast<CMC_Groupped*>(found)) {
                group->add(target);
            }
        }
    }
    // The flush is outside the lookup, so it happens also when there is no container or the name
    // finds no suitable object.
    CMC_Object::flush(getParameter(parameters, 0), false);
    return nullptr;
}

CMC_Variable* CMC_Runner::runGetName(CMC_Object* target) {
    CMC_String* result = CMC_VariableFactory::allocString();
    if (result != nullptr) result->setValue(target->getName());
    return result;
}

CMC_Variable* CMC_Runner::runClone(CMC_Object* target, CXVector* parameters) {
    // The default of 1 holds when the argument is absent or cannot be converted. A number that was
    // given, zero and negatives included, goes to clone unchanged.
    int count = 1;
    if (parameterCount(parameters) >= 1) {
        CMC_Integer* value = getParameterInteger(parameters, 0);
        if (value != nullptr) count = value->getValue();
    }
    target->clone(count);
    return nullptr;
}

CMC_Variable* CMC_Runner::runAddBehaviour(CMC_Object* target, CMC_ObjectsContainer* container,
                                          CXVector* parameters) {
    // The event key and the behaviour name are both required; with fewer arguments, or if either
    // cannot be read as text, no binding is made.
    if (parameterCount(parameters) < 2) return nullptr;
    CXString key;
    CXString name;
    if (!parameterText(parameters, 0, &key) || !parameterText(parameters, 1, &name)) return nullptr;
    // The name is resolved now, in the calling container, so the binding receives the object found
    // at this moment and not a name to look up later.
    CMC_Object* behaviour = container != nullptr ? container->getObject(name) : nullptr;
    // Further parameters become the binding's argument texts.
    CXArray* arguments = nullptr;
    // The array is made only for a third or later argument, so a plain binding passes null rather
    // than an empty array. With "ONSIGNAL$GO", a behaviour name and "5", the key is "ONSIGNAL^GO"
    // and the array holds the single text "5".
    for (int i = 2; i < parameterCount(parameters); ++i) {
        if (arguments == nullptr) arguments = new CXArray(kTableSize, 0.75f);
        CXString text;
        // The result is ignored on purpose: an argument that cannot be read is added as an empty
        // text, which keeps the later ones at their positions.
        parameterText(parameters, i, &text);
        arguments->add(new CXString(text));
    }
    target->addBehaviour(eventKey(key), behaviour, arguments, container);
    CMC_Object::flush(getParameter(parameters, 0), false);
    CMC_Object::flush(getParameter(parameters, 1), false);
    return nullptr;
}

// Gives null when the pool supplies no object, which the script sees as no result.
CMC_Variable* CMC_Runner::newInteger(int value) {
    CMC_Integer* result = CMC_VariableFactory::allocInteger();
    if (result != nullptr) result->setValue(value);
    return result;
}

CMC_Variable* CMC_Runner::runRemoveBehaviour(CMC_Object* target, CMC_ObjectsContainer* container,
                                             CXVector* parameters, bool force) {
    CXString key;
    if (!parameterText(parameters, 0, &key)) return nullptr;
    // The forced form passes the key alone, while the plain one also tells the target which
    // container asks. Both translate "$" as ADDBEHAVIOUR does, so the spelling used to bind an
    // event also removes it.
    if (force) {
        target->removeBehaviourForce(eventKey(key));
    } else {
        target->removeBehaviour(eventKey(key), container);
    }
    return nullptr;
}

CMC_Variable* CMC_Runner::runOverideSignals(CMC_Object* target, CXVector* parameters) {
    // Only a null list is reported, and only while reporting is on. Otherwise the getter below
    // returns null for it, and the target's setting stays as it was, just as for an empty list or
    // an argument that is no BOOL and does not convert to one.
    if (parameters == nullptr && CReport::isOn()) {
        CReport::show(target->getName() + " : " + "induficient parameters passed to overideSignals, expecting one bool");
        return nullptr;
    }
    CMC_Bool* value = getParameterBool(parameters, 0);
    if (value != nullptr) target->overideSignals(value->getValue());
    return nullptr;
}
