#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/CPlayable.h"
#include "media/_annEventInfo3.h"
#include "media/_anmFrameInfo3.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAnnReader;
class CFile;
class CFrame;
class CSndStream;
class CSound4;
class CWindow;

/// The state of an animation.
enum _astatus : int32_t { ASTATUS_PLAYING = 0, ASTATUS_STOPPED = 1, ASTATUS_PAUSED = 2 };
/// An event number of an animation.
using _animoevent = int;
/// The direction the manager steps an animation in: 0 forward, anything else backward.
using _direction = int;
/// The animation-wide flags (bits 8-23 of the file's flags word).
using _animoflags = uint32_t;

// The engine's frame animation: a graphics object whose picture is, at any
// moment, the current frame of one of its events, and a playable that plays
// those events frame by frame, loops, turns back, chains events, plays a
// sound per frame and tells its observers when it starts (1), moves to
// another frame (2) and finishes (3). It loads ".ANN" files in their three
// forms and writes the current one. The application's animation manager
// steps every playing animation at its frames per second.
//
// The class is spread over several sources: construction, state and flush
// (CAnimo.cpp), playing (CAnimo_Play.cpp), placement and drawing
// (CAnimo_Draw.cpp), queries and editing (CAnimo_Edit.cpp), reading and
// writing files (CAnimo_Load.cpp, CAnimo_Save.cpp).
//
// Storage: frames and frame sounds are reference-counted, so a copy made with
// the copy constructor shares them safely and outlives its source; event
// records, frame lists and position records are the animation's own. The
// animation's own bitmap fields hold the current frame's size, depth and
// position but no pixel buffers: pixels are always reached through the
// frame, so nothing is left pointing at a buffer another sharer replaced.
//
// Observers may destroy the animation from inside a notification: a step
// under way notices it and ends there. Main thread only.
class CAnimo : public CGraphicsObject, public CPlayable {
public:
    /// Animation flags.
    static constexpr _animoflags NO_RESTART = 0x40000;
    static constexpr _animoflags KEEP_SOUND = 0x80000;
    static constexpr _animoflags CURRENT_FORM = 0x200000;
    static constexpr _animoflags STREAMED_SOUNDS = 0x400000;
    static constexpr _animoflags CHAIN_EVENTS = 0x800000;
    /// What may be held expanded in memory for one animation (raw and LZO-packed frames), in bytes.
    static constexpr int64_t MAX_EXPANDED_BYTES = int64_t{512} * 1024 * 1024;
    /// What Load(CFile*) answers for a damaged or unsupported file (the animation is left empty).
    static constexpr int BAD_FILE = -1;

    /// An empty animation registered with the window's application's animation manager.
    explicit CAnimo(CWindow* window);
    /// The same, then Load(name).
    CAnimo(CWindow* window, const CXString& name);
    /// A copy sharing the source's frames and frame sounds, with its own events and records; it shows the
    /// source's current event and position.
    CAnimo(CAnimo& source);
    CAnimo& operator=(const CAnimo&) = delete;
    /// Leaves every animation manager, then releases what it holds.
    ~CAnimo() override;

    // ===== Loading and saving (CAnimo_Load.cpp, CAnimo_Save.cpp)
    /// Flushes, loads the named file (a missing or damaged file leaves it empty) and shows the first event
    /// that has frames; returns the error code, which loading does not set.
    int Load(CXString name) override;
    /// Reads from the open file, choosing the form by its tag; 0, or BAD_FILE with the animation empty.
    int Load(CFile* file) override;
    /// Reads the current form ("NVP", "NV+", "NVI") from the file's position at its tag.
    virtual int Load3(CAnnReader& in);
    /// Reads the "PAK" form from the file's position at its start.
    virtual int LoadNew(CAnnReader& in);
    /// Writes the current form, whole, to the file a script name gives (CPath::resolveGameWriteName; nothing
    /// for a refused name or when the file cannot be written); the error code.
    int Save(CXString name, _compression kind) override;
    /// Writes only the 12-byte header of the old form; 0.
    int Save(CFile* file, _compression kind) override;
    /// Writes the current form to the open file; 0, or -1 when the file took less.
    virtual int Save3(CFile* file, _compression kind);

    // ===== Playing (CAnimo_Play.cpp)
    /// Starts the event at the position (the third argument is not used); see the class comment.
    virtual void Play(_animoevent event, int position, int unused);
    /// Play of the event of that name (case ignored); nothing when there is none.
    virtual void Play(CXString name, int position, int unused);
    /// Event 0 from position 0.
    virtual void Play();
    /// The current event from position 0.
    void play() override;
    using CPlayable::play;
    /// When playing: StopNoNotify.
    virtual void Stop();
    /// Stop, then with notify the observers hear 3 (also when it was not playing).
    void stop(bool notify) override;
    /// When playing: stops quietly (the frame sound stops unless kept; an event so flagged hides).
    virtual void StopNoNotify();
    /// When playing: paused.
    virtual void Pause();
    /// When paused: playing.
    virtual void Resume();
    /// Pause.
    void pause() override;
    /// Resume.
    void resume() override;
    /// Plays on at the current event's frames per second from the next position, without notifying.
    virtual void Continue();
    /// One step forward (see the class comment); 1 when the frame number changed by a looked-up step.
    virtual int Next();
    /// One step backward; 1 when the frame number changed by a looked-up step.
    virtual int Prev();
    /// Next when the direction is forward, else Prev; the position in the event.
    int next() override;
    /// Prev; the position in the event.
    int previous() override;
    /// SetFrame(frame).
    virtual void Seek(int frame);
    /// SetFrame(position) (-3 and -4 step backward and forward).
    void seek(int position) override;
    /// Plays the event backwards through its "_reverse" twin, made when missing.
    virtual void playReverse(CXString name, int position);
    /// Shows position p of event e (-1: the current event; p -1: 0); nothing out of range.
    void SetEventFrame(int event, int position);
    /// Shows frame f (below the frame count) and, with notify, tells the observers 2.
    void Set(int frame, bool notify);
    /// Shows frame f at its frame position alone, quietly; the position in the event stays.
    void SetFrame(int frame);
    /// Plays the sound of the position (see the class comment).
    void PlaySoundFX(int event, int position);
    /// Replaces the sound of a position (the old one is released).
    void UpdateSoundFX(int event, int position, std::shared_ptr<CSound4> sound);
    /// Frees the sound list text of a position (event -1: the current one).
    void ClearWAVEntry(int event, int position);
    /// Whether the current frame sound (streamed or loaded) still plays.
    bool isFrameSoundPlaying();

    // ===== State
    /// The state.
    virtual _astatus GetStatus() { return m_state; }
    /// Whether the state is playing.
    virtual bool IsPlaying() { return m_state == ASTATUS_PLAYING; }
    /// Whether the state is playing.
    bool isPlaying() override { return m_state == ASTATUS_PLAYING; }
    /// The frames per second.
    virtual int GetFPS() { return m_fps; }
    /// The frames per second.
    int getFPS() override { return m_fps; }
    /// Stores the frames per second (below 1: 1).
    void SetFPS(int fps) { m_fps = fps < 1 ? 1 : fps; }
    /// The current frame number (-1: none).
    virtual int Current() { return m_currentFrame; }
    /// The number of frames.
    virtual int GetNOF() { return static_cast<int>(m_frames.size()); }
    /// The number of events.
    int GetNOE() const { return static_cast<int>(m_events.size()); }
    /// The position in the current event.
    int GetCurrentFrameInSequence() const { return m_positionInEvent; }
    /// The current event.
    int GetCurrentEvent() const { return m_currentEvent; }
    /// Stores the current event.
    void SetCurrentEvent(int event) { m_currentEvent = event; }
    /// The animation flags.
    _animoflags GetAnimoFlags() const { return m_animoFlags; }
    /// Stores the animation flags.
    void SetAnimoFlags(_animoflags flags) { m_animoFlags = flags; }
    /// The step direction.
    _direction GetDirection() const { return m_direction; }
    /// Stores the step direction.
    void SetDirection(_direction direction) { m_direction = direction; }
    /// The event given to the last accepted start.
    int getLastStartedEvent() const { return m_lastStarted; }
    /// The frame sound started last (null: none).
    CSound4* getCurrentFrameSound() const { return m_currentSound.get(); }
    /// The stream of the last frame sound while frame sounds are streamed (null: none).
    CSndStream* getStreamedFrameSound() const { return m_stream.get(); }
    /// Stores a filter pair for users of the exported interface.
    void SetAttachedFilter(uint8_t kind, void* filter) { m_filterKind = kind, m_filter = filter; }
    /// The filter kind; the pointer goes to *filter.
    uint8_t GetAttachedFilter(void** filter) { if (filter) *filter = m_filter; return m_filterKind; }
    /// Stores a change-filter pair.
    void SetAttachedChangeFilter(uint8_t kind, void* filter) { m_changeFilterKind = kind, m_changeFilter = filter; }
    /// The change-filter kind; the pointer goes to *filter.
    uint8_t GetAttachedChangeFilter(void** filter) { if (filter) *filter = m_changeFilter; return m_changeFilterKind; }

    // ===== Placement and drawing (CAnimo_Draw.cpp)
    /// Every frame is placed at (x, y) with its offset cleared; nothing is invalidated.
    void SetPosition(int x, int y) override;
    /// SetPosition(x, y).
    void SetPosition(CXPoint point) override { SetPosition(point.x, point.y); }
    /// The global position moves; the old and the new area are invalidated.
    void Move(int dx, int dy) override;
    using CGraphicsObject::Move;
    /// The global position becomes (x, y) minus the anchor; nothing is invalidated.
    void SetGlobalPosition(int x, int y) override;
    using CPlayable::SetGlobalPosition;
    /// SetGlobalPosition (both the graphics object's and the playable's slot).
    void setPosition(int x, int y) override { SetGlobalPosition(x, y); }
    /// SetGlobalPosition.
    void setPosition(CXPoint point) override { SetGlobalPosition(point.x, point.y); }
    /// Move.
    void move(int dx, int dy) override { Move(dx, dy); }
    using CPlayable::move;
    /// The global position.
    CXPoint GetGlobalPosition() const { return m_global; }
    /// Where the current frame is drawn: frame position, position offset and global position.
    CXPoint GetPosition() override;
    /// GetPosition.
    CXPoint getPosition() override { return GetPosition(); }
    /// The current frame's size at GetPosition, cut by the clipping rectangle when one is set; empty
    /// without a current frame.
    CXRect GetBoundingBox() override;
    /// GetBoundingBox.
    CXRect GetAbsoluteBoundingBox() override { return GetBoundingBox(); }
    /// The first frame's centre.
    CXPoint getCenterPoint() override;
    /// The current frame (null: none).
    CGraphicsObject* getDrawn() override;
    /// Frame n (-1: the current one); null out of range.
    virtual CFrame* GetFrame(int n);
    /// A share of frame n (-1: the current one), which keeps the frame and its pixels alive for the holder
    /// whatever the animation does later (reloading, flushing, destruction); null out of range.
    std::shared_ptr<CFrame> shareFrame(int n);
    /// The last drawn frame's byte, else the current frame's.
    uint8_t GetPixel(_channel channel, CXPoint point) override;
    using CGraphicsObject::GetPixel;
    /// The current frame's pixels (null: none).
    char* GetDataPtr() override;
    /// The current frame's isInside; false without one.
    bool isInside(int x, int y, bool alpha);
    /// Draws the current frame into the destiny.
    void Redraw() override;
    /// Draws the current frame into the destination.
    void redraw(CGraphicsObject* destination) override;
    /// Forgets the last drawn frame.
    virtual void clearLastRefreshed() { m_lastDrawn = nullptr; }
    /// Takes over the current frame's size, depth and position (frame position and position offset).
    void updateWithCurrentFrame();
    /// Expands LZO-packed frames.
    void DeCompress() override;
    /// Nothing: frames expand themselves while drawn.
    void DeCompressRLE2() override {}

    // ===== Visibility
    /// Loads first when released and named; then visible.
    void show() override;
    /// With release-after-use, Flush; then invisible.
    void hide() override;
    /// show or hide.
    void setVisibility(bool visible) override { visible ? show() : hide(); }
    /// Reads the recorded file when the animation holds none yet (its reading was put off); the visibility
    /// stays as it was. True when the animation is read after the call.
    bool readPending();
    /// Whether the bitmap is visible.
    bool isVisible() override { return IsVisible(); }
    /// Asks the refresh screen to keep it on top.
    void alwaysOnTop() override;
    /// Releases frames, events, records and sounds (frames shared with copies stay theirs).
    void Flush() override;

    // ===== Queries and editing (CAnimo_Edit.cpp)
    /// Positions of event e (-1: current); 0 without a record.
    int GetNOFInEvent(int event);
    /// Positions of the event of that name (case ignored); 0 when none matches.
    int GetNOFInEvent(CXString name);
    /// e, or the current event for -1.
    int GetEventNo(int event) { return event == -1 ? m_currentEvent : event; }
    /// The first event named so (case ignored); -1 when none.
    int GetEventNo(CXString name);
    /// The first event named so, compared upper-cased; -1 when none.
    int resolveEventName(CXString name);
    /// The first event named so (case ignored); 0 when none.
    int getFrameNo(CXString name);
    /// The name of event n (-1: current); empty out of range.
    CXString GetEventName(int event);
    /// The name of the current event.
    CXString getCurrentEventName() { return GetEventName(-1); }
    /// The first event with at least one frame; 0 when none.
    int getFirstEvent();
    /// The current frame number.
    int GetFrameNo() { return m_currentFrame; }
    /// -1: the current position; -2: 0; -3: the last position of event e; other codes unchanged.
    int GetFrameNo(int event, int code);
    /// The position of event e whose frame name is exactly the name; -1 when none.
    int GetFrameNo(int event, CXString name);
    /// The frame at the first position, over all events, whose name matches (case ignored); null when none.
    CFrame* getFrame(CXString name);
    /// The frame shown at position p of event e; null out of range.
    CFrame* GetEventFrame(int event, int position);
    /// The record of event e (-1: current); null when none.
    _annEventInfo3* GetEventInfo(int event);
    /// The position record of the current event; null when none.
    _anmFrameInfo3* GetFrameInfo(int position) { return GetFrameInfo(-1, position); }
    /// The position record of event e; null when none.
    _anmFrameInfo3* GetFrameInfo(int event, int position);
    /// The loop count of event e; region receives (loop start, loop end).
    int GetLoop(int event, CXPoint& region);
    /// The position's frame name; empty without one.
    CXString getFrameName(int event, int position);
    /// The position's frame name, else the fallback ("Default" gives "Frame <position>").
    CXString GetName(int event, int position, CXString fallback);
    /// The current frame's position; (0, 0) without one.
    CXPoint getCurrFramePosition();
    /// Shows the first position of event e whose name (upper-cased, unnamed ones as "Frame <n>") matches;
    /// the position, or -1.
    int SetEventFrame(int event, CXString name);
    /// SetEventFrame of the event of that name; nothing when none.
    void SetEventFrame(CXString event, int position);
    /// Appends a copy of the record (its frame list taken over) with default position records.
    void AddEvent(_annEventInfo3* record);
    /// Removes event e; the current event stays valid.
    void RemoveEvent(int event);
    /// Releases every event.
    void RemoveAllEvents();
    /// Appends a frame holding a copy of the source's bitmap at its position.
    CFrame* AddFrame(CGraphicsObject* source);
    /// Nothing.
    void AddFrame(int, int, int) {}
    /// Removes frame n when no event shows it; later frame numbers move down.
    bool RemoveFrame(int n);
    /// Removes position p of event e.
    void RemoveFrame(int event, int position);
    /// Releases every position of event e.
    void RemoveAllFrames(int event);
    /// Exchanges positions a and b of event e (both below its count).
    void ExchangeFrames(int event, int a, int b);
    /// With unpacked frames, converts them to bpp; the animation's depth becomes bpp.
    void Convert(int bpp);
    /// The author text.
    CXString& Author() { return m_author; }
    /// The description text.
    CXString& Description() { return m_description; }
    /// The random-frames number.
    int16_t& RandomFramesNumber() { return m_randomFrames; }
    /// The load-at-start flag.
    bool getLoadAtStart() const { return m_loadAtStart; }
    /// Stores the load-at-start flag.
    void setLoadAtStart(bool load) { m_loadAtStart = load; }
    /// The frame sound of a position (null: none).
    CSound4* getFrameSound(int event, int position);

protected:
    // The per-event storage: the record, one position record per position (null: none) and one frame
    // sound per position (null: none).
    struct Event {
        _annEventInfo3 info;
        std::vector<std::unique_ptr<_anmFrameInfo3>> records;
        std::vector<std::shared_ptr<CSound4>> sounds;
    };

    // The event of that number, null when there is none.
    Event* event(int e) { return e >= 0 && e < static_cast<int>(m_events.size()) ? m_events[static_cast<size_t>(e)].get() : nullptr; }
    // The position record of the current event and position, null when there is none.
    _anmFrameInfo3* currentRecord();
    // The offset of the current position's record ((0, 0) without one).
    CXPoint currentOffset();
    // Tells the observers; false when the animation was destroyed meanwhile.
    bool notifyAlive(int code);
    // Draws the current frame into the destination.
    void drawFrame(CGraphicsObject* destination);
    // Reads the old form after its 12-byte header.
    int loadOld(CAnnReader& in, int version, int frameCount, int bppCode);
    // Makes the three "standard" events of the old form.
    void makeStandardEvents();
    // Makes the frame sounds of every position with a sound list.
    void makeFrameSounds();
    // Converts the frames to the display's depth when held unpacked.
    void convertToDisplay();
    // Leaves every animation manager.
    void leaveManagers();
    // Joins the window's application's animation manager.
    void joinManager();

    std::vector<std::unique_ptr<Event>> m_events;
    std::unique_ptr<CSndStream> m_stream;
    int m_positionInEvent = 0;
    CXString m_author;
    CXString m_description;
    int m_currentFrame = -1;
    bool m_loadAtStart = false;
    int m_currentEvent = 0;
    _animoflags m_animoFlags = 0;
    std::vector<std::shared_ptr<CFrame>> m_frames;
    CFrame* m_lastDrawn = nullptr;
    CXPoint m_global;
    _astatus m_state = ASTATUS_STOPPED;
    _direction m_direction = 0;
    int m_lastStarted = 0;
    int m_fps = 15;
    int16_t m_randomFrames = 0;
    uint8_t m_filterKind = 0;
    uint8_t m_changeFilterKind = 0;
    void* m_filter = nullptr;
    void* m_changeFilter = nullptr;
    std::shared_ptr<CSound4> m_currentSound;
};
