/*
 * Keeps queued objects in push order in the underlying vector, so the two kinds differ only in
 * which end pop removes.
 */
#include "core/CXQuene.h"

CXQuene::CXQuene() : CXVector(101, 0.75f) {}

void CXQuene::push(CXObject* obj) { add(obj); }

CXObject* CXFifoQuene::pop() {
    if (getSize() == 0) return nullptr;
    CXObject* first = at(0);
    removeAt(0);
    return first;
}

CXObject* CXLifoQuene::pop() {
    if (getSize() == 0) return nullptr;
    const int last = getSize() - 1;
    CXObject* element = at(last);
    removeAt(last);
    return element;
}
