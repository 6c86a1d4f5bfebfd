#pragma once
#include "script/CMC_WebInstaller.h"

// SYSTEM's way to the web edition's install and uninstall: CTandrelWEB with
// no download manager (the game's archive is expected in place) and the
// default server address.
class CTandrelWEBInstaller : public CMC_WebInstaller {
public:
    /// CTandrelWEB::install with no manager, the game, the full name and CWebSettings::getDefaultServer.
    bool install(const CXString& game, const CXString& fullName) override;
    /// CTandrelWEB::uninstall of the game.
    int uninstall(const CXString& game) override;

    /// The one installer that start-up registers.
    static CTandrelWEBInstaller& instance();
};
