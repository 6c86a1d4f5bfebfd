#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXSize.h"
#include "core/CXString.h"

class CXArray;

// One KEY=VALUE line of a definition element. The value is always kept as
// text; the typed getters read it afresh on every call:
//  - integer: leading blanks, a sign and decimal digits (atoi), 0 without digits;
//  - boolean: true only for "TRUE" in any letter case;
//  - real: atof with '.' as the decimal point, 0.0 without a number;
//  - list: the items between runs of ',', blank, CR and LF, none empty;
//  - size and point: the first two list items as integers;
//  - rectangle: the first four list items as integers (left, top, right, bottom).
// Items missing from a short value read as 0.
class CMProperty : public CXObject {
public:
    /// A property with an empty name and value.
    CMProperty();
    /// A property of that name with an empty value.
    explicit CMProperty(CXString name);
    /// A property of that name and value.
    CMProperty(CXString name, CXString value);
    ~CMProperty() override;

    /// The key (callers keep a copy).
    const CXString& getName() const { return m_name; }
    /// Replaces the key.
    void setName(const CXString& name) { m_name = name; }
    /// The value text (callers keep a copy).
    const CXString& getValue() const { return m_value; }
    /// Replaces the value text.
    void setValue(const CXString& value) { m_value = value; }

    /// The value by the integer rule.
    int getIntValue() const;
    /// The value by the boolean rule.
    bool getBoolValue() const;
    /// The value by the real rule.
    double getDoubleValue() const;
    /// A new array of new strings by the list rule; the caller releases both (CXString::releaseToVector).
    CXArray* getListValue() const;
    /// Width and height from the first two list items.
    CXSize getSizeValue() const;
    /// x and y from the first two list items.
    CXPoint getPointValue() const;
    /// Left, top, right and bottom from the first four list items.
    CXRect getRectValue() const;

    /// True when the other object is a property or an element of exactly the same name.
    bool equals(CXObject* other) override;

private:
    // The integers of the first n list items of a text into out (missing items 0).
    static void readIntegers(const CXString& text, int* out, int n);

    CXString m_name;
    CXString m_value;
};
