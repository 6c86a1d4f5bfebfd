// Child objects: graphics objects that Redraw paints onto this one's pixels.
#include "graphics/CGraphicsObject.h"

#include "core/CDataBuffer2Dim.h"
#include "graphics/CValidationQuene.h"

#include <algorithm>
#include <cstring>

void CGraphicsObject::addObject(CGraphicsObject* child, int priority) {
    if (child == nullptr) return;
    if (m_children == nullptr) {
        m_children = new CValidationQuene();
        // The pixels as they are now are what each Redraw starts from. The backup holds the object's real
        // pixel bytes (width × height pixels at its depth), and only expanded pixels are backed up.
        delete m_pixelBackup;
        m_pixelBackup = nullptr;
        const int bytes = GetDataSize();
        if (m_data != nullptr && m_compression == COMPRESSION_NONE && bytes > 0)
            m_pixelBackup = new CDataBuffer2Dim(m_data, CXSize(m_width, m_height), GetPixelSize());
    }
    if (m_children->find(child) != nullptr) return;
    // Children are drawn in the order added: every one enters with priority 0.
    m_children->add(child, 0, 0);
    child->addReferrer(this);
    child->addInvalidateObserver(this);
}

void CGraphicsObject::removeObject(CGraphicsObject* child) {
    if (m_children == nullptr) return;
    if (m_children->find(child) != nullptr) {
        m_children->remove(child);
        child->removeReferrer(this);
    }
    if (m_children->getSize() == 0) {
        deleteChildQueue();
        delete m_pixelBackup;
        m_pixelBackup = nullptr;
    }
}

void CGraphicsObject::removeAllObjects() { deleteChildQueue(); }

void CGraphicsObject::deleteChildQueue() {
    CValidationQuene* children = m_children;
    if (children == nullptr) return;
    m_children = nullptr;
    for (int i = 0; i < children->getSize(); ++i) children->elementAt(i)->getObject()->removeReferrer(this);
    delete children;
}

void CGraphicsObject::Redraw() {
    if (m_pixelBackup != nullptr && m_data != nullptr && m_compression == COMPRESSION_NONE) {
        // The pixels may have been resized or converted since the backup was taken: never copy past either.
        const int bytes = std::min(m_pixelBackup->getMemoryUsage(), GetDataSize());
        if (bytes > 0) std::memcpy(m_data, m_pixelBackup->getBuffer(), static_cast<std::size_t>(bytes));
    }
    if (m_children != nullptr) {
        // Looked up afresh at each step: drawing a child cannot leave this walk on a deleted element.
        for (int i = 0; m_children != nullptr && i < m_children->getSize(); ++i) {
            CGraphicsObject* child = m_children->elementAt(i)->getObject();
            child->redraw(this);
        }
    }
    if (m_destiny != nullptr) redraw(m_destiny);
}
