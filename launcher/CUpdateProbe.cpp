/*
 * Asks the file search for a first match only, without looking at the entry it found.
 */
#include "launcher/CUpdateProbe.h"

#include "core/CFile.h"
#include "core/CFindData.h"
#include "core/CXString.h"

bool CUpdateProbe::anyMatch(const CXString& pattern) {
    CFindData entry;
    const int handle = CFile::findFirst(pattern, &entry);
    if (handle == -1) return false;
    // A search that found something stays open until closed.
    CFile::findClose(handle);
    return true;
}

bool CUpdateProbe::isUpdatePending() {
    return anyMatch(CXString("temp\\*.dll")) || anyMatch(CXString("temp\\*.exe"));
}
