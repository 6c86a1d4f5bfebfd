/*
 * Turns the runtime's generator plus the clock tick into bounded draws; both random forms and the
 * fill of the shared static buffer go through drawBelow.
 */
#include "core/CXRandom.h"

#include "core/WrapInt.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "platform/DebugOutput.h"

#include <ctime>
#include <unordered_set>

int CXRandom::s_vector[CXRandom::kVectorSize];

CXRandom::CXRandom() { platform::CrtRandom::srand(static_cast<uint32_t>(std::time(nullptr))); }

uint32_t CXRandom::draw() {
    return static_cast<uint32_t>(platform::CrtRandom::rand()) + platform::Clock::ticks();
}

int CXRandom::drawBelow(int span) {
    if (span == 0) return 0;
    // Negating as unsigned gives the magnitude of the smallest int too, 2147483648, which an int
    // cannot hold.
    uint32_t magnitude = span < 0 ? 0u - static_cast<uint32_t>(span) : static_cast<uint32_t>(span);
    return static_cast<int>(draw() % magnitude);
}

int CXRandom::random(int n) { return drawBelow(n); }

int CXRandom::random(int first, int span) {
    return tandrel::wrapAdd(first, drawBelow(span));
}

int* CXRandom::random_vector(int first, int span, int count, bool unique) {
    // Only this default mixes the two arguments: first 10 and span 25 give 15 draws, each from 10
    // to 34.
    if (count == 0) count = span - first;
    if (count > kVectorSize) {
        platform::DebugOutput::write("Arguments error: Random::getPlenty( )\n");
        return s_vector;
    }
    // A span of |span| numbers holds at most that many distinct ones; past
    // that, positions are drawn without the uniqueness demand so the call ends.
    int64_t distinct = span < 0 ? -int64_t(span) : int64_t(span);
    std::unordered_set<int> taken;
    for (int k = 0; k < count; ++k) {
        int v = random(first, span);
        // The redraw loop below can end because fewer than distinct numbers are taken at this
        // point.
        if (unique && k < distinct) {
            while (taken.count(v) != 0) v = random(first, span);
            taken.insert(v);
        }
        s_vector[k] = v;
    }
    return s_vector;
}
