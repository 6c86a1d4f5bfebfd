#pragma once
#include "core/CXArray.h"

// A queue of untyped pointers on CXArray (capacity 101, threshold 0.75):
// push appends; which element pop takes out is up to the kind of queue.
class CQuene : public CXArray {
public:
    /// An empty queue.
    CQuene();

    /// Appends p (as add).
    virtual void push(void* p);
    /// Takes out and returns the next element; null when the queue is empty.
    virtual void* pop() = 0;
};

// First in, first out.
class CFifoQuene : public CQuene {
public:
    /// Takes out and returns the element pushed first; null when empty.
    void* pop() override;
};

// Last in, first out.
class CLifoQuene : public CQuene {
public:
    /// Takes out and returns the element pushed last; null when empty.
    void* pop() override;
};
