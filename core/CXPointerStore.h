#pragma once
#include <vector>

// The storage shared by CXArray and CXVector: a row of untyped pointer
// slots (the capacity), the number of them in use from slot 0 (the count)
// and the growth threshold. Slots beyond the count keep what was last put
// there; new slots are null. It never owns what the pointers point to.
//
// Growth doubles the capacity; the arrays decide when, comparing counts and
// indices with capacity × threshold in floating point. The capacity is at
// least 1 and never exceeds the largest int, so doubling always either makes
// room or reports that it cannot. Memory is taken only for the slots that
// have been written (growing geometrically up to the capacity): a slot never
// written reads as null whether it has memory or not.
class CXPointerStore {
public:
    /// Storage of the capacity (at least 1) with null slots; a threshold that
    /// is not a positive number becomes 0.75.
    CXPointerStore(int capacity, float threshold);

    /// The number of elements, held in slots 0 … count − 1.
    int count() const { return m_count; }
    /// The number of slots.
    int capacity() const { return m_capacity; }
    /// The growth threshold.
    float threshold() const { return m_threshold; }

    /// Whether n > capacity × threshold.
    bool exceedsThreshold(long long n) const;
    /// Doubles the capacity, keeping every slot; false (and no change) when it cannot grow.
    bool doubleSize();

    /// Appends p, then doubles when the count exceeds capacity × threshold or
    /// has reached the capacity; false when there is no room for p.
    bool add(void* p);
    /// Appends the other's elements in order (the other may be this store),
    /// first doubling while capacity × threshold (or the capacity) is below
    /// the total; appends nothing when the storage cannot grow enough.
    void add(const CXPointerStore& other);
    /// Moves the elements from i (0 ≤ i ≤ count) up by one and stores p at i;
    /// the caller has made room (count < capacity).
    void insertAt(int i, void* p);
    /// Puts p into slot i (0 ≤ i < capacity) and returns the previous content.
    void* exchange(int i, void* p);
    /// The first slot below the count that holds old gets the new pointer; true when found.
    bool replace(void* oldPointer, void* newPointer);
    /// For 0 ≤ i < count moves the later elements down by one; other i do nothing.
    void removeAt(int i);
    /// The index of the first element that is p, else -1.
    int find(const void* p) const;
    /// Sets the count to 0.
    void removeAll() { m_count = 0; }
    /// The element at i; null when i is outside [0, count).
    void* at(int i) const;
    /// Makes target hold the same elements from slot 0, doubling its storage
    /// while its capacity is below this count.
    void copyInto(CXPointerStore& target) const;

private:
    // Gives slots 0 … n − 1 memory (n ≤ capacity), new ones null.
    void reach(int n);

    std::vector<void*> m_slots;  // the slots written so far; the rest are null
    int m_capacity;
    int m_count;
    float m_threshold;
};
