#pragma once
#include <cstdint>

namespace platform {

// The pseudo-random generator of the Windows C runtime the games are written
// against: a linear congruential generator whose results lie in 0 … 32767, so
// a seed gives the sequence a game expects. Like that runtime, every
// thread keeps its own seed, which starts at 1.
class CrtRandom {
public:
    static constexpr int kRandMax = 32767;

    /// Restarts this thread's sequence from the given seed.
    static void srand(uint32_t seed);
    /// The next number of this thread's sequence, in 0 … kRandMax.
    static int rand();

private:
    // The seed of the calling thread's sequence.
    static thread_local uint32_t t_seed;
};

} // namespace platform
