#pragma once
#include "core/CXObject.h"
#include "core/CXPointerStore.h"

class CXString;

// A growable array of untyped pointers in the order they were added. It
// never owns the elements: destroying it frees only its own storage. The
// storage doubles once the count exceeds capacity × threshold.
//
// Indices outside [0, count) read as null and change nothing; the one
// exception is setAt, which may fill any slot of the storage.
class CXArray : public CXObject {
public:
    /// Capacity 101, threshold 0.75.
    CXArray();
    /// The given capacity (at least 1) and growth threshold.
    CXArray(int capacity, float threshold);
    ~CXArray() override;

    /// A new array of the same capacity and threshold holding the same pointers.
    CXObject* clone() override;

    /// Doubles the capacity; the elements stay, the new slots are null.
    virtual void doubleSize();
    /// Appends p, then doubles when the count exceeds capacity × threshold.
    virtual void add(void* p);
    /// Appends the other's elements in order, growing first (null adds nothing).
    virtual void add(CXArray* other);
    /// Puts newPointer in the first slot holding oldPointer; true when found.
    virtual bool replace(void* oldPointer, void* newPointer);
    /// Doubles while i > capacity × threshold, then for 0 ≤ i < capacity puts p
    /// in slot i (even beyond the count, which stays) and returns the previous
    /// content; other i give null.
    virtual void* setAt(int i, void* p);
    /// Inserts p at i (0 ≤ i ≤ count), the later elements moving up; other i do nothing.
    virtual void insertAt(int i, void* p);
    /// Removes the first element that is p.
    virtual void remove(void* p);
    /// Removes the element at i (0 ≤ i < count), the later ones moving down; other i do nothing.
    virtual void removeAt(int i);
    /// The index of the first element that is p, else -1.
    virtual int find(void* p);
    /// Whether p is an element.
    virtual bool contains(void* p);
    /// Forgets every element (the count becomes 0).
    virtual void removeAll();
    /// The element at i taken as a string; null outside [0, count).
    virtual CXString* stringAt(int i);
    /// The element at i; null outside [0, count).
    virtual void* operator[](int i);
    /// The element at i; null outside [0, count).
    virtual void* at(int i);

    /// The number of elements.
    int getSize() const { return m_store.count(); }
    /// The number of slots in the storage.
    int getCapacity() const { return m_store.capacity(); }

protected:
    CXPointerStore m_store;
};
