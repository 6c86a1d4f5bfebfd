// Where an animation stands and how its current frame is drawn.
#include "media/CAnimo.h"

#include "core/WrapInt.h"
#include "media/CFrame.h"

using tandrel::wrapAdd;

// Looks up by position in the event, not by frame number, so one frame shown at two positions can
// have two offsets. The slot itself may be null, as in events from makeStandardEvents, so callers
// must test the result.
_anmFrameInfo3* CAnimo::currentRecord() {
    Event* ev = event(m_currentEvent);
    if (ev == nullptr || m_positionInEvent < 0 || static_cast<size_t>(m_positionInEvent) >= ev->records.size()) return nullptr;
    return ev->records[static_cast<size_t>(m_positionInEvent)].get();
}

CXPoint CAnimo::currentOffset() {
    const _anmFrameInfo3* record = currentRecord();
    return record != nullptr ? CXPoint(record->offsetX, record->offsetY) : CXPoint(0, 0);
}

CFrame* CAnimo::GetFrame(int n) {
    // After RemoveFrame m_currentFrame can itself be -1; the range check below then turns the
    // request into null.
    if (n == -1) n = m_currentFrame;
    if (n < 0 || n >= GetNOF()) return nullptr;
    return m_frames[static_cast<size_t>(n)].get();
}

// Hands out a share of the frame, which keeps it alive after it leaves m_frames; the raw pointer
// from GetFrame does not.
std::shared_ptr<CFrame> CAnimo::shareFrame(int n) {
    if (n == -1) n = m_currentFrame;
    if (n < 0 || n >= GetNOF()) return nullptr;
    return m_frames[static_cast<size_t>(n)];
}

void CAnimo::updateWithCurrentFrame() {
    CFrame* frame = GetFrame(-1);
    if (frame == nullptr) return;
    m_width = frame->Width();
    m_height = frame->Height();
    m_pitch = frame->GetPitch();
    m_bpp = frame->GetBpp();
    for (int i = 0; i < 4; ++i) m_channelSize[i] = frame->GetChannelSize(i);
    m_dataSize = frame->GetDataSize();
    // The record's offset is added to the frame's own place: (10,20) with offset (3,-2) gives
    // (13,18).
    CGraphicsObject::m_position = frame->GetFramePosition() + currentOffset();
}

void CAnimo::SetPosition(int x, int y) {
    // Every frame is moved, not just the current one, so the position holds when another frame
    // becomes current.
    for (const auto& frame : m_frames) frame->SetPosition(x, y);
    if (CFrame* frame = GetFrame(-1)) CGraphicsObject::m_position = frame->GetFramePosition();
    if (m_monitorCollisions) positionChanged();
}

void CAnimo::Move(int dx, int dy) {
    // The box starts as the area before the move and then takes in the area after it, so the
    // canvas repaints both the place left and the place reached.
    CXRect box = GetBoundingBox();
    m_global = m_global + CXPoint(dx, dy);
    box.Sum(GetBoundingBox());
    if (m_canvas != nullptr) m_canvas->Invalidate(&box);
    m_invalidated = true;
    if (m_monitorCollisions) positionChanged();
}

void CAnimo::SetGlobalPosition(int x, int y) {
    // The anchor lands on the given point: with m_anchor (8,8), a call with (100,50) gives
    // m_global (92,42).
    m_global = CXPoint(x, y) - m_anchor;
    if (m_monitorCollisions) positionChanged();
}

CXPoint CAnimo::GetPosition() { return CGraphicsObject::m_position + m_global; }

CXRect CAnimo::GetBoundingBox() {
    CFrame* frame = GetFrame(-1);
    if (frame == nullptr) return CXRect();
    const CXPoint at = frame->GetFramePosition() + currentOffset() + m_global;
    CXRect box(at.x, at.y, wrapAdd(at.x, frame->Width()), wrapAdd(at.y, frame->Height()));
    // A clip without width or height means no clipping. The clip is relative to the animation, so
    // it is shifted before the intersection: (0,0)-(10,10) at position (50,60) covers
    // (50,60)-(60,70).
    if (m_clip.Width() != 0 && m_clip.Height() != 0) {
        const CXPoint origin = GetPosition();
        box = box.Common(CXRect(wrapAdd(m_clip.left, origin.x), wrapAdd(m_clip.top, origin.y), wrapAdd(m_clip.right, origin.x),
                                wrapAdd(m_clip.bottom, origin.y)));
    }
    return box;
}

CXPoint CAnimo::getCenterPoint() {
    CFrame* first = GetFrame(0);
    return first != nullptr ? first->getCenterPoint() : CXPoint(0, 0);
}

CGraphicsObject* CAnimo::getDrawn() { return GetFrame(-1); }

uint8_t CAnimo::GetPixel(_channel channel, CXPoint point) {
    // The frame last drawn is preferred, so the pixel matches what was drawn even if the current
    // frame has moved on since.
    CFrame* frame = m_lastDrawn != nullptr ? m_lastDrawn : GetFrame(-1);
    return frame != nullptr ? frame->GetPixel(channel, point) : 0;
}

char* CAnimo::GetDataPtr() {
    CFrame* frame = GetFrame(-1);
    return frame != nullptr ? frame->GetDataPtr() : nullptr;
}

bool CAnimo::isInside(int x, int y, bool alpha) {
    CFrame* frame = GetFrame(-1);
    return frame != nullptr && frame->isInside(x, y, alpha);
}

void CAnimo::drawFrame(CGraphicsObject* destination) {
    CFrame* frame = GetFrame(-1);
    if (frame == nullptr || destination == nullptr) return;
    // The previously drawn frame goes back to its compressed state before another one is drawn.
    if (m_lastDrawn != nullptr && m_lastDrawn != frame) m_lastDrawn->bringBackCompressed();
    // Frames can be shared with copies of the animation, so their clip and bitmap place are
    // borrowed for this draw and put back afterwards.
    const CXRect clip = frame->GetClippingRect();
    const CXPoint at = frame->getBitmapPosition();
    frame->SetClippingRect(m_clip);
    frame->placeBitmap(CGraphicsObject::m_position + m_global);
    frame->SetOpacity(m_opacity);
    frame->redraw(destination);
    frame->placeBitmap(at);
    frame->SetClippingRect(clip);
    m_lastDrawn = frame;
}

void CAnimo::Redraw() { drawFrame(GetDestiny()); }

void CAnimo::redraw(CGraphicsObject* destination) { drawFrame(destination); }

void CAnimo::DeCompress() {
    for (const auto& frame : m_frames) frame->DeCompress();
}
