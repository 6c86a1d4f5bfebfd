#pragma once
#include <cstddef>

namespace platform {

// How the process's heap gives memory back to the system. By default the C
// library hands freed memory at the top of the heap back at once and serves
// middle-sized blocks from fresh mappings, so a program that loads and drops
// the same few megabytes again and again (a scene's definitions, its
// pictures) pays a page fault for every page each time. The engine asks at
// start-up to keep freed memory for reuse, within a fixed bound.
class HeapPolicy {
public:
    /// The most freed memory the heap keeps for reuse instead of returning it to the system.
    static constexpr std::size_t KEPT_BYTES = 64u << 20;
    /// Blocks from this size up still get mappings of their own (and go back to the system when freed).
    static constexpr std::size_t OWN_MAPPING_BYTES = 32u << 20;

    HeapPolicy() = delete;

    /// Makes the heap keep up to KEPT_BYTES of freed memory and serve blocks below OWN_MAPPING_BYTES from
    /// itself; the process's retained memory grows by at most KEPT_BYTES. False where the C library offers
    /// no such setting (the heap then behaves as before). Called once at start-up, before other threads run.
    static bool keepFreedMemory();
};

} // namespace platform
