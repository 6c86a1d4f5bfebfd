/*
 * Keeps heap copies of strings as bare pointers in a CXArray that never frees them, so every path
 * that drops an element also deletes the string; a unique list pays for it with a scan on each
 * add.
 */
#include "core/CStringArray.h"

#include "core/CXArray.h"

CStringArray::CStringArray() : CStringArray(false) {}

CStringArray::CStringArray(bool unique) : m_list(new CXArray(101, 0.75f)), m_unique(unique) {}

CStringArray::~CStringArray() {
    removeAll();
    delete m_list;
}

void CStringArray::add(const CXString& s) {
    if (m_unique && contains(s)) return;
    m_list->add(new CXString(s));
}

void CStringArray::remove(const CXString& s) {
    // Walks backwards because removeAt moves the later elements down: with matches at 1 and 2, a
    // forward walk would step over the second.
    for (int i = m_list->getSize() - 1; i >= 0; --i) {
        auto* element = static_cast<CXString*>(m_list->at(i));
        if (*element == s) {
            m_list->removeAt(i);
            delete element;
        }
    }
}

void CStringArray::removeAll() {
    for (int i = 0; i < m_list->getSize(); ++i) delete static_cast<CXString*>(m_list->at(i));
    m_list->removeAll();
}

bool CStringArray::contains(const CXString& s) {
    for (int i = 0; i < m_list->getSize(); ++i)
        if (*static_cast<CXString*>(m_list->at(i)) == s) return true;
    return false;
}

int CStringArray::getSize() { return m_list->getSize(); }

CXString* CStringArray::at(int i) { return static_cast<CXString*>(m_list->at(i)); }
