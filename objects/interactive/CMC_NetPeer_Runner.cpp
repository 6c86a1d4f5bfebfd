/*
 * Translates script calls into sends on a network object. A name is resolved to a number through
 * the table, run checks the number and the target's type, and a helper per method unpacks the
 * script parameters before calling the peer. The sends return null whether or not anything was
 * sent, so a script gets no error from a wrong name or a missing argument; only the last-text
 * query gives a value.
 */
#include "objects/interactive/CMC_NetPeer_Runner.h"

#include "core/CXArray.h"
#include "objects/interactive/CMC_NetPeer.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

void CMC_NetPeer_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethod("SENDCMD", SENDCMD);
    registerMethod("SENDVARIABLE", SENDVARIABLE);
    registerMethod("SENDTEXT", SENDTEXT);
    registerMethod("SENDBEHAVIOUR", SENDBEHAVIOUR);
    registerMethod("GETLATESTTEXT", GETLATESTTEXT);
}

CMC_Result CMC_NetPeer_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                   CXVector* parameters) {
    // The test relies on SENDCMD and GETLATESTTEXT being the lowest and highest numbers. A method
    // added outside these bounds would go to the common run, and one added inside them without a
    // case would be answered as GETLATESTTEXT.
    if (method < SENDCMD || method > GETLATESTTEXT) return CMC_Runner::run(method, target, container, parameters);
    auto* peer = dynamic_cast<CMC_NetPeer*>(target);
    if (peer == nullptr) return nullptr;
    switch (method) {
        case SENDCMD: return sendCmd(peer, container, parameters);
        case SENDVARIABLE: return sendVariable(peer, container, parameters);
        case SENDTEXT: return sendText(peer, container, parameters);
        case SENDBEHAVIOUR: return sendBehaviour(peer, container, parameters);
        default: return getLatestText(peer, container, parameters);
    }
}

bool CMC_NetPeer_Runner::targetAndName(CXVector* parameters, CXString* target, CXString* name) {
    int count = parameterCount(parameters);
    if (count == 0) return false;
    // With ("hi") the target is "" and the name is "hi"; with ("Ann", "hi") they are "Ann" and
    // "hi". Arguments after the second are not looked at.
    if (count == 1) {
        *target = CXString();
        return parameterText(parameters, 0, name);
    }
    return parameterText(parameters, 0, target) && parameterText(parameters, 1, name);
}

CMC_Variable* CMC_NetPeer_Runner::sendCmd(CMC_NetPeer* peer, CMC_ObjectsContainer*, CXVector* parameters) {
    CXString command;
    if (!parameterText(parameters, 0, &command)) return nullptr;
    int count = parameterCount(parameters);
    // Unlike the other sends, this one takes no target: the first argument is the command and the
    // rest are its parameters. ("MOVE", "3", "4") gives a list of two strings, while ("MOVE")
    // alone passes null instead of an empty list.
    CXArray* list = nullptr;
    if (count > 1) {
        list = new CXArray(count - 1, 0.75f);
        for (int i = 1; i < count; ++i) {
            CXString text;
            // The result is not checked, so each argument adds one entry and later parameters keep
            // their positions.
            parameterText(parameters, i, &text);
            list->add(new CXString(text));
        }
    }
    peer->sendCmd(CXString(), command, list);
    if (list != nullptr) {
        // The strings and the list belong to this method and end here, so a peer's sendCmd must be
        // finished with these pointers when it returns.
        for (int i = 0; i < list->getSize(); ++i) delete static_cast<CXString*>(list->at(i));
        delete list;
    }
    return nullptr;
}

CMC_Variable* CMC_NetPeer_Runner::sendVariable(CMC_NetPeer* peer, CMC_ObjectsContainer* container,
                                               CXVector* parameters) {
    CXString target, name;
    if (container == nullptr || !targetAndName(parameters, &target, &name)) return nullptr;
    CMC_Object* object = container->getObject(name);
    // A name that is unknown, or that belongs to an object with no variable form, sends nothing.
    CMC_Variable* variable = object != nullptr ? object->asVariable() : nullptr;
    if (variable != nullptr) peer->sendVar(target, variable);
    return nullptr;
}

CMC_Variable* CMC_NetPeer_Runner::sendText(CMC_NetPeer* peer, CMC_ObjectsContainer*, CXVector* parameters) {
    CXString target, text;
    if (targetAndName(parameters, &target, &text)) peer->sendText(target, text);
    return nullptr;
}

CMC_Variable* CMC_NetPeer_Runner::sendBehaviour(CMC_NetPeer* peer, CMC_ObjectsContainer* container,
                                                CXVector* parameters) {
    CXString target, name;
    if (container == nullptr || !targetAndName(parameters, &target, &name)) return nullptr;
    // The cast gives null both for a missing object and for one of another type, so one test
    // covers both.
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(container->getObject(name));
    if (behaviour != nullptr) peer->sendBehaviour(target, behaviour);
    return nullptr;
}

CMC_Variable* CMC_NetPeer_Runner::getLatestText(CMC_NetPeer* peer, CMC_ObjectsContainer*, CXVector*) {
    // The text goes into a newly allocated variable; when none can be allocated the script gets
    // null.
    CMC_String* value = CMC_VariableFactory::allocString();
    if (value != nullptr) value->setValue(peer->getLatestText());
    return value;
}
