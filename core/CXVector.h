#pragma once
#include "core/CXObject.h"
#include "core/CXPointerStore.h"

// A growable array of objects in the order they were added, with the
// storage and growth of CXArray. It never owns the objects: destroying it
// frees only its own storage. Indices outside [0, count) read as null and
// change nothing.
class CXVector : public CXObject {
public:
    /// Capacity 101, threshold 0.75.
    CXVector();
    /// The given capacity (at least 1) and growth threshold.
    CXVector(int capacity, float threshold);
    ~CXVector() override;

    /// A new vector of the same capacity and threshold holding the same objects.
    CXObject* clone() override;

    /// Doubles the capacity; the elements stay.
    virtual void doubleSize();
    /// Appends obj, then doubles when the count exceeds capacity × threshold.
    virtual void add(CXObject* obj);
    /// Appends the other's elements in order, growing first (null adds nothing).
    virtual void add(CXVector* other);
    /// Puts newObj in the first slot holding oldObj; true when found.
    virtual bool replace(CXObject* oldObj, CXObject* newObj);
    /// For 0 ≤ i < count replaces the element and returns the previous one; other i give null.
    virtual CXObject* setAt(int i, CXObject* obj);
    /// Inserts obj at i (0 ≤ i ≤ count), the later elements moving up; other i do nothing.
    virtual void insertAt(int i, CXObject* obj);
    /// Removes the first element that is obj.
    virtual void remove(CXObject* obj);
    /// Removes the element at i (0 ≤ i < count), the later ones moving down; other i do nothing.
    virtual void removeAt(int i);
    /// The index of the first element that is obj (same pointer), else -1.
    virtual int find(CXObject* obj);
    /// Whether obj is an element.
    virtual bool contains(CXObject* obj);
    /// Forgets every element (the count becomes 0).
    virtual void removeAll();
    /// The element at i; null outside [0, count).
    virtual CXObject* operator[](int i);
    /// The element at i; null outside [0, count).
    virtual CXObject* at(int i);
    /// Makes the target hold the same elements in the same order, growing
    /// its storage when it is too small (null is ignored).
    virtual void copyInto(CXVector* target);

    /// The number of elements.
    int getSize() const { return m_store.count(); }
    /// The number of slots in the storage.
    int getCapacity() const { return m_store.capacity(); }

protected:
    CXPointerStore m_store;
};
