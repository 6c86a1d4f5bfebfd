#include "shell/CControl.h"
#include "shell/CUnit6.h"

bool CUnit6::onStartDragging(CScreenItem* item, CXPoint point, CControl* companion) {
    if (item == nullptr) return false;
    if (m_dragging) dropDragged();  // a drag under way gives way to the new one
    ++m_dragSerial;
    m_dragging = true;
    m_companion = companion;
    m_dragged = item;
    item->addWatcher(this);
    m_savedPriority = item->getScreenPriority();
    item->setScreenPriority(10000);
    m_startPosition = item->GetPosition();
    m_lastPoint = point;
    if (m_companion != nullptr) m_companion->onStartDragging(point);
    return true;
}

bool CUnit6::onDragging(CXPoint point) {
    if (m_dragging && m_dragged != nullptr) {
        CXPoint delta = point - m_lastPoint;
        m_dragged->Move(delta.x, delta.y);
        m_lastPoint = point;
        if (m_companion != nullptr) m_companion->onDragging(point);
    }
    return m_dragging;
}

bool CUnit6::onEndDragging(CXPoint /*point*/) {
    if (!m_dragging) return true;
    unsigned drag = m_dragSerial;
    if (m_dragged != nullptr) m_dragged->setScreenPriority(m_savedPriority);
    if (m_companion != nullptr) {
        CXPoint position = m_dragged != nullptr ? m_dragged->GetPosition() : m_lastPoint;
        m_companion->Enable(true);
        // Enable may have ended the drag (the companion going away): ask again.
        if (drag == m_dragSerial && m_companion != nullptr) m_companion->onEndDragging(position);
    }
    // What the companion heard may have ended this drag or started another one.
    if (drag == m_dragSerial && m_dragging) {
        CScreenItem* item = m_dragged;
        m_dragging = false;
        m_dragged = nullptr;
        m_companion = nullptr;
        unwatch(item);
    }
    return true;
}

void CUnit6::dropDragged() {
    CScreenItem* item = m_dragged;
    if (item != nullptr) item->setScreenPriority(m_savedPriority);
    m_dragging = false;
    m_dragged = nullptr;
    m_companion = nullptr;
    ++m_dragSerial;
    unwatch(item);
}

void CUnit6::unwatch(CScreenItem* item) {
    // The caret may also be the dragged item: the unit watches it while it holds it either way.
    if (item != nullptr && item != m_dragged && item != m_caret) item->removeWatcher(this);
}

void CUnit6::bringBackDraggingObjectPosition(CXPoint /*point*/) {
    if (m_dragged == nullptr) return;
    m_dragged->Invalidate();
    m_dragged->setPosition(m_startPosition.x, m_startPosition.y);
    m_dragged->Invalidate();
}

void CUnit6::forgetDragCompanion(CControl* control) {
    if (control == nullptr || control != m_companion) return;
    m_companion = nullptr;
    dropDragged();
}

void CUnit6::onScreenItemGone(CScreenItem* item) {
    if (item == m_dragged) m_dragged = nullptr;
    if (item == m_caret) m_caret = nullptr;
}

bool CUnit6::onMouseMove(CXPoint point) { return onDragging(point); }

bool CUnit6::onClick(CXPoint point) {
    if (m_dragging && m_dropOnClick) onEndDragging(point);
    return false;
}

bool CUnit6::onRelease(CXPoint point) {
    if (m_dragging && !m_dropOnClick) onEndDragging(point);
    return false;
}
