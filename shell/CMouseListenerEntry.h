#pragma once
#include "core/CXObject.h"

class CMouseListener;

// One place in the window's mouse-listener list: the listener (not owned)
// and its priority. Entries order by priority, so the sorted list is in
// ascending priority with later registrations after earlier ones of equal
// priority.
class CMouseListenerEntry : public CXObject {
public:
    /// The entry of that listener with that priority.
    CMouseListenerEntry(CMouseListener* listener, int priority) : m_listener(listener), m_priority(priority) {}

    /// This entry's priority minus the other's (0 for anything that is no entry); never overflows.
    int compare(CXObject* other) override;

    /// The listener.
    CMouseListener* getListener() const { return m_listener; }
    /// The priority.
    int getPriority() const { return m_priority; }

private:
    CMouseListener* m_listener;
    int m_priority;
};
