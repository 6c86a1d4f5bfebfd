#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "script/CMC_Result.h"

#include <span>
#include <vector>

class CHashtable;
class CMC_Bool;
class CMC_Double;
class CMC_Integer;
class CMC_Object;
class CMC_ObjectsContainer;
class CMC_String;
class CMC_Variable;
class CStringHashCode;
class CXVector;

// The method dispatcher shared by every object of a type: a table of method
// names to numbers, a run by number or by name, the parameter getters, and
// the methods common to every object (96 SEND ... 109 OVERIDESIGNALS). A
// type's runner registers its own names after the common ones and hands
// every number it does not know to CMC_Runner::run.
//
// A method gives back a CMC_Result: nothing, a script object (mostly a
// pooled value) or a control code.
//
// Parameters are read through getParameter only: an index outside the list,
// a missing list, or an element that is not a value object gives null (read
// as a STRING, such an object gives its name), and every method treats null
// as its missing-parameter case. An EXPRESSION stands for its fresh result
// (statements never hand one over: they calculate every argument before the
// call, so that no script runs while a method reads its parameters).
//
// A derived runner that overrides one form of run brings the other into
// scope with `using CMC_Runner::run;`.
class CMC_Runner : public CXObject {
public:
    /// The common method numbers.
    enum CommonMethod {
        SEND = 96,
        ADDTOGROUP = 97,
        ADDTOARRAY = 98,
        GETNAME = 99,
        CLONE = 100,
        ADDBEHAVIOUR = 101,
        GETCLONEINDEX = 102,
        MSGBOX = 103,
        RESETCLONES = 104,
        REMOVEBEHAVIOUR = 105,
        GETCLONESNO = 106,
        REMOVEALLBEHAVIOURS = 107,
        REMOVEBEHAVIOURFORCE = 108,
        OVERIDESIGNALS = 109,
    };

    /// A method name and its number, as a runner's name table lists them.
    struct MethodName {
        const char* name;
        int number;
    };

    /// A runner without a method table yet.
    CMC_Runner();
    /// Destroys the table, its numbers and the lookup key.
    ~CMC_Runner() override;
    CMC_Runner(const CMC_Runner&) = delete;
    CMC_Runner& operator=(const CMC_Runner&) = delete;

    /// Creates the method table with the fourteen common methods; derived runners call it first.
    virtual void prepareMthHashSet();
    /// Forgets what a game left in the runner, so that the next game finds it as new (nothing here; a
    /// runner that keeps state between calls clears it).
    virtual void resetGameState();
    /// Does nothing.
    virtual void toDebug(const CXString& text, CXVector* parameters);
    /// The value at the index of the list, or null when there is none or it is not a value object.
    virtual CMC_Variable* getParameter(CXVector* parameters, int index);
    /// The parameter as a BOOL (itself, or a conversion already handed back to its pool), or null.
    virtual CMC_Bool* getParameterBool(CXVector* parameters, int index);
    /// The parameter as a DOUBLE (itself, or a conversion already handed back to its pool), or null.
    virtual CMC_Double* getParameterDouble(CXVector* parameters, int index);
    /// The parameter as an INTEGER (itself, or a conversion already handed back to its pool), or null.
    virtual CMC_Integer* getParameterInteger(CXVector* parameters, int index);
    /// The parameter as a STRING (itself, or a conversion already handed back to its pool); an object that
    /// is no value gives its name the same way; null when there is none.
    virtual CMC_String* getParameterString(CXVector* parameters, int index);
    /// Runs a common method (96 to 109) on the target; any other number gives nothing and does nothing.
    virtual CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                           CXVector* parameters);
    /// Runs the method of that name (run by the number resolveMethod gives).
    virtual CMC_Result run(const CXString& method, CMC_Object* target, CMC_ObjectsContainer* container,
                           CXVector* parameters);
    /// The number of the exact method name, or -1.
    virtual int resolveMethod(const CXString& method);
    /// Whether the method of that number only reads its parameters while it runs (never changes one, keeps
    /// one past the call or hands one back), so that a statement may lend it values it keeps; false here.
    /// A runner that changes what a number does answers for it again.
    virtual bool onlyReadsParameters(int method);
    /// Every name of the method table, in the table's bucket order (empty before prepareMthHashSet).
    std::vector<CXString> getMethodNames();

protected:
    /// Adds a name and its number to the table (the first registration of a name wins).
    void registerMethod(const char* name, int number);
    /// Adds every name of the table with its number, in the table's order.
    void registerMethods(std::span<const MethodName> names);
    /// The text of the parameter (its STRING conversion), or false when there is no such parameter.
    bool parameterText(CXVector* parameters, int index, CXString* text);
    /// The number of elements of the list (0 for null).
    static int parameterCount(CXVector* parameters);

private:
    // The common methods.
    CMC_Variable* runSend(CMC_Object* target, CXVector* parameters);
    CMC_Variable* runAddToCollection(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters,
                                     int collectionType);
    CMC_Variable* runGetName(CMC_Object* target);
    CMC_Variable* runClone(CMC_Object* target, CXVector* parameters);
    CMC_Variable* runAddBehaviour(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* runRemoveBehaviour(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters,
                                     bool force);
    CMC_Variable* runOverideSignals(CMC_Object* target, CXVector* parameters);
    // A pooled INTEGER holding the value.
    CMC_Variable* newInteger(int value);

    CHashtable* m_methods;
    CStringHashCode* m_lookupKey;
};
