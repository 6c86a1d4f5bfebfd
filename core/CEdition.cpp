/*
 * Stores the edition flag and passes the choice to CXVersion.
 */
#include "core/CEdition.h"

#include "core/CXVersion.h"

bool CEdition::s_development = false;

void CEdition::setDevelopment(bool on) {
    s_development = on;
    CXVersion::selectEdition(on);
}
