#include "objects/graphic/CFilterParams.h"

#include <cmath>

void CFilterParams::setProperty(const CXString& name, const CXString& value) {
    if (name.equals(CXString("ONEATTIME"))) m_oneAtATime = value.toBool();
}

int CFilterParams::truncate(double value) {
    // What the games' platform gave for a conversion it could not make: the lowest int.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
    return static_cast<int>(value);
}
