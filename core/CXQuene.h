#pragma once
#include "core/CXVector.h"

// A queue of objects on CXVector (capacity 101, threshold 0.75): push
// appends; which element pop takes out is up to the kind of queue. The
// queue never owns its objects; whoever pops one takes it over.
class CXQuene : public CXVector {
public:
    /// An empty queue.
    CXQuene();

    /// Appends obj (as add).
    virtual void push(CXObject* obj);
    /// Takes out and returns the next element; null when the queue is empty.
    virtual CXObject* pop() = 0;
};

// First in, first out.
class CXFifoQuene : public CXQuene {
public:
    /// Takes out and returns the object pushed first; null when empty.
    CXObject* pop() override;
};

// Last in, first out.
class CXLifoQuene : public CXQuene {
public:
    /// Takes out and returns the object pushed last; null when empty.
    CXObject* pop() override;
};
