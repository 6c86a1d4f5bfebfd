// Playing an animation: starting, stopping, pausing, the steps forward and
// backward with their loops, turns and chains, frame sounds and reverse play.
#include "media/CAnimo.h"

#include "media/CFrame.h"
#include "media/CSndStream.h"
#include "media/CSound4.h"
#include "shell/CWindow.h"

// The state turns to playing before SetEventFrame, because that method sounds a position only in
// this state, and STARTED goes out after the first TICK. An unknown event or one without frames
// leaves playback as it was.
void CAnimo::Play(_animoevent e, int position, int /*unused*/) {
    Invalidate();
    Event* ev = event(e);
    if (ev == nullptr || ev->info.frames.empty()) return;
    if (m_state == ASTATUS_PLAYING) {
        Event* current = event(m_currentEvent);
        if ((m_animoFlags & NO_RESTART) != 0 || (current != nullptr && (current->info.flags & _annEventInfo3::NO_RESTART) != 0)) return;
    }
    if (Event* leaving = event(m_currentEvent)) leaving->info.loopCounter = 0;
    m_lastStarted = e;
    m_currentEvent = e;
    if (!IsVisible()) Visible(true);
    if (m_fps == 0) m_fps = 15;
    m_state = ASTATUS_PLAYING;
    CPlayable::m_status = PLAYING;
    // TICK observers run inside SetEventFrame and may destroy this object, so the handle is tested
    // before any member is touched again.
    CLentHandle<CPlayable> life(this);
    SetEventFrame(e, position);
    if (!life) return;
    notify(STARTED);
}

void CAnimo::Play(CXString name, int position, int unused) {
    const int e = resolveEventName(name);
    if (e >= 0) Play(e, position, unused);
}

void CAnimo::Play() { Play(0, 0, 0); }

void CAnimo::play() { Play(m_currentEvent, 0, 0); }

void CAnimo::Stop() {
    if (m_state == ASTATUS_PLAYING) StopNoNotify();
}

// FINISHED is sent even when nothing was playing: Stop then returns quietly and the flag alone
// decides.
void CAnimo::stop(bool notifyFinished) {
    Stop();
    if (notifyFinished) notify(FINISHED);
}

void CAnimo::StopNoNotify() {
    if (m_state != ASTATUS_PLAYING) return;
    if (m_stream != nullptr) m_stream->Pause();
    Event* ev = event(m_currentEvent);
    const uint32_t eventFlags = ev != nullptr ? ev->info.flags : 0;
    if ((eventFlags & _annEventInfo3::HIDE_ON_STOP) != 0) Visible(false);
    m_state = ASTATUS_STOPPED;
    CPlayable::m_status = 0;
    if ((eventFlags & _annEventInfo3::KEEP_SOUND) == 0 && (m_animoFlags & KEEP_SOUND) == 0 && m_currentSound != nullptr) {
        // The pointer is moved out first, so m_currentSound is already empty while stop runs.
        // KEEP_SOUND on the event or the animation skips this, but a stream was paused above
        // either way.
        std::shared_ptr<CSound4> sound = std::move(m_currentSound);
        sound->stop(true);
    }
}

void CAnimo::Pause() {
    if (m_state != ASTATUS_PLAYING) return;
    m_state = ASTATUS_PAUSED;
    CPlayable::m_status = PAUSED;
}

void CAnimo::Resume() {
    if (m_state != ASTATUS_PAUSED) return;
    m_state = ASTATUS_PLAYING;
    CPlayable::m_status = PLAYING;
}

void CAnimo::pause() { Pause(); }

void CAnimo::resume() { Resume(); }

// Goes on from the current position whatever the state was, at the event's own speed or 15 if it
// has none. It steps at once through Next and sends no STARTED.
void CAnimo::Continue() {
    Event* ev = event(m_currentEvent);
    if (ev == nullptr || ev->info.frames.empty()) return;
    m_fps = ev->info.fps != 0 ? static_cast<int>(ev->info.fps > 0x7FFFFFFF ? 0x7FFFFFFF : ev->info.fps) : 15;
    m_state = ASTATUS_PLAYING;
    CPlayable::m_status = PLAYING;
    Next();
}

int CAnimo::next() {
    // An observer may end the animation's life during the step: then there is no position to answer.
    CLentHandle<CPlayable> life(this);
    // Zero means forward; the ping-pong turns in Next and Prev flip m_direction.
    if (m_direction == 0) Next();
    else Prev();
    return !life ? -1 : m_positionInEvent;
}

int CAnimo::previous() {
    CLentHandle<CPlayable> life(this);
    Prev();
    return !life ? -1 : m_positionInEvent;
}

bool CAnimo::isFrameSoundPlaying() {
    if (m_stream != nullptr) return m_stream->IsPlaying();
    return m_currentSound != nullptr && m_currentSound->IsPlaying();
}

// Works out the following position p and hands it to SetEventFrame. The result is 1 if the frame
// number changed and the event has no loop or its loop limit was passed; a plain step inside a
// loop gives 0.
int CAnimo::Next() {
    const int before = m_currentFrame;
    if (IsVisible() && m_canvas != nullptr) Invalidate();
    if (m_frames.empty()) return 0;
    Event* ev = event(m_currentEvent);
    if (ev == nullptr) {
        SetEventFrame(-1, m_positionInEvent);
        return 0;
    }
    int p = m_positionInEvent + 1;
    const int n = ev->info.frameCount();
    const int loopEnd = ev->info.loopEnd;
    const uint32_t flags = ev->info.flags;
    bool lookedUp = false;
    // At the end of an event: chain to the next one that has frames. Past the
    // last event a plain event shows its last position again (the chain keeps
    // playing), while an event that went on after its loop once its sound ended
    // finishes there. Without the chain flag every event finishes.
    auto pastTheEnd = [&](bool repeatLastWhenChained) -> bool {
        if ((m_animoFlags & CHAIN_EVENTS) != 0) {
            Event* following = event(m_currentEvent + 1);
            if (following != nullptr && !following->info.frames.empty()) {
                m_currentEvent += 1;
                p = 0;
                return true;
            }
            if (repeatLastWhenChained) {
                p = n - 1;
                return true;
            }
        }
        // The callers return 0 straight after this, because an observer of FINISHED may have
        // destroyed the object.
        stop(true);
        return false;
    };
    if (loopEnd == 0) {
        if (p >= n && !pastTheEnd(true)) return 0;
        lookedUp = true;
    } else if (p > loopEnd) {
        if ((flags & _annEventInfo3::PING_PONG) != 0) {
            // With loopEnd 5, p is 6 here and becomes 4, so the turning position is not shown
            // twice. Such turns are not counted in loopCounter.
            p -= 2;
            m_direction = 1;
            lookedUp = true;
        } else if ((flags & _annEventInfo3::LOOP_WHILE_SOUND) == 0 || isFrameSoundPlaying()) {
            if (ev->info.loopCount > 0) {
                // With loopCount 3, the first and second arrivals jump back to loopStart and the
                // third finishes, so the loop is shown three times.
                ev->info.loopCounter = static_cast<uint16_t>(ev->info.loopCounter + 1);
                if (ev->info.loopCounter >= ev->info.loopCount) {
                    // Cleared before stop, as ev may no longer exist once observers have run. p
                    // stays one past loopEnd, and SetEventFrame shows that position if the event
                    // has it.
                    ev->info.loopCounter = 0;
                    CLentHandle<CPlayable> life(this);
                    stop(true);
                    if (!life) return 0;
                } else {
                    p = ev->info.loopStart;
                }
            } else {
                p = ev->info.loopStart;
            }
            lookedUp = true;
        } else {
            if (p >= n && !pastTheEnd(false)) return 0;
            lookedUp = true;
        }
    }
    CLentHandle<CPlayable> life(this);
    SetEventFrame(m_currentEvent, p);
    if (!life) return 0;
    return lookedUp && m_currentFrame != before ? 1 : 0;
}

// Mirrors Next downwards, but does not chain to another event, and a jump from loopStart back to
// loopEnd is not counted against loopCount.
int CAnimo::Prev() {
    const int before = m_currentFrame;
    if (m_frames.empty()) return 0;
    Event* ev = event(m_currentEvent);
    if (ev == nullptr) {
        SetEventFrame(-1, m_positionInEvent);
        return 0;
    }
    int p = m_positionInEvent - 1;
    const int loopEnd = ev->info.loopEnd;
    const int loopStart = ev->info.loopStart;
    const uint32_t flags = ev->info.flags;
    bool lookedUp = false;
    if (loopEnd == 0) {
        if (p < 0) {
            stop(true);
            return 0;
        }
        lookedUp = true;
    } else if (p < loopStart) {
        lookedUp = true;
        if ((flags & _annEventInfo3::PING_PONG) != 0) {
            p += 2;
            m_direction = 0;
        } else if ((flags & _annEventInfo3::LOOP_WHILE_SOUND) == 0 || isFrameSoundPlaying()) {
            p = loopEnd;
        } else if (p == 0) {
            // The sound has ended and p has run down below loopStart to 0: playback finishes, and
            // loopEnd is the position then shown.
            CLentHandle<CPlayable> life(this);
            stop(true);
            if (!life) return 0;
            p = loopEnd;
        }
    }
    // With loopStart 0 and the sound over, p can be -1 here, which SetEventFrame would take as
    // position 0.
    if (p < 0) return 0;
    CLentHandle<CPlayable> life(this);
    SetEventFrame(m_currentEvent, p);
    if (!life) return 0;
    return lookedUp && m_currentFrame != before ? 1 : 0;
}

void CAnimo::Seek(int frame) { SetFrame(frame); }

// -3 and -4 ask for one step back or forward; other values are frame numbers, not positions in an
// event.
void CAnimo::seek(int position) {
    if (position == -3) Prev();
    else if (position == -4) Next();
    else SetFrame(position);
}

// The common end of Play, Next and Prev. An e of -1 means the current event, a p of -1 means
// position 0, and a position outside the event changes nothing.
void CAnimo::SetEventFrame(int e, int p) {
    if (e == -1) e = m_currentEvent;
    if (p == -1) p = 0;
    Event* ev = event(e);
    if (ev == nullptr || p < 0 || p >= ev->info.frameCount()) return;
    CLentHandle<CPlayable> life(this);
    if (IsVisible()) {
        Invalidate();
        if (!life) return;
    }
    if (m_state == ASTATUS_PLAYING) PlaySoundFX(e, p);
    if (!life) return;
    if (const _anmFrameInfo3* record = ev->records.size() > static_cast<size_t>(p) ? ev->records[static_cast<size_t>(p)].get() : nullptr) {
        // Offsets add to where the animation already is: an offset of 5 shown three times moves it
        // by 15, and stepping backward adds too.
        CGraphicsObject::m_position = CGraphicsObject::m_position + CXPoint(record->offsetX, record->offsetY);
        // Opacity is taken over only while it is still 255. A record at 255 in an event at 128
        // gives 128, and later records then leave it alone.
        if (m_opacity == 255) m_opacity = record->opacity != 255 ? record->opacity : ev->info.opacity;
    }
    // Stored before Set, so TICK observers already see the new event and position.
    m_currentEvent = e;
    m_positionInEvent = p;
    Set(ev->info.frames[static_cast<size_t>(p)], true);
}

// The old area is invalidated before the frame changes, and the new one afterwards if the bounding
// box differs, so a frame of another size or place is redrawn fully.
void CAnimo::Set(int frame, bool notifyTick) {
    if (frame < 0 || frame >= GetNOF()) return;
    const CXRect box = GetBoundingBox();
    CLentHandle<CPlayable> life(this);
    if (IsVisible()) {
        Invalidate();
        if (!life) return;
    }
    m_currentFrame = frame;
    if (notifyTick) {
        notify(TICK);
        if (!life) return;
        // An observer may have changed the frames; show what is current now.
        if (m_currentFrame < 0 || m_currentFrame >= GetNOF()) return;
    }
    updateWithCurrentFrame();
    if (IsVisible() && !(GetBoundingBox() == box)) Invalidate();
}

// Shows a frame apart from event play: no TICK is sent, the event and position stay as they were,
// and the place comes from the frame itself instead of added offsets.
void CAnimo::SetFrame(int frame) {
    if (frame < 0 || frame >= GetNOF()) return;
    CXRect box = GetBoundingBox();
    m_invalidated = true;
    m_currentFrame = frame;
    updateWithCurrentFrame();
    CGraphicsObject::m_position = m_frames[static_cast<size_t>(frame)]->GetFramePosition();
    if (IsVisible() && m_canvas != nullptr) {
        box.Sum(GetBoundingBox());
        m_canvas->Invalidate(&box);
    }
}

// Positions without a sound return before anything is stopped, so an earlier sound carries on
// across them.
void CAnimo::PlaySoundFX(int e, int p) {
    Event* ev = event(e);
    if (ev == nullptr || p < 0) return;
    if ((m_animoFlags & STREAMED_SOUNDS) != 0) {
        const _anmFrameInfo3* record = static_cast<size_t>(p) < ev->records.size() ? ev->records[static_cast<size_t>(p)].get() : nullptr;
        if (record == nullptr || !record->sounds || !record->sounds->IsString()) return;
        m_stream.reset();
        CWindow* window = CGraphicsObject::m_window;
        const CXString path = window != nullptr ? window->GetSoundFXFullPath(*record->sounds) : *record->sounds;
        m_stream = std::make_unique<CSndStream>(window, path);
        m_stream->Play(false);
        return;
    }
    if (static_cast<size_t>(p) >= ev->sounds.size() || ev->sounds[static_cast<size_t>(p)] == nullptr) return;
    // This reference keeps the sound alive while the previous one is stopped. If both are the same
    // sound, it is stopped and played again.
    std::shared_ptr<CSound4> sound = ev->sounds[static_cast<size_t>(p)];
    if (m_currentSound != nullptr) {
        std::shared_ptr<CSound4> previous = std::move(m_currentSound);
        previous->stop(true);
    }
    m_currentSound = sound;
    sound->Play();
}

void CAnimo::UpdateSoundFX(int e, int p, std::shared_ptr<CSound4> sound) {
    Event* ev = event(e == -1 ? m_currentEvent : e);
    if (ev == nullptr || p < 0 || p >= ev->info.frameCount()) return;
    if (ev->sounds.size() < static_cast<size_t>(ev->info.frameCount())) ev->sounds.resize(static_cast<size_t>(ev->info.frameCount()));
    std::shared_ptr<CSound4>& slot = ev->sounds[static_cast<size_t>(p)];
    if (slot != nullptr && slot == m_currentSound) m_currentSound.reset();
    slot = std::move(sound);
}

// Removes the sound name that streamed play reads and Save3 writes; a loaded sound in the event's
// own list stays.
void CAnimo::ClearWAVEntry(int e, int p) {
    if (_anmFrameInfo3* record = GetFrameInfo(e, p)) record->sounds.reset();
}

// A name already ending in the suffix plays from the current position, ignoring the given one.
// Otherwise the reversed twin is looked up and built if absent, so later calls can find it by
// name.
void CAnimo::playReverse(CXString name, int position) {
    static const CXString suffix("_reverse");
    if (name.GetLength() > 9 && name.endsWith(suffix)) {
        const int e = resolveEventName(name);
        if (e >= 0 && m_positionInEvent < GetNOFInEvent(e)) Play(e, m_positionInEvent, 0);
        return;
    }
    // The twin's name as an event stores it (cut to 31 bytes), so a long name finds the twin it made.
    _annEventInfo3 twin;
    twin.setName(name + suffix);
    int reverse = resolveEventName(twin.getName());
    if (reverse < 0) {
        const int source = resolveEventName(name);
        if (source < 0) return;
        const Event* from = m_events[static_cast<size_t>(source)].get();
        twin.frames.assign(from->info.frames.rbegin(), from->info.frames.rend());
        twin.loopStart = from->info.loopStart;
        twin.loopEnd = from->info.loopEnd;
        twin.loopCount = from->info.loopCount;
        twin.loopCounter = from->info.loopCounter;
        twin.fps = from->info.fps;
        twin.flags = from->info.flags;
        twin.opacity = from->info.opacity;
        twin.reserved55 = from->info.reserved55;
        std::vector<std::unique_ptr<_anmFrameInfo3>> records;
        // Records are reversed along with the frames, and a missing one is kept as an empty entry
        // so that positions still match.
        for (int q = from->info.frameCount() - 1; q >= 0; --q) {
            const _anmFrameInfo3* record = static_cast<size_t>(q) < from->records.size() ? from->records[static_cast<size_t>(q)].get() : nullptr;
            if (record == nullptr) {
                records.push_back(nullptr);
                continue;
            }
            auto copy = std::make_unique<_anmFrameInfo3>();
            copy->name = record->name;
            copy->offsetX = record->offsetX;
            copy->offsetY = record->offsetY;
            copy->opacity = record->opacity;
            copy->reserved20 = record->reserved20;
            copy->sounds = record->sounds;
            records.push_back(std::move(copy));
        }
        AddEvent(&twin);
        // This relies on AddEvent placing the twin last: both this index and back() below refer to
        // it.
        reverse = GetNOE() - 1;
        m_events.back()->records = std::move(records);
    }
    // With five frames and position 2, the twin starts at 3, which holds the source's position 1,
    // the one before the current.
    if (position == -1) position = GetNOFInEvent(reverse) - m_positionInEvent;
    if (m_positionInEvent < GetNOFInEvent(reverse)) Play(reverse, position, 0);
}
