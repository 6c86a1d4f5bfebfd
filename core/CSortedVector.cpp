/*
 * Finds each insertion place by a linear scan from the front, so add relies on the elements
 * already being in order.
 */
#include "core/CSortedVector.h"

CSortedVector::CSortedVector() : CSortedVector(101) {}

CSortedVector::CSortedVector(int capacity) : CXVector(capacity, 0.75f) {}

void CSortedVector::add(CXObject* obj) {
    if (getSize() == 0) {
        CXVector::add(obj);
        return;
    }
    const int count = getSize();
    int i = 0;
    for (; i < count; ++i) {
        CXObject* element = at(i);
        // A null element has no order of its own; it is passed over.
        if (element != nullptr && element->compare(obj) > 0) break;
    }
    insertAt(i, obj);
}

// Adding from the back flips ties: a1 a2 b becomes a2 a1 b, as a1 goes after its equal.
CSortedVector* CSortedVector::reverse() {
    const int count = getSize();
    auto* reversed = new CSortedVector(count);
    for (int i = count - 1; i >= 0; --i) reversed->add(at(i));
    return reversed;
}
