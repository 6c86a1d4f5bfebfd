/*
 * Turns property text into the flag that linking consults.
 */
#include "objects/graphic/CFilterParams.h"

void CFilterParams::setProperty(const CXString& name, const CXString& value) {
    // A later non-true value clears the flag again.
    if (name.equals(CXString("ONEATTIME"))) m_oneAtATime = value.toBool();
}
