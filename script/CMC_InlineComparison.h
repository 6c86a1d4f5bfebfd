#pragma once
#include "core/CXString.h"
#include "script/CMC_ObjectHandle.h"

#include <array>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CMC_ObjectsContainer;
class CMC_Variable;

// An inline comparison (the condition text of @IF, @WHILE and the like) read
// once per distinct text: where its operator stands, what each operand is (a
// literal, read into a value of its own; a name, looked up at each
// evaluation; anything else, such as a call or an expression, evaluated
// from its text at each evaluation as an operand always is), kept in a small
// cache keyed by the text and shared by every statement and behaviour.
// Evaluating a cached form gives exactly what evaluating the text gives.
class CMC_InlineComparison {
public:
    /// The truth of the comparison text in the container (see CMC_Condition::valid of one text).
    static bool valid(CMC_ObjectsContainer* container, const CXString& text);
    /// The truth of two operand texts compared by the operator code (see CMC_Condition::valid).
    static bool valid(CMC_ObjectsContainer* container, const CXString& first, const CXString& second, int code);
    CMC_InlineComparison(const CMC_InlineComparison&) = delete;
    CMC_InlineComparison& operator=(const CMC_InlineComparison&) = delete;
    ~CMC_InlineComparison();

private:
    // What an operand text is, as the operand reading decides it.
    enum class Kind : unsigned char { GENERAL, LITERAL, NAME };
    struct Operand {
        Kind kind = Kind::GENERAL;
        CXString text;                  // as written (GENERAL)
        CXString name;                  // trimmed (NAME)
        CMC_Variable* literal = nullptr;  // owned, in no pool (LITERAL, and NAME when the name names no value)
        // NAME: what the name gave in that container at that names generation (a value, or nothing).
        CMC_ObjectsContainer* scope = nullptr;
        unsigned long long generation = 0;
        CMC_ObjectHandle found;
        bool hit = false;
    };
    // A text seen lately and its form (a direct-mapped memo in front of the cache).
    struct Recent {
        std::string text;
        CMC_InlineComparison* form = nullptr;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };

    CMC_InlineComparison() = default;
    // Forgets every cached form (not while an evaluation is in progress).
    static void clearCache();
    // Sets s_key to the key of the operands and code (the first operand's length, so no two pairs meet).
    static void makeKey(std::string_view first, std::string_view second, int code);
    // The cached form of the operands and code, made when missing; null when a literal could not be read
    // (no value pools yet), when the text is evaluated as it stands.
    static CMC_InlineComparison* formOf(const CXString& first, const CXString& second, int code);
    // Reads an operand text; false when its literal could not be made.
    static bool read(const CXString& text, Operand* operand);
    // The operand's value now (a pooled or private value, or a container's variable), or null.
    static CMC_Variable* valueOf(CMC_ObjectsContainer* container, Operand& operand);
    // The comparison of this form in the container.
    bool evaluate(CMC_ObjectsContainer* container);

    Operand m_left;
    Operand m_right;
    CXString m_first;
    CXString m_second;
    int m_code = 0;

    // Keys (the operand texts and the code, joined) to forms; emptied when it grows past its bound while
    // no evaluation is in progress.
    static std::unordered_map<std::string, std::unique_ptr<CMC_InlineComparison>, Hash, std::equal_to<>> s_cache;
    static std::string s_key;  // the key being looked up (its buffer is reused)
    static std::array<Recent, 64> s_recent;
    static int s_evaluating;   // evaluations in progress (nested through operands)
};
