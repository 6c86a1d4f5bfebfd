#pragma once
#include "core/CXString.h"

// What fetches a web game's archive for the install: the launcher's
// download dialog.
class CDownloadManagerIfc {
public:
    virtual ~CDownloadManagerIfc() = default;
    /// Downloads the remote file from the server's download place into "temp"; true when it arrived whole,
    /// false when it failed or the player cancelled.
    virtual bool download(CXString remoteName, CXString server) = 0;
};
