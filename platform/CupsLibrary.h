#pragma once
// The CUPS functions the print system calls, bound from the library when the
// print queues are first asked for: the player's program maps CUPS (and
// what it pulls in) only once it prints. Included only by platform's own
// sources.
#include <cups/cups.h>

#include <string>

namespace platform {

#define TANDREL_CUPS_FUNCTIONS(F)                                                                                     \
    F(httpConnect2)                                                                                                   \
    F(httpClose)                                                                                                      \
    F(cupsGetDests2)                                                                                                  \
    F(cupsGetDest)                                                                                                    \
    F(cupsFreeDests)                                                                                                  \
    F(cupsPrintFile2)                                                                                                 \
    F(cupsLastErrorString)

struct CupsLibrary {
#define TANDREL_CUPS_FUNCTION(name) decltype(&::name) name = nullptr;
    TANDREL_CUPS_FUNCTIONS(TANDREL_CUPS_FUNCTION)
#undef TANDREL_CUPS_FUNCTION

    /// The soname of the library the build was made against.
    static const char* builtSoname();
    /// Loads the library of that soname and binds every function into into; false, with one line of why in
    /// failure, when it does not load or lacks a function.
    static bool load(const char* soname, CupsLibrary& into, std::string& failure);
    /// CUPS, loaded by the first call (once per process, on whichever thread calls first); null when it
    /// cannot be loaded, which the first call tells on the debug output.
    static const CupsLibrary* get();
};

} // namespace platform
