#pragma once
#include "script/CMC_Runner.h"

class CMC_Behaviour;

// The global "@" functions of the script language (@IF, @LOOP, @INT, ...):
// the methods of object type 0, which has no objects. One shared instance
// serves every "@" statement; its name table holds only the nineteen
// functions below (none of the common methods 96 to 109), and a number it
// does not know does nothing.
//
// The subject of a call is the behaviour that holds the "@" statement (it
// owns the variables the declarations make); the container is that
// behaviour's container, the scope of every name.
//
// Every function reads its parameters through the bounds-checked getters; a
// call with fewer parameters than the function needs does nothing and gives
// null (see minimumParameters).
class CMC_Dummy_Runner : public CMC_Runner {
public:
    /// The function numbers.
    enum Function {
        IF = 1,
        WHILE = 2,
        RETURN = 3,
        BREAK = 4,
        CONV = 5,
        MSGBOX = 6,
        BOOL = 7,
        DOUBLE = 8,
        INT = 9,
        STRING = 10,
        LOOP = 11,
        VALUE = 12,
        RUNONTIMER = 13,
        CREATE = 14,
        GETAPPLICATIONNAME = 15,
        GETCURRENTSCENE = 16,
        ONEBREAK = 17,
        CONTINUE = 18,
        FOR = 19,
    };

    /// A runner without its name table (prepareMthHashSet builds it).
    CMC_Dummy_Runner();
    /// The base runner's clean-up.
    ~CMC_Dummy_Runner() override;

    /// Builds the table of the nineteen function names, without the common methods.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the function of that number; any other number does nothing and gives null.
    CMC_Result run(int method, CMC_Object* subject, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// IF and LOOP read their parameters' texts and numbers only.
    bool onlyReadsParameters(int method) override;
    /// The fewest parameters the function needs (0 for numbers that read none or are unknown).
    static int minimumParameters(int method);
    /// Gives the runner factory the maker of this runner for the slot of type 0 (pDummyRunner).
    static bool registerWithFactory();

private:
    CMC_Result _if(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _while(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _return(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* conv(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    // BOOL, DOUBLE, INT and STRING: one declaration on the value type's number.
    CMC_Variable* declare(int type, CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Result loop(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Result value(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* runOnTimer(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* create(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* getApplicationName(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* getCurrentScene(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Result _for(CMC_Object* subject, CMC_ObjectsContainer* container, CXVector* parameters);

    // The parameter's text, empty when there is none.
    CXString text(CXVector* parameters, int index);
    // The parameter's own text when it is a STRING (read in place), else null.
    const CXString* textIn(CXVector* parameters, int index);
    // Runs the body the chosen text names or holds (nothing for an empty text); BREAK when it broke.
    static CMC_Result runBranch(CMC_ObjectsContainer* container, const CXString& chosen);
    // The parameter's INTEGER value, 0 when there is none.
    int integer(CXVector* parameters, int index);
    // A free "timer_" name: the next counter value whose name nothing in the container resolves to.
    static CXString newTimerName(CMC_ObjectsContainer* container);
    // A new behaviour of that name made from the code and prepared (statements parsed).
    static CMC_Behaviour* makeBehaviour(CMC_ObjectsContainer* container, const CXString& name, const CXString& code);
};
