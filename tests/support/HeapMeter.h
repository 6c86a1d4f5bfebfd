#pragma once
#include <atomic>
#include <cstddef>
#include <functional>

namespace tandrel::test {

// How much heap a stretch of code takes, as the sanitizer's allocator
// counts it: the most bytes in use at once while the code ran, beyond those
// in use when it began. Only sanitizer builds keep that count; elsewhere
// available() is false and the meter measures nothing.
class HeapMeter {
public:
    /// Whether the allocator's counts can be read in this build.
    static bool available();
    /// Runs the code and gives the most bytes in use at once during it, minus those in use before it.
    static std::size_t peakGrowth(const std::function<void()>& code);

private:
    // The allocator's hooks (installed once, for good): the count after each allocation while measuring.
    static void onAllocation(const volatile void* block, std::size_t size);
    static void onRelease(const volatile void* block);

    static std::atomic<bool> s_measuring;
    static std::atomic<std::size_t> s_peak;
};

} // namespace tandrel::test
