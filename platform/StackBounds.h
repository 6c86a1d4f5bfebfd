#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// The calling thread's stack: the addresses it spans and where the caller
// stands in it. Stacks grow down on every system the engine is built for,
// so the room left to a caller is the distance from its frame down to the
// stack's low end.
class StackBounds {
public:
    /// Unknown bounds (both ends 0).
    constexpr StackBounds() = default;
    /// The stack from low (its far end, where growth stops) up to high (where it begins).
    constexpr StackBounds(uintptr_t low, uintptr_t high) : m_low(low), m_high(high) {}

    /// The bounds of the calling thread's stack as the system reports them, asked once per thread; unknown
    /// bounds when the system gives none.
    static StackBounds ofThisThread();
    /// An address inside the calling function's frame (the stack position of the caller).
    [[gnu::always_inline]] static uintptr_t here() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

    /// The lowest address of the stack (0 when unknown).
    uintptr_t low() const { return m_low; }
    /// The highest address of the stack (0 when unknown).
    uintptr_t high() const { return m_high; }
    /// Whether the bounds are known.
    bool known() const { return m_high > m_low; }
    /// The size in bytes (0 when unknown).
    std::size_t size() const { return known() ? m_high - m_low : 0; }
    /// Whether the address lies inside the stack.
    bool contains(uintptr_t address) const { return address >= m_low && address < m_high; }

private:
    // Asks the system for the calling thread's bounds.
    static StackBounds query();

    uintptr_t m_low = 0;
    uintptr_t m_high = 0;

    static thread_local StackBounds s_thisThread;
    static thread_local bool s_asked;
};

} // namespace platform
