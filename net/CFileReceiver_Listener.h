#pragma once

class CFileReceiver_Entry;

// Told of each transfer that has received all its bytes, before it is saved.
class CFileReceiver_Listener {
public:
    virtual ~CFileReceiver_Listener() = default;
    /// True when the listener has taken care of the finished file itself, false when the manager is to save it.
    virtual bool onFileReceived(CFileReceiver_Entry* entry) = 0;
};
