#pragma once
#include "script/CMC_Variable.h"

#include <vector>

class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// STRUCTURE (type 3002): a record of named, typed fields, each an ordinary
// INTEGER, STRING, BOOL or DOUBLE object (no pool, no container, no events)
// that the structure makes and owns, in declaration order. A field declared
// as X in structure S is named S_X; fields answer to their short name, the
// part after the last "_" (FIRST_NAME answers to NAME only).
//
// Most value operations work field by field, pairing fields by position;
// another structure with fewer fields pairs only as many (equals is then
// false). A structure fires no change event, and is neither written to the
// ini file on change nor sent to other players; a TOINI entry that exists is
// read back with fromString at init, and values received from the network
// are ignored.
//
// After map a structure shows another structure's fields themselves (it no
// longer owns fields of its own); whoever maps must keep the other's fields
// alive while they are shown, or release them from this structure first
// (releaseFields). The per-frame hook flush() is not used for that.
class CMC_Structure : public CMC_Variable {
public:
    /// A structure of a definition: TOINI, NETNOTIFY and events as for every value, then the fields of
    /// "FIELDS" (items name<type> split at ","; empty and malformed items declare nothing).
    CMC_Structure(CMC_ObjectsContainer* container, CMElement* element);
    /// A structure of that name without fields, in no container.
    explicit CMC_Structure(const CXString& name);
    /// Destroys its own fields (never shown ones).
    ~CMC_Structure() override;

    using CMC_Variable::clone;
    using CMC_Variable::compare;
    using CMC_Variable::equals;

    /// A new structure of the same name with fields of the same names, types and values, owned by it.
    CXObject* clone() override;
    /// The fields' texts joined by "|"; "" without fields.
    CXString toString() override;
    /// The ini entry read with fromString when TOINI and it exists (else written), then ONINIT.
    void init() override;

    /// From another structure: field i set from its field i, for the fields both have.
    void set(CMC_Variable* source) override;
    /// Every field cleared.
    void clear() override;
    /// Nothing.
    void swap(CMC_Variable* first, CMC_Variable* second) override;
    /// Nothing.
    void inc() override;
    /// Nothing.
    void dec() override;
    /// True for a structure whose fields each equal this one's field at the same place; false for another
    /// type or a structure with fewer fields.
    bool equals(CMC_Variable* other) override;
    /// 0.
    int compare(CMC_Variable* other) override;
    /// Null: a structure converts to nothing.
    CMC_Variable* convert(int type) override;
    /// This structure, unchanged; the operand is released.
    CMC_Variable* calculate(CMC_Variable* other, int op) override;
    /// Nothing: received values are ignored.
    void onNetChange(CMC_Variable* received) override;
    /// Every field's default from the source.
    void setDefault(CMC_Variable* source) override;
    /// Every field's resetINI.
    void resetINI() override;
    /// 0.
    int getBufferLen() override;
    /// Writes nothing; 0.
    int netstore(uint8_t* buffer, int capacity) override;
    /// Reads nothing; false.
    bool netrestore(const uint8_t* buffer, int length) override;
    /// Each field's archive form (type id and value) in field order.
    void store(CXArchive* archive) override;
    /// Reads what store writes, field by field; stops at a type id that is not the field's.
    void restore(CXArchive* archive) override;
    /// Non-empty pieces of the text split at "|" and line feeds go to the fields in order.
    void fromString(const CXString& text) override;

    /// Appends a field of that exact name and type ("BOOL", "DOUBLE", "INTEGER", "STRING", any case);
    /// another type name adds nothing.
    virtual void declare(const CXString& fullName, const CXString& typeName);
    /// Releases its fields, then shows the other structure's fields themselves (null: shows nothing).
    virtual void map(CMC_Structure* other);
    /// Destroys its own fields (shown ones are only let go) and empties the field list.
    void releaseFields();

    /// The number of fields.
    int getFieldCount() const { return static_cast<int>(m_fields.size()); }
    /// The field at the position, or null outside the fields.
    CMC_Variable* getField(int position);
    /// The first field whose short name is exactly the text, or null.
    CMC_Variable* getField(const CXString& shortName);
    /// The field at the position set from the value; nothing outside the fields.
    void setField(int position, CMC_Variable* value);
    /// The named field set from the value; nothing when no field has that name.
    void setField(const CXString& shortName, CMC_Variable* value);
    /// Whether the fields shown are another structure's.
    bool sharesFields() const { return m_sharesFields; }

    /// The part of a full name after its last "_" (the whole name without one).
    static CXString shortName(const CXString& fullName);
    /// The field that "S|X" names through the container: the STRUCTURE S (before the first "|") and its
    /// field X (the rest); null when S is no structure or has no such field.
    static CMC_Variable* resolveField(CMC_ObjectsContainer* container, const CXString& text);

protected:
    /// Nothing: the fields are no part of the scene's binary form.
    void serializeValue(CXArchive* archive) override;

private:
    // Reads the FIELDS property and declares each well-formed item.
    void declareFields(const CXString& fields);

    std::vector<CMC_Variable*> m_fields;  // owned unless m_sharesFields
    bool m_sharesFields = false;
};
