#pragma once
#include "script/CMC_Object.h"

class CMElement;
class CMC_ObjectsContainer;
class CXArchive;

// The common part of CONDITION and COMPLEXCONDITION: the events
// ONRUNTIMESUCCESS and ONRUNTIMEFAILED, which an evaluation with fire on
// runs after deciding, and the evaluation operation valid.
//
// An evaluation may re-enter the same condition (a complex condition that
// names itself, directly or through others, or an operand that checks its
// own condition). Each evaluation is a level of the thread's depth budget
// (CDepthBudget): one the stack has no room for is false at once and runs
// no event, so such a cycle ends instead of exhausting the stack.
class CMC_BasicCondition : public CMC_Object {
public:
    /// A condition from a definition element: binds its events and notes whether the two result events
    /// are bound.
    CMC_BasicCondition(CMC_ObjectsContainer* container, CMElement* element, int type);
    /// A condition for the binary form: named "temp", owned by the container, with no result bindings.
    CMC_BasicCondition(CMC_ObjectsContainer* container, int type);
    ~CMC_BasicCondition() override;

    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONRUNTIMESUCCESS", "ONRUNTIMEFAILED".
    CXString** getBehavioursList() override;
    /// Writes or reads the common head only.
    void serialize(CXArchive* archive) override;
    /// Notes afresh whether the two result events are bound (after a binary load resolved the bindings).
    void noteResultBindings();
    /// The truth of the condition; with fire on it also runs the success or failure binding.
    virtual bool valid(bool fire) = 0;

protected:
    /// Runs the first binding of ONRUNTIMESUCCESS (result true) or ONRUNTIMEFAILED (false) with this
    /// condition as the object, when the condition was built with such a binding.
    void fireResult(bool result);

private:
    // Runs the first binding of the key with this condition as the object.
    void runFirstBinding(const char* key);

    bool m_hasSuccess;  // a success binding existed when the condition was built
    bool m_hasFailure;  // a failure binding existed when the condition was built
};
