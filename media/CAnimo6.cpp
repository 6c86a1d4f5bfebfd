/*
 * Adapts the base animation for callers that treat it as a single object. Most changes are loops
 * over the frames or over the frame sounds of the events, so they do nothing on an empty
 * animation. Geometry and hit tests start from GetFrame(-1), the current frame, and cope with its
 * absence.
 */
#include "media/CAnimo6.h"

#include "media/CFrame.h"
#include "media/CSound4.h"
#include "script/CMElement.h"

#include <algorithm>

CAnimo6::CAnimo6(CWindow* window) : CAnimo(window) {}

CAnimo6::CAnimo6(CWindow* window, const CXString& name) : CAnimo(window, name) {}

CAnimo6::CAnimo6(CWindow* window, CMElement* element) : CAnimo(window) {
    if (element == nullptr) return;
    const bool release = element->getPropertyBoolValue(CXString("RELEASEAFTERUSE"));
    const CXString preloadText = element->getPropertyValue(CXString("PRELOAD"));
    // The text is fetched separately from the boolean so that a missing value can be told from an
    // explicit false.
    const bool preload = !preloadText.IsString() || element->getPropertyBoolValue(CXString("PRELOAD"));
    const CXString fileName = element->getPropertyValue(CXString("FILENAME"));
    setFilename(fileName);
    if (fileName.IsString() && preload) Load(fileName);
    // This must follow the load, because a successful Load ends with Visible(true) and would undo
    // it.
    if (!element->getPropertyBoolValue(CXString("VISIBLE"))) CGraphicsObject::m_visible = false;
    toRelease(release);
}

CAnimo6::CAnimo6(CAnimo& source) : CAnimo(source) {}

CAnimo6::CAnimo6(CAnimo6& source) : CAnimo(source) {}

CXObject* CAnimo6::clone() { return static_cast<CGraphicsObject*>(new CAnimo6(*this)); }

void CAnimo6::hide() {
    if (releaseAfterUse()) flush();
    Visible(false);
}

template <class Operation>
void CAnimo6::forEachSound(Operation operation) {
    for (const auto& ev : m_events) {
        for (const auto& sound : ev->sounds) {
            // Sound slots run parallel to an event's frames, and a slot without a sound holds
            // null.
            if (sound != nullptr) operation(sound.get());
        }
    }
}

void CAnimo6::setVolume(int volume) {
    forEachSound([&](CSound4* sound) { sound->setVolume(volume); });
}

void CAnimo6::setPanning(int panning) {
    forEachSound([&](CSound4* sound) { sound->setPanning(panning); });
}

void CAnimo6::setFrequency(int frequency) {
    forEachSound([&](CSound4* sound) { sound->setFrequency(frequency); });
}

void CAnimo6::FlipH() {
    for (const auto& frame : m_frames) frame->FlipH();
}

void CAnimo6::FlipV() {
    for (const auto& frame : m_frames) frame->FlipV();
}

void CAnimo6::resetFlips() {
    for (const auto& frame : m_frames) frame->resetFlips();
}

void CAnimo6::pack(bool free) {
    for (const auto& frame : m_frames) frame->pack(free);
}

void CAnimo6::unpack() {
    for (const auto& frame : m_frames) frame->unpack();
}

void CAnimo6::replace_color(short from, short to) {
    for (const auto& frame : m_frames) frame->replace_color(from, to);
}

int CAnimo6::GetMaxWidth() {
    int width = 0;
    for (const auto& frame : m_frames) width = std::max(width, frame->Width());
    return width;
}

int CAnimo6::GetMaxHeight() {
    int height = 0;
    for (const auto& frame : m_frames) height = std::max(height, frame->Height());
    return height;
}

CXRect CAnimo6::getRect() {
    CFrame* frame = GetFrame(-1);
    if (frame == nullptr) return CXRect();
    const CXRect rect = frame->getRect();
    // Both corners move by the same amount, so the size stays: (10,20)-(30,50) with m_global (5,5)
    // becomes (15,25)-(35,55).
    return CXRect(CXPoint(rect.left, rect.top) + m_global, CXPoint(rect.right, rect.bottom) + m_global);
}

// Reverses GetPosition: with m_global (100,50) and m_position (10,5), the point (115,60) becomes
// (5,5).
CXPoint CAnimo6::ClientCoords(CXPoint point) { return point - m_global - CGraphicsObject::m_position; }

bool CAnimo6::isAt(CXPoint point, bool exact) {
    CFrame* frame = GetFrame(-1);
    return frame != nullptr && frame->isAt(point - GetPosition(), exact);
}

bool CAnimo6::isPlaying(const char* name) {
    // The null test must come first, before a string is built from the name. A stopped animation
    // answers false even when that event is current.
    return name != nullptr && IsPlaying() && GetEventName(-1).equals(CXString(name));
}
