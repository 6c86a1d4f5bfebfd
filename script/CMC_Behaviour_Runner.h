#pragma once
#include "script/CMC_Runner.h"

class CMC_Behaviour;
class CXArray;

// The methods a script calls on a behaviour (type 13), as in B^RUN(1,2): run
// it as a subroutine with arguments and take back "__RETURN__" (RUN), the
// same with the behaviour's condition checked (RUNC), run it in a counted
// loop (RUNLOOPED), take it out of its container (BREAK), and switch it on
// and off (ENABLE, DISABLE). Every other number goes to the common methods
// of CMC_Runner.
//
// Arguments reach the called behaviour as texts ($1, $2, ...): a value as
// its text, the name of a script object that is not a plain value (an
// ANIMO, a behaviour) enclosed in double quotes.
//
// Every method reads its parameters through the bounds-checked getters; a
// target that is not a behaviour is refused (null, nothing runs).
class CMC_Behaviour_Runner : public CMC_Runner {
public:
    /// The method numbers.
    enum Method {
        RUN = 1,
        RUNC = 2,
        RUNLOOPED = 3,
        BREAK = 4,
        ENABLE = 5,
        DISABLE = 6,
    };

    /// A runner without its method table (prepareMthHashSet builds it).
    CMC_Behaviour_Runner();
    /// The base runner's clean-up.
    ~CMC_Behaviour_Runner() override;

    /// The common methods, then RUN, RUNC, RUNLOOPED, BREAK, ENABLE, DISABLE.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the method of that number on the behaviour; numbers it does not know go to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;
    /// RUN, RUNC and RUNLOOPED read their parameters' texts and numbers only.
    bool onlyReadsParameters(int method) override;

    /// Deletes every text of an argument list (null elements skipped) and the list; null does nothing.
    static void flushParams(CXArray* list);
    /// Gives the runner factory the maker of this runner for the slot of type 13 (pBehaviourRunner).
    static bool registerWithFactory();

private:
    // RUN and RUNC: one run with the parameters as arguments, with or without the condition.
    CMC_Result runOnce(CMC_Behaviour* behaviour, CMC_ObjectsContainer* container, CXVector* parameters,
                       bool useCondition);
    CMC_Variable* runLooped(CMC_Behaviour* behaviour, CMC_ObjectsContainer* container, CXVector* parameters);

    // A new argument list of the parameters' texts (see argumentText), or null for no parameter vector.
    CXArray* getParams(CMC_ObjectsContainer* container, CXVector* parameters);
    // The argument text of one parameter: its text, enclosed in double quotes when it names a script
    // object that is not a plain value; empty for a missing parameter.
    CXString argumentText(CMC_ObjectsContainer* container, CXVector* parameters, int index);
    // The parameter's INTEGER value, or the fallback when there is none.
    int integer(CXVector* parameters, int index, int fallback);
};
