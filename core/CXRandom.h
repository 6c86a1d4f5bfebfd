#pragma once
#include "core/CXObject.h"

// Random numbers for scripts and random sounds. Every draw is the C
// runtime's rand() plus the millisecond tick, so results depend on both the
// seed and the moment of the call.
class CXRandom : public CXObject {
public:
    /// Size of the shared buffer that random_vector fills.
    static constexpr int kVectorSize = 10000;

    /// Seeds the generator with the current calendar time.
    CXRandom();

    /// A number from 0 to |n| − 1; 0 for n = 0.
    static int random(int n);
    /// A number from first to first + |span| − 1 (the span is a count); first for span 0.
    static int random(int first, int span);
    /// Fills the shared buffer with count draws of random(first, span) and returns it
    /// (the next call overwrites it). A count of 0 means span − first; more than
    /// kVectorSize numbers are refused (buffer unchanged). With `unique`, no number
    /// repeats among the first |span| positions; positions beyond what the span
    /// holds get draws that may repeat.
    static int* random_vector(int first, int span, int count, bool unique);

private:
    /// One draw: rand() plus the tick, as an unsigned 32-bit sum.
    static uint32_t draw();
    /// The draw reduced to 0 … |span| − 1 (0 for span 0).
    static int drawBelow(int span);

    static int s_vector[kVectorSize];
};
