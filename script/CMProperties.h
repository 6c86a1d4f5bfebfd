#pragma once
#include "core/CXString.h"
#include "core/CXVector.h"

class CMProperty;

// The ordered property list of one definition element. Keys may repeat;
// every lookup by key finds the first property of that exact key. The list
// owns its properties and releases them with itself.
class CMProperties : public CXVector {
public:
    /// An empty list (capacity 101, threshold 0.75).
    CMProperties();
    /// Releases every property in the list.
    ~CMProperties() override;
    CMProperties(const CMProperties&) = delete;
    CMProperties& operator=(const CMProperties&) = delete;

    /// The first property of exactly that key, or null.
    CMProperty* get(const CXString& key);
    /// Whether a property of exactly that key exists.
    bool contains(const CXString& key);
    /// Whether the object is in the list (the same pointer).
    using CXVector::contains;
    /// The property at the index, or null outside the list.
    CMProperty* getAt(int index);
    /// Takes the object out of the list and releases it; an object not in the list is left alone.
    void remove(CXObject* obj) override;
};
