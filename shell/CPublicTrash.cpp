#include "shell/CPublicTrash.h"

#include "shell/CXTimer.h"

CPublicTrash::CPublicTrash(CXTimer* timer) : CXVector(101, 0.75f), m_timer(timer) {
    if (m_timer != nullptr) {
        m_timerId = CXTimer::newId();
        m_timer->add(m_timerId, PERIOD_MS, this);
    }
}

CPublicTrash::~CPublicTrash() {
    if (m_timer != nullptr) m_timer->remove(m_timerId);
    // The last purge: a behaviour whose timer run ended shortly before the window closes is still here.
    onTimer(m_timerId);
}

void CPublicTrash::add(CXObject* object) {
    // An object handed over twice must not be deleted twice.
    if (object != nullptr && !contains(object)) CXVector::add(object);
}

void CPublicTrash::onTimer(int id) {
    for (int i = 0; i < getSize();) {
        CXObject* member = at(i);
        if (member != nullptr && member->isToDelete()) {
            removeAt(i);
            delete member;
        } else {
            ++i;
        }
    }
}
