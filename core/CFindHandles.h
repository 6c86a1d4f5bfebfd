#pragma once
#include "platform/DirectorySearch.h"

#include <string_view>

// The directory searches that CFile::findFirst has started and that have not
// ended yet, by handle number. Handles are counters (never 0 or -1), not
// addresses; a search is dropped when it reaches its end or is closed.
// Safe to use from several threads.
class CFindHandles {
public:
    /// Runs a search; its handle with the first entry (the first folder when foldersOnly), or -1 when none.
    static int open(std::string_view pattern, bool foldersOnly, platform::DirectoryEntry& first);
    /// The search's next entry; false at its end (the search is then dropped) or for an unknown handle.
    static bool next(int handle, platform::DirectoryEntry& entry);
    /// Drops a search; unknown handles are ignored.
    static void close(int handle);
    /// How many searches are open (for tests).
    static int openCount();
};
