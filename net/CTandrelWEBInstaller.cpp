/*
 * Forwards both calls to CTandrelWEB's static functions and keeps no state, so one shared
 * instance, built on the first call to instance(), is enough.
 */
#include "net/CTandrelWEBInstaller.h"

#include "net/CTandrelWEB.h"
#include "net/CWebSettings.h"

bool CTandrelWEBInstaller::install(const CXString& game, const CXString& fullName) {
    return CTandrelWEB::install(nullptr, game, fullName, CWebSettings::getDefaultServer());
}

int CTandrelWEBInstaller::uninstall(const CXString& game) { return CTandrelWEB::uninstall(game); }

CTandrelWEBInstaller& CTandrelWEBInstaller::instance() {
    static CTandrelWEBInstaller installer;
    return installer;
}
