/*
 * Wraps each graphics object in an element the queue owns. Lookup and removal scan for the object
 * pointer, because the order follows priority, and an object added twice is met at its first
 * element. The walk keeps its one position in the queue itself, so two walks cannot be nested.
 */
#include "graphics/CValidationQuene.h"

#include <cstddef>
#include <vector>

CValidationQuene::CValidationQuene() : CSortedVector(101) {}

// In a destructor this call binds to this class's removeAll, which deletes the elements while the
// base vector still holds them.
CValidationQuene::~CValidationQuene() { removeAll(); }

void CValidationQuene::add(CGraphicsObject* object, int priority, int flags) {
    if (object == nullptr) return;
    CSortedVector::add(new CValidationElement(object, priority));
}

CValidationElement* CValidationQuene::find(CGraphicsObject* object) {
    const int i = getIndex(object);
    return i < 0 ? nullptr : elementAt(i);
}

int CValidationQuene::getIndex(CGraphicsObject* object) {
    for (int i = 0; i < getSize(); ++i) {
        if (elementAt(i)->getObject() == object) return i;
    }
    return -1;
}

CValidationElement* CValidationQuene::elementAt(int i) { return static_cast<CValidationElement*>(at(i)); }

CValidationElement* CValidationQuene::first() {
    m_current = 0;
    return elementAt(m_current);
}

CValidationElement* CValidationQuene::next() {
    // The position stops one past the end: with 3 elements it rests at 3, and prev then returns
    // element 2.
    if (m_current < getSize()) ++m_current;
    return elementAt(m_current);
}

CValidationElement* CValidationQuene::prev() {
    // It stops at -1, from where next returns element 0.
    if (m_current >= 0) --m_current;
    return elementAt(m_current);
}

void CValidationQuene::clearMarks() {
    for (int i = 0; i < getSize(); ++i) elementAt(i)->setDrawn(false);
}

void CValidationQuene::remove(CGraphicsObject* object) {
    const int i = getIndex(object);
    if (i < 0) return;
    CValidationElement* element = elementAt(i);
    removeAt(i);
    delete element;
}

void CValidationQuene::removeAll() {
    // Forget the elements first, so that nothing finds one that is being deleted.
    std::vector<CValidationElement*> elements;
    elements.reserve(static_cast<std::size_t>(getSize()));
    for (int i = 0; i < getSize(); ++i) elements.push_back(elementAt(i));
    CSortedVector::removeAll();
    for (CValidationElement* element : elements) delete element;
}
