#pragma once
#include "script/CMC_Variable.h"

#include <cstdint>

// BOOL (type 3): a truth value. INC, DEC and SWITCH toggle it; in
// arithmetic ADD is the logical and, MUL the logical or.
class CMC_Bool : public CMC_Variable {
public:
    /// A variable of that name, false, in no pool.
    explicit CMC_Bool(const CXString& name);
    /// A pool member at that index, false.
    CMC_Bool(const CXString& name, int poolIndex);
    /// A variable named "temp" whose value and default are the flag.
    explicit CMC_Bool(bool value);
    /// A variable of a definition: VALUE, and DEFAULT when it is not empty (else the value).
    CMC_Bool(CMC_ObjectsContainer* container, CMElement* element);
    ~CMC_Bool() override;

    /// The value.
    bool getValue() const { return m_value; }
    /// The default (what RESETINI restores).
    bool getDefault() const { return m_default; }
    /// Stores the value; only ONBRUTALCHANGED can fire.
    void setValue(bool value);

    /// A new BOOL of the same name and value, in no pool, marked as a clone, without flags or bindings.
    CXObject* clone() override;
    /// "TRUE" or "FALSE".
    CXString toString() override;

    /// Takes the other value as a truth value; notifies whether it differs.
    void set(CMC_Variable* source) override;
    /// Sets false; notifies whether it was true.
    void clear() override;
    /// Toggles, whatever the arguments; notifies a change.
    void swap(CMC_Variable* first, CMC_Variable* second) override;
    /// Toggles; notifies a change.
    void inc() override;
    /// Toggles; notifies a change.
    void dec() override;
    /// Whether the other value as a truth value is equal.
    bool equals(CMC_Variable* other) override;
    /// 0 when equal, else 1 for true and -1 for false (false sorts first); -1 without a truth value.
    int compare(CMC_Variable* other) override;
    /// 1: 1 or 0; 2: "TRUE" or "FALSE"; 3: itself; 4: 1.0 or 0.0; else null.
    CMC_Variable* convert(int type) override;
    /// ADD: and; MUL: or; SUB, DIV, MOD: this value.
    CMC_Variable* calculate(CMC_Variable* other, int op) override;
    /// The default becomes the other value as a truth value; no event.
    void setDefault(CMC_Variable* source) override;
    /// For a TOINI variable: the value becomes the default and a change is notified.
    void resetINI() override;
    /// 5.
    int getBufferLen() override;
    /// Type word 3, then the byte 1 or 0.
    int netstore(uint8_t* buffer, int capacity) override;
    /// True for exactly the byte 1; the byte must lie inside the payload.
    bool netrestore(const uint8_t* buffer, int length) override;
    /// Type id 3, then the int32 1 or 0.
    void store(CXArchive* archive) override;
    /// Reads the int32: any number but 0 is true.
    void restore(CXArchive* archive) override;
    /// True when the text is "TRUE" in any case.
    void fromString(const CXString& text) override;

    using CMC_Variable::clone;
    using CMC_Variable::compare;
    using CMC_Variable::equals;

protected:
    /// The value and the default as one byte each.
    void serializeValue(CXArchive* archive) override;

private:
    // Stores the value and notifies whether it differs.
    void assign(bool value);

    bool m_value;
    bool m_default;
};
