/*
 * Walks the list from the front for each name lookup, so the cost grows with its length and a
 * later element of a taken name is never found by name.
 */
#include "script/CMElements.h"

#include "script/CMElement.h"

CMElements::CMElements(bool owner) : CXVector(101, 0.75f), m_owner(owner) {}

// An owning list must hold each element once: a pointer entered twice would be deleted twice here.
CMElements::~CMElements() {
    if (!m_owner) return;
    for (int i = 0; i < getSize(); ++i) delete at(i);
}

CMElement* CMElements::get(const CXString& name) {
    const std::string_view wanted = name.view();
    for (int i = 0; i < getSize(); ++i) {
        auto* element = static_cast<CMElement*>(at(i));
        if (element->getName().view() == wanted) return element;
    }
    return nullptr;
}

bool CMElements::contains(const CXString& name) { return get(name) != nullptr; }

CMElement* CMElements::getAt(int index) { return static_cast<CMElement*>(at(index)); }

void CMElements::remove(CXObject* obj) {
    const int index = find(obj);
    if (index < 0) return;
    removeAt(index);
    if (m_owner) delete obj;
}
