#pragma once

// 32-bit integer arithmetic that wraps around as the hardware does. Numbers
// from files and scripts (coordinates, script INTEGERs, counters) may be
// extreme, and their sums, differences, products and negations must wrap,
// never be undefined behaviour. The engine's one home for this rule.
namespace tandrel {

static_assert(sizeof(int) == 4, "the engine's integers are 32 bits wide");

/// a + b, wrapping modulo 2^32.
constexpr int wrapAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
/// a - b, wrapping modulo 2^32.
constexpr int wrapSub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
/// a * b, wrapping modulo 2^32.
constexpr int wrapMul(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); }
/// -a, wrapping modulo 2^32 (the smallest int stays itself).
constexpr int wrapNeg(int a) { return static_cast<int>(0u - static_cast<unsigned>(a)); }

} // namespace tandrel
