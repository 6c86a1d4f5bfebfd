#pragma once

// 32-bit integer arithmetic that wraps around as the hardware does, for the
// geometry types: coordinates read from files may be extreme, and their sums
// and differences must not be undefined behaviour.
namespace tandrel {

/// a + b, wrapping modulo 2^32.
constexpr int wrapAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
/// a - b, wrapping modulo 2^32.
constexpr int wrapSub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
/// a * b, wrapping modulo 2^32.
constexpr int wrapMul(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); }

} // namespace tandrel
