#pragma once
#include "core/CXString.h"

// Told by a CInternet how its transfer ended, on the download thread.
class CDownloadListener {
public:
    virtual ~CDownloadListener() = default;
    /// The file has been received completely (and lies at its place); nothing by default.
    virtual void onDownloadFinish() {}
    /// The transfer failed with the message; nothing by default.
    virtual void onError(CXString message) {}
};
