#include "platform/CupsLibrary.h"

#include "platform/DebugOutput.h"
#include "platform/SharedLibrary.h"

namespace platform {

const char* CupsLibrary::builtSoname() { return TANDREL_SONAME_CUPS; }

bool CupsLibrary::load(const char* soname, CupsLibrary& into, std::string& failure) {
    SharedLibrary library;
    if (!library.openSystem(soname != nullptr ? soname : "")) {
        failure = library.error();
        return false;
    }
    // The library stays mapped when its handle goes; the functions stay callable for the process.
#define TANDREL_CUPS_BIND(name)                                                                                       \
    if (!library.bind(into.name, #name)) {                                                                            \
        failure = library.error();                                                                                    \
        return false;                                                                                                 \
    }
    TANDREL_CUPS_FUNCTIONS(TANDREL_CUPS_BIND)
#undef TANDREL_CUPS_BIND
    return true;
}

const CupsLibrary* CupsLibrary::get() {
    // Loaded once: a failure is kept too, so nothing tries again per dialog or per job.
    static const struct Loaded {
        CupsLibrary functions;
        bool ok = false;
    } loaded = [] {
        Loaded result;
        std::string failure;
        result.ok = load(builtSoname(), result.functions, failure);
        if (!result.ok) DebugOutput::write("tandrel: CUPS cannot be loaded (" + failure + "); no printers are offered\n");
        return result;
    }();
    return loaded.ok ? &loaded.functions : nullptr;
}

} // namespace platform
