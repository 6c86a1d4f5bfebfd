#include "script/CMC_ObjectHandle.h"

#include "script/CMC_Object.h"

void CMC_ObjectHandle::attach(CMC_Object* object) {
    m_object = object;
    m_prev = nullptr;
    m_next = object->m_handles;
    if (m_next != nullptr) m_next->m_prev = this;
    object->m_handles = this;
}

void CMC_ObjectHandle::detach() {
    if (m_prev != nullptr) {
        m_prev->m_next = m_next;
    } else {
        m_object->m_handles = m_next;
    }
    if (m_next != nullptr) m_next->m_prev = m_prev;
    m_object = nullptr;
    m_prev = nullptr;
    m_next = nullptr;
}

void CMC_ObjectHandle::clearAll(CMC_ObjectHandle*& list) {
    // Each handle is taken off before it hears of the destruction, so whatever it does then (let go,
    // hold another object) cannot disturb the rest of the list.
    while (list != nullptr) {
        CMC_ObjectHandle* handle = list;
        list = handle->m_next;
        if (list != nullptr) list->m_prev = nullptr;
        handle->m_object = nullptr;
        handle->m_prev = nullptr;
        handle->m_next = nullptr;
        handle->objectDestroyed();
    }
}
