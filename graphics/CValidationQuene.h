#pragma once
#include "core/CSortedVector.h"
#include "graphics/CValidationElement.h"

class CGraphicsObject;

// Graphics objects with their drawing priorities, in ascending priority; of
// equal priorities the one added later comes later (is drawn on top). The
// queue owns its elements, not the objects.
class CValidationQuene : public CSortedVector {
public:
    /// An empty queue (capacity 101).
    CValidationQuene();
    /// Deletes the elements (the objects stay).
    ~CValidationQuene() override;
    CValidationQuene(const CValidationQuene&) = delete;
    CValidationQuene& operator=(const CValidationQuene&) = delete;

    /// Adds the object with the priority (null is ignored); the new element's flags start at 0 whatever
    /// the flags argument.
    void add(CGraphicsObject* object, int priority, int flags);
    /// The object's element, or null.
    CValidationElement* find(CGraphicsObject* object);
    /// The object's position in the queue, or -1.
    int getIndex(CGraphicsObject* object);
    /// The element at i, or null outside the queue.
    CValidationElement* elementAt(int i);
    /// Starts a walk: the first element, or null when the queue is empty.
    CValidationElement* first();
    /// The next element of the walk, or null past the end.
    CValidationElement* next();
    /// The previous element of the walk, or null before the start.
    CValidationElement* prev();
    /// Clears every element's drawn mark.
    void clearMarks();
    /// Removes and deletes the object's first element.
    void remove(CGraphicsObject* object);
    /// Deletes every element.
    void removeAll() override;

private:
    int m_current = -1;  // the position of the walk of first, next and prev

    using CSortedVector::add;
    using CSortedVector::find;
    using CSortedVector::remove;
};
