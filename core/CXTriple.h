#pragma once
#include "core/CXObject.h"

// Three untyped pointers (script objects keep their event bindings this
// way). The triple does not own what they point to.
class CXTriple : public CXObject {
public:
    /// A triple of the three pointers.
    CXTriple(void* first, void* second, void* third);

    /// A new triple with the same three pointers.
    CXObject* clone() override;

    /// The first pointer.
    void* getFirst() const { return m_first; }
    /// The second pointer.
    void* getSecond() const { return m_second; }
    /// The third pointer.
    void* getThird() const { return m_third; }
    /// Replaces the first pointer.
    void setFirst(void* p) { m_first = p; }
    /// Replaces the second pointer.
    void setSecond(void* p) { m_second = p; }
    /// Replaces the third pointer.
    void setThird(void* p) { m_third = p; }

private:
    void* m_first;
    void* m_second;
    void* m_third;
};
