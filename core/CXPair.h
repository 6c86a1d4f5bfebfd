#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

// A name and two untyped pointers. The pair does not own what they point to.
class CXPair : public CXObject {
public:
    /// An unnamed pair of the two pointers.
    CXPair(void* first, void* second);
    /// A pair named after the text in lower case, with first and second both the pointer.
    CXPair(const CXString& name, void* pointer);

    /// A new pair named "cloned" with the same two pointers.
    CXObject* clone() override;

    /// A copy of the name.
    CXString getName() const { return m_name; }
    /// The first pointer.
    void* getFirst() const { return m_first; }
    /// Replaces the first pointer.
    void setFirst(void* p) { m_first = p; }
    /// The second pointer.
    void* getSecond() const { return m_second; }
    /// Replaces the second pointer.
    void setSecond(void* p) { m_second = p; }

private:
    CXString m_name;
    void* m_first;
    void* m_second;
};
