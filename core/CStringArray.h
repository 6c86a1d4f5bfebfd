#pragma once
#include "core/CXString.h"

class CXArray;

// A list of strings that it owns, optionally without duplicates.
class CStringArray {
public:
    /// An empty list that keeps duplicates.
    CStringArray();
    /// An empty list; when unique, adding a string it already holds does nothing.
    explicit CStringArray(bool unique);
    /// Destroys every string and the list.
    virtual ~CStringArray();
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;

    /// Appends a copy of s (not when the list is unique and already holds s).
    virtual void add(const CXString& s);
    /// Takes out and destroys every element equal to s.
    virtual void remove(const CXString& s);
    /// Destroys every element and empties the list.
    virtual void removeAll();
    /// Whether an element equals s (byte-wise).
    virtual bool contains(const CXString& s);
    /// The number of elements.
    virtual int getSize();

    /// The element at i, null outside [0, size); the list keeps owning it.
    CXString* at(int i);
    /// Whether the list refuses duplicates.
    bool isUnique() const { return m_unique; }

private:
    CXArray* m_list;  // owned CXString* elements
    bool m_unique;
};
