#pragma once
#include "script/CMC_Variable.h"

#include <cstdint>

class CXArray;

// STRING (type 2): an 8-bit text in the Windows code page. equals ignores
// letter case; every other comparison (compare, change detection, SWITCH)
// compares the bytes exactly.
class CMC_String : public CMC_Variable {
public:
    /// A variable of that name, empty, in no pool.
    explicit CMC_String(const CXString& name);
    /// A pool member at that index, empty.
    CMC_String(const CXString& name, int poolIndex);
    /// A variable of that name whose text and default are the text, in no pool.
    CMC_String(const CXString& name, const CXString& text);
    /// A variable of a definition: VALUE, and DEFAULT when it is not empty (else the value).
    CMC_String(CMC_ObjectsContainer* container, CMElement* element);
    ~CMC_String() override;

    /// Whether an element of the array, read as a STRING value object, holds the text ignoring case
    /// (elements of another type never match).
    static bool containsString(CXArray& array, const CXString& text);

    /// A copy of the text.
    CXString getValue() const { return m_value; }
    /// The text itself, valid until the value changes.
    const CXString& text() const { return m_value; }
    /// The default (what RESETINI restores).
    CXString getDefault() const { return m_default; }
    /// Stores the text and notifies whether it differs (so ONCHANGED, the ini and the network follow).
    void setValue(const CXString& text);
    /// The text in lower case (code page 1250 letters too); always notifies a change.
    virtual void lower();
    /// The text in upper case (code page 1250 letters too); always notifies a change.
    virtual void upper();

    /// A new STRING of the same name and text, in no pool, marked as a clone, without flags or bindings.
    CXObject* clone() override;
    /// The text itself.
    CXString toString() override;

    /// Takes the other value's text form; notifies whether the text differs.
    void set(CMC_Variable* source) override;
    /// Empties the text; notifies whether it was not empty.
    void clear() override;
    /// The text becomes second's when it equals first's exactly, else first's.
    void swap(CMC_Variable* first, CMC_Variable* second) override;
    /// Nothing: a text has no successor.
    void inc() override;
    /// Nothing: a text has no predecessor.
    void dec() override;
    /// Whether the other value's text equals this text ignoring case.
    bool equals(CMC_Variable* other) override;
    /// Byte order of the texts (as strcmp on unsigned bytes): -1, 0 or 1; -1 without a text form.
    int compare(CMC_Variable* other) override;
    /// 1: atoi of the text; 2: itself; 3: whether it is "TRUE" in any case; 4: atof; else null.
    CMC_Variable* convert(int type) override;
    /// ADD appends the other value's text; SUB, MUL, DIV and MOD give this text.
    CMC_Variable* calculate(CMC_Variable* other, int op) override;
    /// The default becomes the other value's text; no event.
    void setDefault(CMC_Variable* source) override;
    /// For a TOINI variable: the text becomes the default and a change is notified.
    void resetINI() override;
    /// The text's length + 5.
    int getBufferLen() override;
    /// Type word 2, the characters and a zero byte.
    int netstore(uint8_t* buffer, int capacity) override;
    /// The characters up to the first zero byte, which must lie inside the payload.
    bool netrestore(const uint8_t* buffer, int length) override;
    /// Type id 2, then the text as length and characters.
    void store(CXArchive* archive) override;
    /// Reads the text (length and characters); the text stays when the archive is damaged.
    void restore(CXArchive* archive) override;
    /// The text becomes the given one.
    void fromString(const CXString& text) override;

    using CMC_Variable::clone;
    using CMC_Variable::compare;
    using CMC_Variable::equals;

protected:
    /// The text and the default, each as length and characters.
    void serializeValue(CXArchive* archive) override;

private:
    // Stores the text and notifies whether it differs.
    void assign(const CXString& text);

    CXString m_value;
    CXString m_default;
};
