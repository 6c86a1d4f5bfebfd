#pragma once
#include "core/CXString.h"
#include "core/CXVector.h"

class CMElement;

// An ordered list of definition elements. Whether the list owns its
// elements is fixed when it is made: the list a loader returns owns them
// and releases them with itself; child lists never do. Names compare
// exactly; a lookup finds the first element of a name.
class CMElements : public CXVector {
public:
    /// An empty list (capacity 101, threshold 0.75) that owns its elements when owner is true.
    explicit CMElements(bool owner);
    /// Releases every element when the list owns them.
    ~CMElements() override;
    CMElements(const CMElements&) = delete;
    CMElements& operator=(const CMElements&) = delete;

    /// The first element of exactly that name, or null.
    CMElement* get(const CXString& name);
    /// Whether an element of exactly that name exists.
    bool contains(const CXString& name);
    /// Whether the object is in the list (the same pointer).
    using CXVector::contains;
    /// The element at the index, or null outside the list.
    CMElement* getAt(int index);
    /// Takes the object out of the list (its first entry) and releases it when the list owns it;
    /// an object not in the list is left alone.
    void remove(CXObject* obj) override;
    /// Whether the list owns its elements.
    bool isOwner() const { return m_owner; }

private:
    bool m_owner;
};
