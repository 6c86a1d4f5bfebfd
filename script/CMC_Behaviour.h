#pragma once
#include "script/CMC_Object.h"

class CXArray;

// A named block of script code (type 13, keyword "BEHAVIOUR") that runs when
// an event bound to it fires. This holds what bindings and containers need:
// the code text, the condition's name and the object it resolves to, and
// the run entry point; the interpreter turns the code into statements.
class CMC_Behaviour : public CMC_Object {
public:
    /// An empty behaviour (empty name and code) owned by the container, for the binary form.
    explicit CMC_Behaviour(CMC_ObjectsContainer* container);
    /// A behaviour from a definition element: name, "CODE", "CONDITION", then its event bindings.
    CMC_Behaviour(CMC_ObjectsContainer* container, CMElement* element);
    /// A behaviour made in code with that name and code text, owned by (not registered in) the container.
    CMC_Behaviour(CMC_ObjectsContainer* container, const CXString& name, const CXString& code);
    ~CMC_Behaviour() override;

    /// "ONINIT", "ONDONE", "ONSIGNAL".
    CXString** getBehavioursList() override;

    /// Runs the code with the object as THIS and the texts as $1, $2, ...; true when a statement broke the
    /// run. The statements come with the interpreter; until then nothing runs and this gives false.
    virtual bool run(CMC_Object* object, CXArray* arguments, bool useCondition);
    /// Looks the condition name up through the owner container (null when it names nothing).
    virtual void resolveCondition();

    /// The code text.
    const CXString& getCode() const { return m_code; }
    /// The name of the condition ("CONDITION"), empty when none.
    const CXString& getConditionName() const { return m_conditionName; }
    /// The condition object found by resolveCondition, or null.
    CMC_Object* getCondition() const { return m_condition; }

private:
    CXString m_code;
    CXString m_conditionName;
    CMC_Object* m_condition;  // belongs to the container
};
