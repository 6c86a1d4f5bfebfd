/*
 * Keeps each resource's handles in a doubly linked list threaded through the handles themselves.
 * attach puts a handle at the head and detach takes it out from any place without a search, so
 * ending loans is just detaching.
 */
#include "core/CLendable.h"

CLendable::~CLendable() { endAllLoans(); }

void CLendable::endLoans(const void* lender) {
    for (CLentHandleBase* handle = m_loans; handle != nullptr;) {
        // Read before detach, which nulls m_next and would end the walk early.
        CLentHandleBase* next = handle->m_next;
        if (handle->m_lender == lender) handle->detach();
        handle = next;
    }
}

void CLendable::endAllLoans() {
    while (m_loans != nullptr) m_loans->detach();
}

int CLendable::getLoanCount() const {
    int count = 0;
    for (const CLentHandleBase* handle = m_loans; handle != nullptr; handle = handle->m_next) ++count;
    return count;
}

void CLentHandleBase::attach(CLendable* resource, const void* lender) {
    m_target = resource;
    m_lender = lender;
    m_prev = nullptr;
    m_next = resource->m_loans;
    if (m_next != nullptr) m_next->m_prev = this;
    resource->m_loans = this;
}

void CLentHandleBase::detach() {
    if (m_target == nullptr) return;
    // Without a predecessor the handle is the head, so the resource's list pointer moves on;
    // endAllLoans relies on this to finish.
    if (m_prev != nullptr) m_prev->m_next = m_next;
    else m_target->m_loans = m_next;
    if (m_next != nullptr) m_next->m_prev = m_prev;
    m_target = nullptr;
    m_prev = m_next = nullptr;
}
