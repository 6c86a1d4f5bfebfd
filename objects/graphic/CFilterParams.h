#pragma once
#include "core/CXString.h"

#include <climits>

// The parameters of a filter, set by name and value text (SETPROPERTY).
// Each kind of filter has its own subclass that knows its own names
// (case-sensitively) and hands any other name here; this base knows only
// "ONEATTIME". A parameter takes effect at its next use.
class CFilterParams {
public:
    /// Parameters of that kind number (a fixed number per class; nothing reads it).
    explicit CFilterParams(int kind) : m_kind(kind) {}
    /// Frees nothing here.
    virtual ~CFilterParams() = default;

    /// "ONEATTIME": true when the value upper-cased is "TRUE"; any other name is ignored.
    virtual void setProperty(const CXString& name, const CXString& value);

    /// The kind number.
    int getKind() const { return m_kind; }
    /// Whether linking one object unlinks all the others first.
    bool isOneAtATime() const { return m_oneAtATime; }

    /// A double truncated toward zero; NaN or a value outside int gives INT_MIN.
    static int truncate(double value) {
        // What the games' platform gave for a conversion it could not make: the lowest int.
        if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
        return static_cast<int>(value);
    }

private:
    int m_kind;
    bool m_oneAtATime = false;
};
