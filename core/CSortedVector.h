#pragma once
#include "core/CXVector.h"

// A vector kept in ascending order of the elements' compare: a new object
// goes before the first element that compares greater than it, so elements
// that compare equal keep the order in which they were added. Drawing order
// and the order of mouse listeners rely on this.
class CSortedVector : public CXVector {
public:
    /// Capacity 101, threshold 0.75.
    CSortedVector();
    /// The given capacity (at least 1), threshold 0.75.
    explicit CSortedVector(int capacity);

    using CXVector::add;
    /// Inserts obj before the first element e with e->compare(obj) > 0, else at the end.
    void add(CXObject* obj) override;

    /// A new sorted vector (the caller owns it; capacity this count) holding the
    /// elements added from the last to the first: still ascending, with equal
    /// elements in the opposite order.
    CSortedVector* reverse();
};
