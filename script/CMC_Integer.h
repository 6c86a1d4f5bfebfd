#pragma once
#include "script/CMC_Variable.h"

#include <cstdint>

// INTEGER (type 1): a signed 32-bit number. Arithmetic wraps at the 32-bit
// limits; a division or remainder without a defined result (by 0, or of the
// smallest number by -1) leaves the result at this value.
class CMC_Integer : public CMC_Variable {
public:
    /// A variable of that name, 0, in no pool.
    explicit CMC_Integer(const CXString& name);
    /// A pool member at that index, 0.
    CMC_Integer(const CXString& name, int poolIndex);
    /// A variable named "temp" whose value and default are the number.
    explicit CMC_Integer(int value);
    /// A variable of a definition: VALUE, and DEFAULT when it is not empty (else the value).
    CMC_Integer(CMC_ObjectsContainer* container, CMElement* element);
    ~CMC_Integer() override;

    /// The value.
    int getValue() const { return m_value; }
    /// The default (what RESETINI restores).
    int getDefault() const { return m_default; }
    /// Stores the value; only ONBRUTALCHANGED can fire.
    void setValue(int value);

    /// A new INTEGER of the same name and value, in no pool, marked as a clone, without flags or bindings.
    CXObject* clone() override;
    /// The decimal text.
    CXString toString() override;

    /// Takes the other value as an INTEGER; keeps the value (notifying no change) without one.
    void set(CMC_Variable* source) override;
    /// Sets 0; notifies whether it was not 0.
    void clear() override;
    /// The value becomes second's when it equals first's, else first's.
    void swap(CMC_Variable* first, CMC_Variable* second) override;
    /// Adds one, wrapping at the 32-bit limit; notifies a change.
    void inc() override;
    /// Subtracts one, wrapping at the 32-bit limit; notifies a change.
    void dec() override;
    /// Whether the other value as an INTEGER is equal; false without one.
    bool equals(CMC_Variable* other) override;
    /// Signed order: -1, 0 or 1; 1 when the other value has no INTEGER form.
    int compare(CMC_Variable* other) override;
    /// 1: itself; 2: the decimal text; 3: true when not 0; 4: the same number; else null.
    CMC_Variable* convert(int type) override;
    /// 32-bit arithmetic that wraps; DIV truncates toward zero and MOD takes the sign of this value; a
    /// division by 0 or of the smallest number by -1, or an operand without an INTEGER form, gives this value.
    CMC_Variable* calculate(CMC_Variable* other, int op) override;
    /// The default becomes the other value as an INTEGER; no event.
    void setDefault(CMC_Variable* source) override;
    /// For a TOINI variable: the value becomes the default and a change is notified.
    void resetINI() override;
    /// 8.
    int getBufferLen() override;
    /// Type word 1, then the int32 value.
    int netstore(uint8_t* buffer, int capacity) override;
    /// Reads the int32 value; all four bytes must lie inside the payload.
    bool netrestore(const uint8_t* buffer, int length) override;
    /// Type id 1, then the int32 value.
    void store(CXArchive* archive) override;
    /// Reads the int32 value.
    void restore(CXArchive* archive) override;
    /// The value becomes the leading integer of the text (atoi).
    void fromString(const CXString& text) override;

    using CMC_Variable::clone;
    using CMC_Variable::compare;
    using CMC_Variable::equals;

protected:
    /// The value and the default as int32 each.
    void serializeValue(CXArchive* archive) override;

private:
    // Stores the value and notifies whether it differs.
    void assign(int value);

    int32_t m_value;
    int32_t m_default;
};
