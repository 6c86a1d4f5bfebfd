/*
 * Keeps the target pointer and the watcher registration in step, so the pointer is null or names
 * an object still there.
 */
#include "graphics/CPixelLink.h"

#include "graphics/CGraphicsObject.h"

CPixelLink::CPixelLink(CGraphicsObject* target) : m_target(target) {
    if (m_target != nullptr) m_target->addWatcher(this);
}

CPixelLink::~CPixelLink() {
    if (m_target != nullptr) m_target->removeWatcher(this);
}

void CPixelLink::onScreenItemGone(CScreenItem* item) {
    if (m_target != nullptr && static_cast<CScreenItem*>(m_target) == item) m_target = nullptr;
}
