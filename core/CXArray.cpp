/*
 * Adds index checks and growth rules on top of a CXPointerStore, which holds the pointers and does
 * the moving; the elements are never dereferenced or freed here.
 */
#include "core/CXArray.h"

CXArray::CXArray() : CXArray(101, 0.75f) {}

CXArray::CXArray(int capacity, float threshold) : m_store(capacity, threshold) {}

CXArray::~CXArray() = default;

CXObject* CXArray::clone() {
    auto* copy = new CXArray(m_store.capacity(), m_store.threshold());
    // Since this is a CXArray*, the overload that appends the elements is chosen, not the one that
    // would add the array's own address as a single pointer.
    copy->add(this);
    return copy;
}

void CXArray::doubleSize() { m_store.doubleSize(); }

void CXArray::add(void* p) { m_store.add(p); }

void CXArray::add(CXArray* other) {
    if (other != nullptr) m_store.add(other->m_store);
}

bool CXArray::replace(void* oldPointer, void* newPointer) { return m_store.replace(oldPointer, newPointer); }

void* CXArray::setAt(int i, void* p) {
    if (i < 0) return nullptr;
    // With capacity 101 and threshold 0.75 the limit is 75.75: i = 75 needs no growth, i = 76
    // doubles the storage to 202.
    while (m_store.exceedsThreshold(i)) {
        if (!m_store.doubleSize()) return nullptr;
    }
    // With a threshold of 1 or more, i may still lie beyond the storage.
    if (i >= m_store.capacity()) return nullptr;
    return m_store.exchange(i, p);
}

void CXArray::insertAt(int i, void* p) {
    if (i < 0 || i > m_store.count()) return;
    // The second test matters for thresholds of 1 or more, where the storage can be full before
    // the threshold is passed.
    while (m_store.exceedsThreshold(i) || m_store.count() >= m_store.capacity()) {
        if (!m_store.doubleSize()) return;
    }
    m_store.insertAt(i, p);
}

void CXArray::remove(void* p) {
    int i = find(p);
    if (i >= 0) removeAt(i);
}

void CXArray::removeAt(int i) { m_store.removeAt(i); }

int CXArray::find(void* p) { return m_store.find(p); }

bool CXArray::contains(void* p) { return find(p) != -1; }

void CXArray::removeAll() { m_store.removeAll(); }

CXString* CXArray::stringAt(int i) { return static_cast<CXString*>(m_store.at(i)); }

void* CXArray::operator[](int i) { return m_store.at(i); }

void* CXArray::at(int i) { return m_store.at(i); }
