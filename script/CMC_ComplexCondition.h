#pragma once
#include "script/CMC_BasicCondition.h"

class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// COMPLEXCONDITION (type 11): two other conditions, named by CONDITION1 and
// CONDITION2, joined by AND (1) or OR (2). The parts are looked up by name
// through the owner container at every evaluation, always evaluated with
// their events on, and the second is skipped when the first decides. A name
// that finds nothing, or finds an object that is not a condition, makes the
// whole condition false without any event.
class CMC_ComplexCondition : public CMC_BasicCondition {
public:
    /// The type number.
    static constexpr int kType = 11;
    /// The operator codes.
    enum Operator { AND = 1, OR = 2 };

    /// A complex condition from a definition element: OPERATOR, CONDITION1, CONDITION2.
    CMC_ComplexCondition(CMC_ObjectsContainer* container, CMElement* element);
    /// A complex condition for the binary form: named "temp", empty texts, AND, no result bindings.
    explicit CMC_ComplexCondition(CMC_ObjectsContainer* container);
    ~CMC_ComplexCondition() override;

    /// The common head, then CONDITION1, CONDITION2 and OPERATOR; reading resolves the operator again.
    void serialize(CXArchive* archive) override;
    /// Combines the two parts; with fire on it runs the result's binding.
    bool valid(bool fire) override;

    /// The name of the first part.
    const CXString& getCondition1() const { return m_condition1; }
    /// The name of the second part.
    const CXString& getCondition2() const { return m_condition2; }
    /// The operator code (1 AND, 2 OR).
    int getOperator() const { return m_operator; }

    /// Registers the creator of the definition keyword "COMPLEXCONDITION" with the objects container.
    static void registerType();

private:
    // "AND" gives 1, "OR" 2; any other text keeps the code.
    void resolveOperator();
    // The condition of that name in the owner container's chain, or null when it is none.
    CMC_BasicCondition* part(const CXString& name);

    CXString m_condition1;
    CXString m_condition2;
    CXString m_operatorText;
    int m_operator;
};
