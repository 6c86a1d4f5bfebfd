/*
 * Presents an untyped pointer store as an array of objects: calls go on to the store, and the
 * pointers it returns are converted back to CXObject*. The positions given to setAt and insertAt
 * are checked here first, while the other calls leave range checks to the store.
 */
#include "core/CXVector.h"

// The storage holds the objects as untyped pointers; every pointer in it was
// converted from a CXObject*, so converting back is exact.
namespace {

CXObject* asObject(void* p) { return static_cast<CXObject*>(p); }

} // namespace

CXVector::CXVector() : CXVector(101, 0.75f) {}

CXVector::CXVector(int capacity, float threshold) : m_store(capacity, threshold) {}

CXVector::~CXVector() = default;

CXObject* CXVector::clone() {
    auto* copy = new CXVector(m_store.capacity(), m_store.threshold());
    // this is a CXVector*, so the overload that appends the elements is chosen, not the one that
    // would append the vector itself as one object.
    copy->add(this);
    return copy;
}

void CXVector::doubleSize() { m_store.doubleSize(); }

void CXVector::add(CXObject* obj) { m_store.add(obj); }

void CXVector::add(CXVector* other) {
    if (other != nullptr) m_store.add(other->m_store);
}

bool CXVector::replace(CXObject* oldObj, CXObject* newObj) { return m_store.replace(oldObj, newObj); }

CXObject* CXVector::setAt(int i, CXObject* obj) {
    if (i < 0 || i >= m_store.count()) return nullptr;
    return asObject(m_store.exchange(i, obj));
}

void CXVector::insertAt(int i, CXObject* obj) {
    if (i < 0 || i > m_store.count()) return;
    // Room is made before the insertion: at capacity 4 and threshold 0.75, a count of 4 doubles
    // the store to 8. The capacity test covers thresholds of 1 or more; if doubling fails, nothing
    // is inserted.
    while (m_store.exceedsThreshold(m_store.count()) || m_store.count() >= m_store.capacity()) {
        if (!m_store.doubleSize()) return;
    }
    m_store.insertAt(i, obj);
}

// An absent obj gives index -1, which removeAt ignores.
void CXVector::remove(CXObject* obj) { m_store.removeAt(m_store.find(obj)); }

void CXVector::removeAt(int i) { m_store.removeAt(i); }

int CXVector::find(CXObject* obj) { return m_store.find(obj); }

bool CXVector::contains(CXObject* obj) { return find(obj) != -1; }

void CXVector::removeAll() { m_store.removeAll(); }

CXObject* CXVector::operator[](int i) { return asObject(m_store.at(i)); }

CXObject* CXVector::at(int i) { return asObject(m_store.at(i)); }

void CXVector::copyInto(CXVector* target) {
    if (target != nullptr) m_store.copyInto(target->m_store);
}
