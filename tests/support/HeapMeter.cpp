/*
 * Measures the peak heap growth of a callable from the sanitizer allocator's running total.
 * peakGrowth stores the starting total as the peak and raises a flag; while the flag is up, the
 * allocation hook lifts the peak, and the difference is returned. In builds without the counts the
 * callable still runs and the growth is 0.
 */
#include "tests/support/HeapMeter.h"

// The counts come from the AddressSanitizer's allocator, when the build has it and its interface header.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TANDREL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TANDREL_ASAN 1
#endif
#if defined(TANDREL_ASAN) && __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define TANDREL_HEAP_COUNTS 1
#endif

#include <algorithm>

namespace tandrel::test {

std::atomic<bool> HeapMeter::s_measuring{false};
std::atomic<std::size_t> HeapMeter::s_peak{0};

void HeapMeter::onAllocation(const volatile void*, std::size_t) {
#ifdef TANDREL_HEAP_COUNTS
    if (!s_measuring.load(std::memory_order_relaxed)) return;
    const std::size_t now = __sanitizer_get_current_allocated_bytes();
    std::size_t seen = s_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop also ends once another thread has stored a
    // higher peak.
    while (now > seen && !s_peak.compare_exchange_weak(seen, now)) {
    }
#endif
}

void HeapMeter::onRelease(const volatile void*) {}

bool HeapMeter::available() {
#ifdef TANDREL_HEAP_COUNTS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
    return installed;
#else
    return false;
#endif
}

std::size_t HeapMeter::peakGrowth(const std::function<void()>& code) {
#ifdef TANDREL_HEAP_COUNTS
    if (available()) {
        const std::size_t before = __sanitizer_get_current_allocated_bytes();
        s_peak.store(before);
        s_measuring.store(true);
        code();
        s_measuring.store(false);
        // A start of 1000 bytes and a peak of 1500 give 500.
        return std::max(s_peak.load(), before) - before;
    }
#endif
    code();
    return 0;
}

} // namespace tandrel::test
