#include "core/CXPointerStore.h"

#include <algorithm>
#include <climits>

namespace {

// The threshold every array of the engine uses, and the stand-in for one that
// would stop the growth rules from ever ending.
constexpr float kDefaultThreshold = 0.75f;

} // namespace

CXPointerStore::CXPointerStore(int capacity, float threshold)
    : m_capacity(capacity > 0 ? capacity : 1),
      m_count(0),
      m_threshold(threshold > 0.0f ? threshold : kDefaultThreshold) {}

bool CXPointerStore::exceedsThreshold(long long n) const {
    return static_cast<double>(n) > static_cast<double>(capacity()) * static_cast<double>(m_threshold);
}

bool CXPointerStore::doubleSize() {
    if (capacity() > INT_MAX / 2) return false;
    m_capacity *= 2;
    return true;
}

void CXPointerStore::reach(int n) {
    const auto wanted = static_cast<std::size_t>(n);
    if (wanted <= m_slots.size()) return;
    // At least double what is there, so appending one by one stays linear.
    std::size_t size = std::max<std::size_t>({wanted, m_slots.size() * 2, 8});
    m_slots.resize(std::min(size, static_cast<std::size_t>(m_capacity)), nullptr);
}

bool CXPointerStore::add(void* p) {
    if (m_count >= capacity() && !doubleSize()) return false;
    reach(m_count + 1);
    m_slots[static_cast<std::size_t>(m_count)] = p;
    ++m_count;
    // With a threshold of 1 or more the count could reach the capacity before
    // the threshold does; grow then too, so the next add has its slot.
    if (exceedsThreshold(m_count) || m_count >= capacity()) doubleSize();
    return true;
}

void CXPointerStore::add(const CXPointerStore& other) {
    // Taken once: adding a store to itself appends its elements once.
    const int added = other.m_count;
    const long long total = static_cast<long long>(m_count) + added;
    while (exceedsThreshold(total) || total > capacity()) {
        if (!doubleSize()) return;
    }
    reach(static_cast<int>(total));
    for (int i = 0; i < added; ++i) {
        m_slots[static_cast<std::size_t>(m_count + i)] = other.m_slots[static_cast<std::size_t>(i)];
    }
    m_count += added;
}

void CXPointerStore::insertAt(int i, void* p) {
    reach(m_count + 1);
    for (int k = m_count; k > i; --k) {
        m_slots[static_cast<std::size_t>(k)] = m_slots[static_cast<std::size_t>(k - 1)];
    }
    m_slots[static_cast<std::size_t>(i)] = p;
    ++m_count;
}

void* CXPointerStore::exchange(int i, void* p) {
    reach(i + 1);
    void* previous = m_slots[static_cast<std::size_t>(i)];
    m_slots[static_cast<std::size_t>(i)] = p;
    return previous;
}

bool CXPointerStore::replace(void* oldPointer, void* newPointer) {
    int i = find(oldPointer);
    if (i < 0) return false;
    m_slots[static_cast<std::size_t>(i)] = newPointer;
    return true;
}

void CXPointerStore::removeAt(int i) {
    if (i < 0 || i >= m_count) return;
    // The slot freed at the end keeps its old content.
    for (int k = i; k + 1 < m_count; ++k) {
        m_slots[static_cast<std::size_t>(k)] = m_slots[static_cast<std::size_t>(k + 1)];
    }
    --m_count;
}

int CXPointerStore::find(const void* p) const {
    for (int i = 0; i < m_count; ++i) {
        if (m_slots[static_cast<std::size_t>(i)] == p) return i;
    }
    return -1;
}

void* CXPointerStore::at(int i) const {
    if (i < 0 || i >= m_count) return nullptr;
    return m_slots[static_cast<std::size_t>(i)];
}

void CXPointerStore::copyInto(CXPointerStore& target) const {
    if (&target == this) return;
    while (target.capacity() < m_count) {
        if (!target.doubleSize()) return;
    }
    target.reach(m_count);
    for (int i = 0; i < m_count; ++i) {
        target.m_slots[static_cast<std::size_t>(i)] = m_slots[static_cast<std::size_t>(i)];
    }
    target.m_count = m_count;
}
