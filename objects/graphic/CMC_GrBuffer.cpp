#include "objects/graphic/CMC_GrBuffer.h"

#include "graphics/CGraphicsObject.h"
#include "graphics/CRefreshScreen.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"

#include <cstring>
#include <new>

namespace {

// The text of DESTINY that names the screen's background picture (exactly, in capitals).
const char kBackground[] = "BACKGROUND";

// Puts the object's top-left corner (getPosition) on the point. setPosition places the object's anchor, or
// for an animation its global position, so the first placement measures how far the corner lands from the
// point and the second one corrects that.
void placeCorner(CGraphicsObject* object, CXPoint corner) {
    object->setPosition(corner);
    const CXPoint off = object->getPosition() - corner;
    if (off != CXPoint(0, 0)) object->setPosition(corner - off);
}

} // namespace

CMC_GrBuffer::CMC_GrBuffer(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, TYPE) {
    m_window = container != nullptr ? container->getWindow() : nullptr;
    if (element != nullptr) {
        m_sourceName = element->getPropertyValue(CXString("SOURCE"));
        m_destinationName = element->getPropertyValue(CXString("DESTINY"));
    }
    initializeBehaviours(container, element);
}

CMC_GrBuffer::~CMC_GrBuffer() {
    releaseHandles();
    letGo();
    for (auto& entry : m_entries) entry.reset();
}

void CMC_GrBuffer::letGo() {
    leaveAllSubjects();
    m_source = nullptr;
    m_destination = nullptr;
}

void CMC_GrBuffer::init() {
    CGraphicsObject* source = nullptr;
    CGraphicsObject* destination = nullptr;
    CMC_ObjectsContainer* container = getScene();
    if (container != nullptr) {
        source = container->getGraphicsObject(m_sourceName);
        if (m_destinationName.equals(CXString(kBackground))) {
            CRefreshScreen* screen = CMC_GraphicMethods::windowScreen(m_window);
            destination = screen != nullptr ? screen->getBackgroundIfc() : nullptr;
        } else {
            destination = container->getGraphicsObject(m_destinationName);
        }
    }
    setGraphics(source, destination);
    CMC_Object::init();
}

void CMC_GrBuffer::setGraphics(CGraphicsObject* source, CGraphicsObject* destination) {
    letGo();
    m_source = source;
    m_destination = destination;
    // Watched, so that neither is used once it is destroyed.
    if (m_source != nullptr) m_source->addInvalidateObserver(this);
    if (m_destination != nullptr && m_destination != m_source) m_destination->addInvalidateObserver(this);
}

bool CMC_GrBuffer::done(bool flag) {
    // Finished: it lends nothing and watches nothing; the destination keeps what is drawn on it.
    letGo();
    for (auto& entry : m_entries) entry.reset();
    return CMC_Object::done(flag);
}

void CMC_GrBuffer::onInvalidate(CGraphicsObject*, CXRect*) {}

void CMC_GrBuffer::onDestroy(CGraphicsObject* source) {
    if (source == nullptr) return;
    if (source == m_source) m_source = nullptr;
    if (source == m_destination) m_destination = nullptr;
}

// ---------------------------------------------------------------- entries

CGraphicsObject* CMC_GrBuffer::pixels() const {
    CGraphicsObject* drawn = m_destination != nullptr ? m_destination->getDrawn() : nullptr;
    if (drawn == nullptr || drawn->GetCompression() != COMPRESSION_NONE || drawn->GetPixelSize() != 2) return nullptr;
    if (drawn->Width() <= 0 || drawn->Height() <= 0 || drawn->GetDataPtr() == nullptr) return nullptr;
    return drawn;
}

bool CMC_GrBuffer::fits(const Entry& entry, CGraphicsObject* pixels) {
    return pixels != nullptr && entry.x >= 0 && entry.y >= 0 && entry.x + entry.width <= pixels->Width() &&
           entry.y + entry.height <= pixels->Height();
}

CMC_GrBuffer::Entry* CMC_GrBuffer::entryAt(int slot) const {
    if (slot < 0 || slot >= SLOTS) return nullptr;
    return m_entries[static_cast<std::size_t>(slot)].get();
}

int CMC_GrBuffer::getEntryCount() const {
    int count = 0;
    for (const auto& entry : m_entries) count += entry != nullptr ? 1 : 0;
    return count;
}

int CMC_GrBuffer::create(CXPoint at, CXRect r) {
    CGraphicsObject* target = pixels();
    if (m_source == nullptr || target == nullptr) return -1;
    if (r.right < r.left || r.bottom < r.top) return -1;
    int64_t width = static_cast<int64_t>(r.right) - r.left;
    int64_t height = static_cast<int64_t>(r.bottom) - r.top;
    if (width == 0 || height == 0) {
        r = CXRect(0, 0, m_source->Width(), m_source->Height());
        width = m_source->Width();
        height = m_source->Height();
        if (width < 0 || height < 0) return -1;
    }
    // A piece must end strictly inside the destination: one ending exactly at its right or bottom edge is
    // refused.
    if (at.x < 0 || at.y < 0 || at.x + width >= target->Width() || at.y + height >= target->Height()) return -1;
    int slot = 0;
    while (slot < SLOTS && m_entries[static_cast<std::size_t>(slot)] != nullptr) ++slot;
    if (slot == SLOTS) return -1;

    auto entry = std::make_unique<Entry>();
    entry->x = at.x;
    entry->y = at.y;
    entry->rect = r;
    entry->width = width;
    entry->height = height;
    // The saved pixels: width × height of the destination at (x, y), row by row (its rows are as long as
    // it is wide). Bounded by the destination's own size.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    entry->backup.reset(new (std::nothrow) uint16_t[count > 0 ? count : 1]);
    if (entry->backup == nullptr) return -1;
    const auto* from = reinterpret_cast<const uint16_t*>(target->GetDataPtr());
    const int64_t stride = target->Width();
    for (int64_t row = 0; row < height; ++row)
        std::memcpy(entry->backup.get() + row * width, from + (at.y + row) * stride + at.x,
                    static_cast<std::size_t>(width) * 2);
    m_entries[static_cast<std::size_t>(slot)] = std::move(entry);
    return slot;
}

void CMC_GrBuffer::invalidate(const Entry& entry) {
    if (m_window == nullptr || m_destination == nullptr) return;
    const CXPoint corner = m_destination->GetPosition() + CXPoint(entry.x, entry.y);
    const CXRect area(corner, corner + CXPoint(static_cast<int>(entry.width), static_cast<int>(entry.height)));
    m_window->Invalidate(&area);
}

void CMC_GrBuffer::draw(int slot, bool invalidateIt) {
    Entry* entry = entryAt(slot);
    CGraphicsObject* target = pixels();
    // A piece without width or height would leave the source unclipped: it draws nothing.
    if (entry == nullptr || m_source == nullptr || !fits(*entry, target) || entry->width == 0 || entry->height == 0)
        return;
    // The source shows only the entry's rectangle, placed so that the rectangle's corner lands on (x, y);
    // its own position and clipping come back afterwards.
    const CXPoint position = m_source->getPosition();
    const CXRect clip = m_source->GetClippingRect();
    m_source->SetClippingRect(entry->rect);
    placeCorner(m_source, CXPoint(entry->x, entry->y) - CXPoint(entry->rect.left, entry->rect.top));
    m_source->redraw(target);
    placeCorner(m_source, position);
    m_source->SetClippingRect(clip);
    if (invalidateIt) invalidate(*entry);
}

void CMC_GrBuffer::undo(int slot, bool invalidateIt) {
    Entry* entry = entryAt(slot);
    CGraphicsObject* target = pixels();
    if (entry == nullptr || !fits(*entry, target)) return;
    auto* to = reinterpret_cast<uint16_t*>(target->GetDataPtr());
    const int64_t stride = target->Width();
    for (int64_t row = 0; row < entry->height; ++row)
        std::memcpy(to + (entry->y + row) * stride + entry->x, entry->backup.get() + row * entry->width,
                    static_cast<std::size_t>(entry->width) * 2);
    if (invalidateIt) invalidate(*entry);
}

void CMC_GrBuffer::flush(int slot, bool undoIt, bool invalidateIt) {
    if (slot == -1) {
        // From the highest slot down: overlapping pieces taken in ascending order come off in reverse.
        for (int i = SLOTS - 1; i >= 0; --i) {
            if (m_entries[static_cast<std::size_t>(i)] == nullptr) continue;
            if (undoIt) undo(i, false);
            m_entries[static_cast<std::size_t>(i)].reset();
        }
        if (invalidateIt && m_window != nullptr) m_window->Invalidate();
        return;
    }
    if (entryAt(slot) == nullptr) return;
    if (undoIt) undo(slot, invalidateIt);
    m_entries[static_cast<std::size_t>(slot)].reset();
}

int CMC_GrBuffer::findAt(CXPoint point) const {
    for (int i = SLOTS - 1; i >= 0; --i) {
        const Entry* entry = m_entries[static_cast<std::size_t>(i)].get();
        if (entry == nullptr) continue;
        if (point.x >= entry->x && point.y >= entry->y && point.x < entry->x + entry->width &&
            point.y < entry->y + entry->height)
            return i;
    }
    return -1;
}
