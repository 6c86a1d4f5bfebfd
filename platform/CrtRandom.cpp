/*
 * Steps a per-thread seed modulo 2^32 and returns bits 16 to 30; seed 1 gives 41 first.
 */
#include "platform/CrtRandom.h"

namespace platform {

thread_local uint32_t CrtRandom::t_seed = 1;

void CrtRandom::srand(uint32_t seed) { t_seed = seed; }

int CrtRandom::rand() {
    t_seed = t_seed * 214013u + 2531011u;
    return static_cast<int>((t_seed >> 16) & 0x7fffu);
}

} // namespace platform
