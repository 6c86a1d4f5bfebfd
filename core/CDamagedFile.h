#pragma once
#include "core/CXString.h"

#include <mutex>
#include <set>
#include <string>

class CFile;

// The player's word on a game file that opened but could not be read (a
// damaged picture, animation or sound): one line on the debugger output
// (the standard error stream) naming the file, once per file for the run.
// The game goes on without the file's content.
class CDamagedFile {
public:
    /// Tells "tandrel: the <kind> "<name>" is damaged or of an unknown form; the game goes on without it"
    /// unless that name (case ignored) was told before; true when told now.
    static bool report(const CXString& name, const char* kind);
    /// The same for a file that opened: named as it was opened, or by the name asked for when it has none.
    static bool report(const CFile& file, const CXString& name, const char* kind);
    /// The text report() writes for the name and kind (without the line end).
    static std::string message(const CXString& name, const char* kind);
    /// Forgets the names told (for tests).
    static void reset();

private:
    static std::mutex s_lock;
    static std::set<std::string> s_told;
};
