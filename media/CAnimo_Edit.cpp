// Looking up events and frames by name or number, the record accessors, and
// adding, removing and exchanging frames and events.
#include "media/CAnimo.h"

#include "core/CReport.h"

#include "media/CFrame.h"
#include "media/CSound4.h"

#include <algorithm>
#include <cstdio>

namespace {

CXString upper(CXString text) {
    text.Upper();
    return text;
}

} // namespace

int CAnimo::GetNOFInEvent(int e) {
    // Here and in the accessors below, -1 stands for the current event. A missing event counts as
    // 0 frames, so loops over the count simply do not run.
    Event* ev = event(e == -1 ? m_currentEvent : e);
    return ev != nullptr ? ev->info.frameCount() : 0;
}

int CAnimo::GetNOFInEvent(CXString name) {
    const int e = GetEventNo(name);
    return e >= 0 ? GetNOFInEvent(e) : 0;
}

// The first match wins. The three events built by makeStandardEvents share one name, so a lookup
// by that name finds event 0.
int CAnimo::GetEventNo(CXString name) {
    for (size_t e = 0; e < m_events.size(); ++e) {
        if (m_events[e]->info.getName().equalsIgnoreCase(name)) return static_cast<int>(e);
    }
    return -1;
}

int CAnimo::resolveEventName(CXString name) {
    // The wanted name is put in upper case once, outside the loop; each event name is then folded
    // the same way, which makes the exact comparison ignore case.
    const CXString wanted = upper(name);
    for (size_t e = 0; e < m_events.size(); ++e) {
        if (upper(m_events[e]->info.getName()) == wanted) return static_cast<int>(e);
    }
    return -1;
}

// The result is the index of an event, not of a frame. An unknown name gives 0, which a caller
// cannot tell from a match on event 0.
int CAnimo::getFrameNo(CXString name) {
    const int e = GetEventNo(name);
    return e >= 0 ? e : 0;
}

CXString CAnimo::GetEventName(int e) {
    const int index = e == -1 ? m_currentEvent : e;
    // Reporting does not end the call: the lookup below still runs and gives an empty name when
    // there is no such event. An animation without events also gets here, since index 0 is then
    // already past the end.
    if (index >= static_cast<int>(m_events.size()) && CReport::isOn())
        CReport::show(CXString("Event indef out of bounds."));
    Event* ev = event(index);
    return ev != nullptr ? ev->info.getName() : CXString();
}

// Skips events with an empty frame list so that Load can start on one that has something to show.
// The fallback 0 does not promise that event 0 exists or has frames.
int CAnimo::getFirstEvent() {
    for (size_t e = 0; e < m_events.size(); ++e) {
        if (!m_events[e]->info.frames.empty()) return static_cast<int>(e);
    }
    return 0;
}

int CAnimo::GetFrameNo(int e, int code) {
    // Codes are translated to positions: -1 is the present position, whatever e is, -2 the first
    // and -3 the last, which is 4 for an event of 5 frames and -1 for an empty one. Other values
    // pass through without a range check.
    if (code == -1) return m_positionInEvent;
    if (code == -2) return 0;
    if (code == -3) return GetNOFInEvent(e) - 1;
    return code;
}

int CAnimo::GetFrameNo(int e, CXString name) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    if (ev == nullptr) return -1;
    for (size_t p = 0; p < ev->records.size(); ++p) {
        const _anmFrameInfo3* record = ev->records[p].get();
        // Letter case counts here, unlike in getFrame, and the result is a position within the
        // event rather than a frame number.
        if (record != nullptr && record->name && record->name->equals(name)) return static_cast<int>(p);
    }
    return -1;
}

CFrame* CAnimo::getFrame(CXString name) {
    for (const auto& ev : m_events) {
        // Both sizes are tested because the record list and the frame list can differ in length.
        // The search goes through the events in order and stops at the first matching name.
        for (size_t p = 0; p < ev->records.size() && p < ev->info.frames.size(); ++p) {
            const _anmFrameInfo3* record = ev->records[p].get();
            if (record != nullptr && record->name && record->name->equalsIgnoreCase(name)) return GetFrame(ev->info.frames[p]);
        }
    }
    return nullptr;
}

CFrame* CAnimo::GetEventFrame(int e, int p) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    if (ev == nullptr || p < 0 || p >= ev->info.frameCount()) return nullptr;
    // Goes from position to frame number to frame: with a list of 4, 2, 4, position 1 gives frame
    // 2.
    return GetFrame(ev->info.frames[static_cast<size_t>(p)]);
}

// The pointer leads into the event the animation owns, so it must not be kept past RemoveEvent or
// RemoveAllEvents.
_annEventInfo3* CAnimo::GetEventInfo(int e) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    return ev != nullptr ? &ev->info : nullptr;
}

_anmFrameInfo3* CAnimo::GetFrameInfo(int e, int p) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    if (ev == nullptr || p < 0 || static_cast<size_t>(p) >= ev->records.size()) return nullptr;
    return ev->records[static_cast<size_t>(p)].get();
}

int CAnimo::GetLoop(int e, CXPoint& region) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    // Without an event the region is left untouched, so the caller should give it a value
    // beforehand.
    if (ev == nullptr) return 0;
    region = CXPoint(ev->info.loopStart, ev->info.loopEnd);
    return ev->info.loopCount;
}

CXString CAnimo::getFrameName(int e, int p) {
    const _anmFrameInfo3* record = GetFrameInfo(e, p);
    return record != nullptr && record->name ? *record->name : CXString();
}

CXString CAnimo::GetName(int e, int p, CXString fallback) {
    const _anmFrameInfo3* record = GetFrameInfo(e, p);
    if (record != nullptr && record->name) return *record->name;
    // "Default" asks for a made-up name: position 3 without a recorded name becomes "Frame 3".
    // Other fallbacks are returned unchanged.
    if (fallback.equals(CXString("Default"))) {
        char text[32];
        std::snprintf(text, sizeof text, "Frame %d", p);
        return CXString(text);
    }
    return fallback;
}

CXPoint CAnimo::getCurrFramePosition() {
    CFrame* frame = GetFrame(-1);
    return frame != nullptr ? frame->GetFramePosition() : CXPoint(0, 0);
}

int CAnimo::SetEventFrame(int e, CXString name) {
    const int count = GetNOFInEvent(e);
    const CXString wanted = upper(name);
    for (int p = 0; p < count; ++p) {
        // Passing "Default" lets unnamed positions be found too: "frame 2" matches position 2 when
        // it has no name of its own.
        if (upper(GetName(e, p, CXString("Default"))) == wanted) {
            SetEventFrame(e, p);
            return p;
        }
    }
    return -1;
}

void CAnimo::SetEventFrame(CXString name, int position) {
    const int e = resolveEventName(name);
    if (e >= 0) SetEventFrame(e, position);
}

void CAnimo::AddEvent(_annEventInfo3* record) {
    if (record == nullptr) return;
    auto ev = std::make_unique<Event>();
    ev->info = *record;
    // The frame list is taken out of the caller's record, which is left with an empty one. The
    // record itself is not kept, so it stays with the caller.
    ev->info.frames = std::move(record->frames);
    record->frames.clear();
    const size_t count = ev->info.frames.size();
    // Each frame gets a default record and, below, an empty sound slot, so that one position
    // indexes all three lists.
    for (size_t p = 0; p < count; ++p) ev->records.push_back(std::make_unique<_anmFrameInfo3>());
    ev->sounds.resize(count);
    m_events.push_back(std::move(ev));
}

void CAnimo::RemoveEvent(int e) {
    if (event(e) == nullptr) return;
    Event* leaving = m_events[static_cast<size_t>(e)].get();
    // The frame sound that plays may be the event's own: let it go with the event.
    for (const auto& sound : leaving->sounds) {
        if (sound != nullptr && sound == m_currentSound) m_currentSound.reset();
    }
    // Later events slide down by one, so the stored indexes are corrected below. With event 3
    // current, removing event 1 makes it 2; removing event 3 itself, the last of four, also gives
    // 2.
    m_events.erase(m_events.begin() + e);
    // The current event keeps pointing at the same event, or at an existing one.
    if (m_currentEvent > e) --m_currentEvent;
    else if (m_currentEvent == e && m_currentEvent >= GetNOE()) m_currentEvent = GetNOE() > 0 ? GetNOE() - 1 : 0;
    if (m_lastStarted > e) --m_lastStarted;
    Event* current = event(m_currentEvent);
    // The position is held inside the event now current: 7 in an event of 4 frames becomes 3, and
    // without an event or frames it becomes 0.
    if (current == nullptr || m_positionInEvent >= current->info.frameCount()) m_positionInEvent = current != nullptr && current->info.frameCount() > 0 ? current->info.frameCount() - 1 : 0;
}

void CAnimo::RemoveAllEvents() {
    m_currentSound.reset();
    m_events.clear();
    m_currentEvent = 0;
}

CFrame* CAnimo::AddFrame(CGraphicsObject* source) {
    // The animation owns the new frame and the returned pointer is borrowed. No event shows the
    // frame until its number is put in a frame list.
    auto frame = std::make_shared<CFrame>(CGraphicsObject::m_window, source);
    if (m_bpp == 0) m_bpp = frame->GetBpp();  // the first frame gives an empty animation its depth
    m_frames.push_back(frame);
    return frame.get();
}

bool CAnimo::RemoveFrame(int n) {
    if (n < 0 || n >= GetNOF()) return false;
    for (const auto& ev : m_events) {
        // A frame still listed by an event is refused, because after the erase that number would
        // mean a different frame or none. Callers must take it out of the events first and check
        // the result.
        if (std::find(ev->info.frames.begin(), ev->info.frames.end(), n) != ev->info.frames.end()) return false;
    }
    // m_lastDrawn is a plain pointer, so it has to be cleared before the erase; drawFrame and
    // GetPixel would otherwise follow it to a frame that may be gone.
    if (m_lastDrawn == m_frames[static_cast<size_t>(n)].get()) {
        m_lastDrawn->bringBackCompressed();
        m_lastDrawn = nullptr;
    }
    // The frame goes with the animation's share of it (a copy that shares it keeps it).
    m_frames.erase(m_frames.begin() + n);
    for (const auto& ev : m_events) {
        for (uint16_t& frame : ev->info.frames) {
            // No list holds n itself at this point, so lowering the larger numbers is enough: 0,
            // 3, 5 with n = 2 becomes 0, 2, 4.
            if (frame > n) --frame;
        }
    }
    // With -1 as the current frame GetFrame(-1) gives null, so nothing is drawn until another
    // frame is chosen.
    if (m_currentFrame == n) m_currentFrame = -1;
    else if (m_currentFrame > n) --m_currentFrame;
    return true;
}

void CAnimo::RemoveFrame(int e, int p) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    if (ev == nullptr || p < 0 || p >= ev->info.frameCount()) return;
    // Only the position leaves the event; the frame stays in m_frames. The record and sound at the
    // same index go too, or later offsets and sounds would belong to the wrong frames.
    ev->info.frames.erase(ev->info.frames.begin() + p);
    if (static_cast<size_t>(p) < ev->records.size()) ev->records.erase(ev->records.begin() + p);
    if (static_cast<size_t>(p) < ev->sounds.size()) {
        if (ev->sounds[static_cast<size_t>(p)] != nullptr && ev->sounds[static_cast<size_t>(p)] == m_currentSound) m_currentSound.reset();
        ev->sounds.erase(ev->sounds.begin() + p);
    }
}

void CAnimo::RemoveAllFrames(int e) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    if (ev == nullptr) return;
    for (const auto& sound : ev->sounds) {
        if (sound != nullptr && sound == m_currentSound) m_currentSound.reset();
    }
    ev->records.clear();
    ev->sounds.clear();
    ev->info.frames.clear();
}

void CAnimo::ExchangeFrames(int e, int a, int b) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    if (ev == nullptr || a < 0 || b < 0 || a >= ev->info.frameCount() || b >= ev->info.frameCount()) return;
    std::swap(ev->info.frames[static_cast<size_t>(a)], ev->info.frames[static_cast<size_t>(b)]);
    const size_t need = static_cast<size_t>(ev->info.frameCount());
    // Short lists are filled up with null slots first, so that the swaps below stay in range.
    if (ev->records.size() < need) ev->records.resize(need);
    if (ev->sounds.size() < need) ev->sounds.resize(need);
    // The record and sound travel with their frame number, so each frame keeps its offset, name
    // and sound at its new position.
    std::swap(ev->records[static_cast<size_t>(a)], ev->records[static_cast<size_t>(b)]);
    std::swap(ev->sounds[static_cast<size_t>(a)], ev->sounds[static_cast<size_t>(b)]);
}

void CAnimo::Convert(int bpp) {
    if (m_compression == COMPRESSION_NONE) {
        for (const auto& frame : m_frames) frame->Convert(bpp);
    }
    m_bpp = bpp;
}
