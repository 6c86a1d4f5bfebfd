#pragma once
#include "core/CXString.h"

// The web edition's install and uninstall of a game, as SYSTEM's INSTALL and
// UNINSTALL reach them: the network layer registers its implementation at
// start-up (CMC_System::setWebInstaller); without one both calls do nothing.
class CMC_WebInstaller {
public:
    virtual ~CMC_WebInstaller() = default;

    /// Installs the game (a single folder name) in the current folder from an archive already in place,
    /// with the default server; true on success.
    virtual bool install(const CXString& game, const CXString& fullName) = 0;
    /// Removes the installed game (a single folder name); 0 when its folder is gone, else non-zero.
    virtual int uninstall(const CXString& game) = 0;
};
