/*
 * Cloning is shallow: both triples then point to the same things.
 */
#include "core/CXTriple.h"

CXTriple::CXTriple(void* first, void* second, void* third) : m_first(first), m_second(second), m_third(third) {}

CXObject* CXTriple::clone() { return new CXTriple(m_first, m_second, m_third); }
