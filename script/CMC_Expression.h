#pragma once
#include "script/CMC_Variable.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMC_Behaviour;
class CMC_Behaviour_Entry;
class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// EXPRESSION (type 12): a chain of operands joined by + - * @ % (or ADD,
// SUB, MUL, DIV, MOD in a declared OPERATOR), evaluated strictly from left
// to right with no precedence: [A+B*2] is (A+B)*2. The value on the left
// decides each operation and converts the value on the right to its type.
//
// An expression stores no value of its own: every value operation first
// recalculates the chain, then acts on the result. Operands are statements
// parsed once (at init) and run at every calculation; a bracketed operand
// is a nested expression. The operand statements share the expression's
// text (and an inline expression its statement's), so deeply nested
// brackets take memory in proportion to the text.
//
// Malformed chains end cleanly: a trailing operator is dropped, an operand
// whose brackets never close runs to the end of the text, an operand that
// yields no value leaves the step out (a first operand without a value
// leaves the chain without a result), an unknown declared operator applies
// no operation, and a calculation that the thread's depth budget
// (CDepthBudget) has no room for has no result, so an expression that
// reaches itself again, directly or through others, ends there.
class CMC_Expression : public CMC_Variable {
public:
    /// The type number.
    static constexpr int kType = 12;

    /// A declared expression: OPERAND1, OPERATOR (sign or keyword), OPERAND2; parsed at init.
    CMC_Expression(CMC_ObjectsContainer* container, CMElement* element);
    /// An inline expression of the text between the outer brackets, named "temp", in no pool; parsed at once.
    CMC_Expression(CMC_ObjectsContainer* container, const CXString& text);
    /// The same for the stretch `text` of a shared source (text lies inside *source), as statements make
    /// the expressions written in them.
    CMC_Expression(CMC_ObjectsContainer* container, std::shared_ptr<const std::string> source, std::string_view text);
    /// Releases the operand statements and their holder; the last result goes back with the pools.
    ~CMC_Expression() override;

    /// Fires "ONINIT" when bound, then parses the operand texts into statements (once).
    void init() override;
    /// Recalculates the chain; the result, or null when it has none.
    virtual CMC_Variable* calculate();
    /// The result of the last calculation without recalculating (null before the first, and once that result
    /// has been destroyed).
    virtual CMC_Variable* getResult();
    /// Whether it was declared in a definition file (not built from inline text).
    bool isStill() const { return m_still; }
    /// The number of operands and operators in the chain (operand, operator, ..., operand).
    int getItemCount() const;

    /// A copy of the recalculated result (null without one).
    CXObject* clone() override;
    /// The text of the recalculated result (empty without one).
    CXString toString() override;
    /// Whether the recalculated result equals the other value converted to its type; false without either.
    bool equals(CMC_Variable* other) override;
    /// The recalculated result compared with the other value converted to its type; -1 without either.
    int compare(CMC_Variable* other) override;
    /// The recalculated result as the given type (null without a result).
    CMC_Variable* convert(int type) override;
    /// The recalculated result combined with the other value (null without a result; other is released).
    CMC_Variable* calculate(CMC_Variable* other, int op) override;

    /// Nothing: an expression holds no value to change.
    void set(CMC_Variable* source) override;
    /// Nothing.
    void clear() override;
    /// Nothing.
    void swap(CMC_Variable* first, CMC_Variable* second) override;
    /// Nothing.
    void inc() override;
    /// Nothing.
    void dec() override;
    /// Nothing.
    void setDefault(CMC_Variable* source) override;
    /// Nothing.
    void resetINI() override;
    /// 0.
    int getBufferLen() override;
    /// Writes nothing; 0.
    int netstore(uint8_t* buffer, int capacity) override;
    /// Reads nothing; false.
    bool netrestore(const uint8_t* buffer, int length) override;
    /// Writes nothing.
    void store(CXArchive* archive) override;
    /// Reads nothing.
    void restore(CXArchive* archive) override;
    /// Nothing.
    void fromString(const CXString& text) override;

    /// The code (1 to 5) of an operator sign or keyword, or 0 for any other text.
    static int resolveOp(const CXString& text);
    /// Registers the creator of the definition keyword "EXPRESSION" with the objects container.
    static void registerType();

    using CMC_Variable::clone;
    using CMC_Variable::compare;
    using CMC_Variable::equals;

protected:
    /// The operand texts and the operator codes, each list after its count.
    void serializeValue(CXArchive* archive) override;

private:
    // Splits inline text into operands and operator codes, then parses them (the inline constructors).
    void parseInline(CMC_ObjectsContainer* container, std::string_view text);
    // Splits inline text into operands and operator codes.
    void tokenize(std::string_view text);
    // The chain's value (the work of calculate, inside the nesting guard).
    CMC_Variable* evaluate();
    // Runs the operand statement at that index with this expression as THIS; null for no value.
    CMC_Variable* runOperand(std::size_t index);
    // The recalculated result, or null (also when the result would be this expression itself).
    CMC_Variable* current();

    std::shared_ptr<const std::string> m_source;  // the text the operand texts lie in
    std::vector<std::string_view> m_texts;        // the operand texts (kept for building the statements)
    std::vector<int> m_codes;       // one operator code between each two operands
    std::vector<std::unique_ptr<CMC_Behaviour_Entry>> m_operands;  // built by init
    std::unique_ptr<CMC_Behaviour> m_holder;  // scopes the operand statements; not registered
    CMC_ObjectHandle m_result;  // the latest result (a CMC_Variable), null once it is destroyed
    bool m_resultPooled;  // the result is a pool member (only those are handed back)
    bool m_still;
    bool m_parsed;
};
