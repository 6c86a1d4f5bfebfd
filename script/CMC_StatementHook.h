#pragma once
#include "script/CMC_Result.h"

#include <cstdint>

class CMC_Behaviour;
class CMC_Behaviour_Entry;
class CMC_ObjectsContainer;
class CMC_Runner;
class CXArray;
class CXString;
class CXVector;

// What the development edition's debugger registers with the interpreter
// (CMC_Behaviour_Entry::debugger). While one is registered, every method
// call of a statement goes through call instead of straight to the runner,
// and behaviour runs report their statements and their end. Without one the
// interpreter makes none of these calls.
class CMC_StatementHook {
public:
    virtual ~CMC_StatementHook() = default;
    /// Makes (or withholds) the method call of a statement: the runner's run by number, or by name when
    /// method is -1, on target with the parameter values. behaviour is the statement's owner (may be null),
    /// self the run's THIS and arguments the run's argument texts (either may be null). The call's result,
    /// or BREAK when the debugger stops the behaviour here.
    virtual CMC_Result call(CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement, CMC_ObjectsContainer* container,
                            CXVector* parameters, CMC_Object* target, CMC_Object* self, CMC_Runner* runner,
                            int method, const CXString& methodName, CXArray* arguments) = 0;
    /// A statement of the behaviour is about to run.
    virtual void onStatement(CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement) = 0;
    /// A run of the behaviour that did anything has ended.
    virtual void onRunEnd(CMC_Behaviour* behaviour) = 0;
};
