#include "platform/CairoLibrary.h"

#include "platform/DebugOutput.h"
#include "platform/SharedLibrary.h"

namespace platform {

const char* CairoLibrary::builtSoname() { return TANDREL_SONAME_CAIRO; }

bool CairoLibrary::load(const char* soname, CairoLibrary& into, std::string& failure) {
    SharedLibrary library;
    if (!library.openSystem(soname != nullptr ? soname : "")) {
        failure = library.error();
        return false;
    }
    // The library stays mapped when its handle goes; the functions stay callable for the process.
#define TANDREL_CAIRO_BIND(name)                                                                                      \
    if (!library.bind(into.name, #name)) {                                                                            \
        failure = library.error();                                                                                    \
        return false;                                                                                                 \
    }
    TANDREL_CAIRO_FUNCTIONS(TANDREL_CAIRO_BIND)
#undef TANDREL_CAIRO_BIND
    return true;
}

const CairoLibrary* CairoLibrary::get() {
    // Loaded once: a failure is kept too, so nothing tries again per page.
    static const struct Loaded {
        CairoLibrary functions;
        bool ok = false;
    } loaded = [] {
        Loaded result;
        std::string failure;
        result.ok = load(builtSoname(), result.functions, failure);
        if (!result.ok) DebugOutput::write("tandrel: cairo cannot be loaded (" + failure + "); pages cannot be drawn\n");
        return result;
    }();
    return loaded.ok ? &loaded.functions : nullptr;
}

} // namespace platform
