/*
 * Pops from the front for first in, first out and from the back for last in, first out, reading
 * the pointer before its slot is removed.
 */
#include "core/CQuene.h"

CQuene::CQuene() : CXArray(101, 0.75f) {}

void CQuene::push(void* p) { add(p); }

void* CFifoQuene::pop() {
    if (getSize() == 0) return nullptr;
    void* first = at(0);
    removeAt(0);
    return first;
}

void* CLifoQuene::pop() {
    if (getSize() == 0) return nullptr;
    const int last = getSize() - 1;
    void* element = at(last);
    removeAt(last);
    return element;
}
