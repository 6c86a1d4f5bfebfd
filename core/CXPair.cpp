/*
 * Builds name-and-pointer pairs; only the constructor that takes a name lower-cases it, and a
 * clone drops the original name.
 */
#include "core/CXPair.h"

CXPair::CXPair(void* first, void* second) : m_first(first), m_second(second) {}

CXPair::CXPair(const CXString& name, void* pointer) : m_name(name), m_first(pointer), m_second(pointer) {
    m_name.Lower();
}

CXObject* CXPair::clone() {
    auto* copy = new CXPair(m_first, m_second);
    copy->m_name = CXString("cloned");
    return copy;
}
