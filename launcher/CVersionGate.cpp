/*
 * Leaves the comparison itself to the engine version's verify, accepts a null requirement before
 * that call, and builds the refusal text around an edition name that defaults to "Tandrel".
 */
#include "launcher/CVersionGate.h"

#include "core/CXVersion.h"

bool CVersionGate::passes(const CXVersion& engine, const CXVersion* required) {
    return required == nullptr || engine.verify(required);
}

CXString CVersionGate::editionName(const CXVersion* required) {
    const bool web = required != nullptr && required->getType() == CXVersion::kWeb;
    return CXString(web ? "Tandrel WEB" : "Tandrel");
}

CXString CVersionGate::message(const CXVersion* required) {
    return CXString("Aby uruchomic ten program wymagana jest nowsza wersja platformy ") + editionName(required);
}
