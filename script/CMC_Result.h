#pragma once
#include "script/CMC_Object.h"

#include <cstddef>

class CMC_Variable;

// What a statement, a method or a global function gives back: nothing, a
// script object, or a control code.
//
// The object may be any script object (a statement that names an ANIMO
// yields the ANIMO); whoever needs a value takes value(), which is null for
// anything that is no value. A control code ends the behaviour run in
// progress: BREAK is also reported to whoever started the run, ONE_BREAK and
// CONTINUE end it quietly. A result never owns its object: a pooled value
// goes back through CMC_Behaviour_Entry::releaseResult.
//
// Two words passed by value; building and reading one costs nothing beyond
// that (the value view is one virtual call).
class CMC_Result {
public:
    /// The control codes.
    enum class Code : signed char { NONE = 0, BREAK = -1, ONE_BREAK = -2, CONTINUE = -3 };

    /// Nothing.
    constexpr CMC_Result() = default;
    /// Nothing.
    constexpr CMC_Result(std::nullptr_t) {}
    /// The object (null: nothing).
    constexpr CMC_Result(CMC_Object* object) : m_object(object) {}
    /// A control code (NONE: nothing).
    static constexpr CMC_Result control(Code code) {
        CMC_Result result;
        result.m_code = code;
        return result;
    }

    /// The object; null for nothing and for a control code.
    CMC_Object* object() const { return m_object; }
    /// The object as a value: null for nothing, for a control code and for an object that is no value.
    CMC_Variable* value() const { return m_object != nullptr ? m_object->asVariable() : nullptr; }
    /// The control code; NONE for nothing and for an object.
    Code code() const { return m_code; }
    /// Whether it is a control code.
    bool isControl() const { return m_code != Code::NONE; }
    /// Whether it is BREAK.
    bool isBreak() const { return m_code == Code::BREAK; }
    /// Whether it is nothing at all (no object, no code).
    bool isNothing() const { return m_object == nullptr && m_code == Code::NONE; }
    /// The same object and the same code.
    bool operator==(const CMC_Result& other) const = default;

private:
    CMC_Object* m_object = nullptr;
    Code m_code = Code::NONE;
};
