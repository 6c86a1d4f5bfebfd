#pragma once

class CXString;

// Tells the launcher at start whether a downloaded update waits in the
// "temp" folder of the current folder (a "*.dll" or "*.exe" file there), in
// which case the launcher hands over to the updater.
class CUpdateProbe {
public:
    /// Whether a file matches "temp\*.dll", or else "temp\*.exe", under the current folder.
    static bool isUpdatePending();

private:
    // Whether at least one entry matches the pattern.
    static bool anyMatch(const CXString& pattern);
};
