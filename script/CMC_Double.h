#pragma once
#include "script/CMC_Variable.h"

#include <cstdint>

// DOUBLE (type 4): a 64-bit IEEE 754 number. Its text form has exactly five
// decimals ("2.50000"), or is "0" for values that round to zero, NaN and
// infinities; it never depends on the user's locale. Two values of which one
// is NaN count as equal. An INTEGER form exists only for values that round
// into the 32-bit range.
class CMC_Double : public CMC_Variable {
public:
    /// A variable of that name, 0.0, in no pool.
    explicit CMC_Double(const CXString& name);
    /// A pool member at that index, 0.0.
    CMC_Double(const CXString& name, int poolIndex);
    /// A variable named "temp" whose value and default are the number.
    explicit CMC_Double(double value);
    /// A variable of a definition: VALUE, and DEFAULT when it is not empty (else the value).
    CMC_Double(CMC_ObjectsContainer* container, CMElement* element);
    ~CMC_Double() override;

    /// The value.
    double getValue() const { return m_value; }
    /// The default (what RESETINI restores).
    double getDefault() const { return m_default; }
    /// Stores the value; only ONBRUTALCHANGED can fire.
    void setValue(double value);

    /// Rounds half away from zero (2.5 gives 3, -2.5 gives -3); saturates outside the 32-bit range, NaN gives 0.
    static int round(double value);
    /// The rounded value when it lies in the 32-bit range (false for NaN and infinities).
    static bool toInteger(double value, int* out);

    /// A new DOUBLE of the same name and value, in no pool, marked as a clone, without flags or bindings.
    CXObject* clone() override;
    /// The five-decimal text form.
    CXString toString() override;

    /// Takes the other value as a number; notifies whether it differs (NaN counts as no change).
    void set(CMC_Variable* source) override;
    /// Sets 0.0; notifies whether it was not 0.0.
    void clear() override;
    /// The value becomes second's when it equals first's, else first's.
    void swap(CMC_Variable* first, CMC_Variable* second) override;
    /// Adds 1.0; notifies a change.
    void inc() override;
    /// Subtracts 1.0; notifies a change.
    void dec() override;
    /// Whether the other value as a number is equal (NaN on either side counts as equal).
    bool equals(CMC_Variable* other) override;
    /// 0 when equal (or unordered), -1 when this is less, 1 when greater; -1 without a number.
    int compare(CMC_Variable* other) override;
    /// 1: the rounded value (null outside the 32-bit range); 2: the text form; 3: not 0.0 and not NaN;
    /// 4: itself; else null.
    CMC_Variable* convert(int type) override;
    /// IEEE arithmetic (DIV by 0.0 gives an infinity or NaN); MOD is the integer remainder of both values
    /// truncated, and stays this value when that has no defined result.
    CMC_Variable* calculate(CMC_Variable* other, int op) override;
    /// The default becomes the other value as a number; no event.
    void setDefault(CMC_Variable* source) override;
    /// For a TOINI variable: the value becomes the default and a change is notified.
    void resetINI() override;
    /// 12.
    int getBufferLen() override;
    /// Type word 4, then the 8-byte IEEE double, little-endian.
    int netstore(uint8_t* buffer, int capacity) override;
    /// Reads the 8-byte double; all eight bytes must lie inside the payload.
    bool netrestore(const uint8_t* buffer, int length) override;
    /// Type id 4, then the int32 of the value times 1000 truncated toward zero.
    void store(CXArchive* archive) override;
    /// Reads the fixed-point int32 times 0.001.
    void restore(CXArchive* archive) override;
    /// The value becomes the leading number of the text (atof, '.' as the point).
    void fromString(const CXString& text) override;

    using CMC_Variable::clone;
    using CMC_Variable::compare;
    using CMC_Variable::equals;

protected:
    /// The value and the default, each as the fixed-point int32.
    void serializeValue(CXArchive* archive) override;

private:
    // Stores the value and notifies whether it differs.
    void assign(double value);

    double m_value;
    double m_default;
};
