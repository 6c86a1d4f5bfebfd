#include "platform/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

bool HeapPolicy::keepFreedMemory() {
#if defined(__GLIBC__)
    // Setting both values also stops the library from moving them on its own.
    const bool trim = mallopt(M_TRIM_THRESHOLD, static_cast<int>(KEPT_BYTES)) == 1;
    const bool mapping = mallopt(M_MMAP_THRESHOLD, static_cast<int>(OWN_MAPPING_BYTES)) == 1;
    return trim && mapping;
#else
    return false;
#endif
}

} // namespace platform
