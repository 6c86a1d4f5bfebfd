#pragma once
#include "script/CMC_BasicCondition.h"

#include <memory>

class CMC_Behaviour;
class CMC_Behaviour_Entry;
class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// CONDITION (type 10): OPERAND1 OPERATOR OPERAND2. The operands are
// statements parsed once at init and run at every evaluation; the second
// value is converted to the type of the first, whose equals or compare then
// decides. Operators: EQUAL 1, NOTEQUAL 2, LESS 3, LESSEQUAL 4, GREATER 5,
// GREATEREQUAL 6, INSTANCEOF 7 (never true for the object form). The static
// forms evaluate a comparison written inline (@IF, @WHILE) without an object.
class CMC_Condition : public CMC_BasicCondition {
public:
    /// The type number.
    static constexpr int kType = 10;
    /// The operator codes.
    enum Operator { EQUAL = 1, NOTEQUAL = 2, LESS = 3, LESSEQUAL = 4, GREATER = 5, GREATEREQUAL = 6, INSTANCEOF = 7 };

    /// A condition from a definition element: OPERATOR, OPERAND1, OPERAND2 (absent ones empty).
    CMC_Condition(CMC_ObjectsContainer* container, CMElement* element);
    /// A condition for the binary form: named "temp", empty texts, EQUAL, no result bindings.
    explicit CMC_Condition(CMC_ObjectsContainer* container);
    ~CMC_Condition() override;

    /// Fires "ONINIT" when bound, then parses the two operand texts into statements.
    void init() override;
    /// Releases the operand statements and their holder, then the common done.
    bool done(bool flag) override;
    /// The common head, then OPERAND1, OPERAND2 and OPERATOR; reading resolves the operator again.
    void serialize(CXArchive* archive) override;
    /// Runs both operands and compares them; false when either yields no value or no conversion exists
    /// (then no event runs). With fire on it runs the result's binding.
    bool valid(bool fire) override;

    /// The first operand text.
    const CXString& getOperand1() const { return m_operand1; }
    /// The second operand text.
    const CXString& getOperand2() const { return m_operand2; }
    /// The operator text as written.
    const CXString& getOperatorText() const { return m_operatorText; }
    /// The operator code (1 to 7).
    int getOperator() const { return m_operator; }

    /// A whole comparison in one text: "'" (equal), "!'", "<'", ">'", else "<", ">" or "?" (type test).
    static bool valid(CMC_ObjectsContainer* container, const CXString& text);
    /// Operands and operator sign apart: "_", "!_", "<>", "<", "<_", ">", ">_", "?"; another sign is "_".
    static bool valid(CMC_ObjectsContainer* container, const CXString& first, const CXString& second,
                      const CXString& sign);
    /// The comparison of two operand texts by operator code; each value converts the other itself.
    static bool valid(CMC_ObjectsContainer* container, const CXString& first, const CXString& second, int code);

    /// Registers the creator of the definition keyword "CONDITION" with the objects container.
    static void registerType();
    /// The code of an operator keyword, or 0 for a text that is none.
    static int operatorCode(const CXString& keyword);
    /// The truth of a comparison code 1 to 6 of two values (the left one converts the right one itself);
    /// false for any other code.
    static bool compareValues(CMC_Variable* left, CMC_Variable* right, int code);

private:
    // Sets the operator code from the operator text (an unknown text keeps the code).
    void resolveCondition();
    // The evaluation itself, inside the nesting guard.
    bool evaluate(bool* decided);

    std::unique_ptr<CMC_Behaviour> m_holder;  // owns the operand statements' scope; not registered
    std::unique_ptr<CMC_Behaviour_Entry> m_left;
    std::unique_ptr<CMC_Behaviour_Entry> m_right;
    CXString m_operand1;
    CXString m_operand2;
    CXString m_operatorText;
    int m_operator;
};
