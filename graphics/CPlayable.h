#pragma once
#include "core/CFileResolver.h"
#include "core/CLendable.h"
#include "core/CXArray.h"
#include "core/CXPoint.h"
#include "core/CXString.h"
#include "graphics/CPlayableObserver.h"

#include <utility>
#include <vector>

class CAnimo;
class CWindow;

// The common base of everything that plays over time: animations, sounds,
// still images (whose play operations do nothing), sequences, the proxy
// playable, the speaking animation and the movie player. It keeps the state
// every player shares (kind, play status, position, name, parameters,
// visibility, volume, panning, frequency), the hooks through which sequences
// link players into trees, and the observers it tells when it starts, ticks,
// finishes or resumes.
//
// Links: observers, the generic notifier and the parent are not owned; each
// side's destruction clears the other's pointer to it, so nothing is left
// pointing at a playable or an observer that is gone. A playable is lent
// (CLendable): whoever keeps one it does not own across steps (a speaking
// animation its sound, a proxy the animation an ANIMO object lends, a
// player checking that a call did not end it) holds it through a
// CLentHandle. Main thread only.
class CPlayable : public CFileResolver, public CLendable {
public:
    /// Kinds of playable (the type field).
    enum Type { PLAIN = 0, SOUND = 1, ANIMATION = 2, SPEAKING_ANIMATION = 5, PROXY = 6, SEQUENCED = 7 };
    /// Status bits.
    enum Status { PLAYING = 1, PAUSED = 2 };
    /// Notification codes of notify.
    enum Code { STARTED = 1, TICK = 2, FINISHED = 3, RESUMED = 4 };

    /// Type 0, idle, position -1, wait mode on, mode 1, visible, no observers.
    explicit CPlayable(CWindow* window);
    CPlayable(const CPlayable&) = delete;
    CPlayable& operator=(const CPlayable&) = delete;
    /// Frees the event parameters and the notifier array; the observers, parent and generic notifier are
    /// not touched beyond forgetting this playable.
    ~CPlayable() override;

    // --- Tree hooks (sequences)
    /// Nothing here (sequences add a child).
    virtual void addChild(CPlayable* child);
    /// Stores the parent (not owned; cleared when the parent is destroyed).
    virtual void setParent(CPlayable* parent);
    /// Whether no parent is set (the playable is a root).
    virtual bool isParent();
    /// Nothing here (the speaking animation replaces its animation).
    virtual void substAnimation(CAnimo* animation);

    // --- Observers
    /// The notifier array itself (read it; change it through addNotifier, removeNotifier, setNotifier
    /// and clearNotifiers).
    virtual CXArray* getNotifiers();
    /// Makes the observer the only registered one.
    virtual void setNotifier(CPlayableObserver* observer);

    // --- Playing
    /// This playable while it plays, else null.
    virtual CPlayable* getPlaying();
    /// A copy of the current parameter.
    virtual CXString getParam();
    /// The value of the first event parameter whose name matches (case ignored), else empty.
    virtual CXString getParameter(CXString name);
    /// A copy of the current parameter.
    virtual CXString getParameter();
    /// Stops quietly, records the event, becomes playing, takes the event's parameter, then play().
    virtual void play(CXString event);
    /// Starts playing.
    virtual void play() = 0;
    /// Stops; notify tells the observers it finished.
    virtual void stop(bool notify) = 0;
    /// Pauses.
    virtual void pause() = 0;
    /// Resumes after pause.
    virtual void resume() = 0;
    /// A child playable finished; false here.
    virtual bool onPlayableFinished(CPlayable* playable);
    /// Nothing.
    virtual void onStarted();
    /// Nothing.
    virtual void onFinished();
    /// The status bits.
    virtual int getStatus();
    /// Status bit 1.
    virtual bool isPlaying();
    /// Status bit 2.
    virtual bool isPaused();
    /// The kind of playable.
    virtual int getType();
    /// Seeks to a position (-3 previous, -4 next for the stepping operations).
    virtual void seek(int position) = 0;
    /// seek(-3), then the position.
    virtual int previous();
    /// seek(-4), then the position.
    virtual int next();
    /// Frames per second; 10 here.
    virtual int getFPS();

    // --- Placement (nothing here; players on screen override)
    /// Nothing here.
    virtual void move(int dx, int dy);
    /// move(x, y).
    virtual void move(CXPoint delta);
    /// Nothing here.
    virtual void setPosition(int x, int y);
    /// setPosition(x, y).
    virtual void setPosition(CXPoint point);
    /// Nothing here.
    virtual void SetGlobalPosition(int x, int y);
    /// SetGlobalPosition(x, y).
    virtual void SetGlobalPosition(CXPoint point);

    // --- Visibility and sound settings
    /// The visible flag.
    virtual bool isVisible();
    /// Stores the visible flag.
    virtual void setVisibility(bool visible);
    /// setVisibility(true).
    virtual void show();
    /// setVisibility(false).
    virtual void hide();
    /// Nothing here.
    virtual void alwaysOnTop();
    /// A copy of the event last given to play(event).
    virtual CXString getLastPlayedEvent();
    /// Tells every registered observer, then the generic notifier (the preferred one, else each), of the code (1 started, 2 tick,
    /// 3 finished, 4 resumed); the last answer, or true when nobody was told.
    virtual bool notify(int code);
    /// Stores the volume.
    virtual void setVolume(int volume);
    /// Stores the panning.
    virtual void setPanning(int panning);
    /// Stores the frequency.
    virtual void setFrequency(int frequency);

    // --- Plain operations
    /// Stores the name.
    void setName(const CXString& name) { m_name = name; }
    /// A copy of the name.
    CXString getName() const { return m_name; }
    /// The current parameter becomes the value.
    void setParameter(const CXString& value) { m_parameter = value; }
    /// The first event parameter named exactly so (case counts) takes the value; none: nothing.
    void setParameter(const CXString& name, const CXString& value);
    /// Appends an event parameter (an existing one of that name stays first).
    void addEvent(const CXString& name, const CXString& value);
    /// Registers the observer (once).
    void addNotifier(CPlayableObserver* observer);
    /// Takes the observer out (nothing when absent).
    void removeNotifier(CPlayableObserver* observer);
    /// Takes every observer out.
    void clearNotifiers();
    /// The one extra observer told after the registered ones, in place of any others (null: none; not owned).
    void setGenericNotifier(CPlayableObserver* observer);
    /// One more extra observer told after the registered ones, for a playable that several trees share
    /// (once per observer; null: nothing).
    void addGenericNotifier(CPlayableObserver* observer);
    /// Of several extra observers, only this one is told from now on (a tree that starts a shared playable
    /// picks its own); null, or one that is not among them: all of them are told.
    void preferGenericNotifier(CPlayableObserver* observer);
    /// The extra observer this playable's own plays are told: the preferred one, else the first (null: none).
    CPlayableObserver* getGenericNotifier() const;
    /// Stores the mode number.
    void setMode(int mode) { m_mode = mode; }
    /// The mode number.
    int getMode() const { return m_mode; }
    /// Stores the wait mode.
    void setWaitMode(bool wait) { m_waitMode = wait; }
    /// The wait mode.
    bool getWaitMode() const { return m_waitMode; }
    /// One more sequence holds this playable.
    void addParent() { ++m_parents; }
    /// One sequence fewer holds this playable.
    void subParent() { --m_parents; }
    /// How many sequences hold this playable.
    int getParentsNo() const { return m_parents; }

protected:
    int m_type = PLAIN;
    int m_status = 0;
    int m_position = -1;
    CXString m_name;
    CWindow* m_window;
    bool m_waitMode = true;
    CXString m_parameter;
    std::vector<std::pair<CXString, CXString>> m_events;   // (name, value), in the order added
    int m_mode = 1;
    int m_parents = 0;
    bool m_visible = true;
    CXString m_lastEvent;
    int m_volume = 0;
    int m_panning = 0;
    int m_frequency = 0;
    CPlayable* m_parent = nullptr;                          // cleared when the parent is destroyed
    CXArray* m_notifiers;                                   // CPlayableObserver*, not owned

private:
    friend class CPlayableObserver;

    // A notification under way: the copy of the observers it walks. An observer destroyed meanwhile is
    // blanked out of it; the playable's destruction marks it.
    struct Walk {
        CPlayable* subject;
        std::vector<CPlayableObserver*>* told;
        bool subjectGone;
        Walk* outer;
    };

    // Forgets one registration of the observer on both sides (among the extra observers too).
    void unlink(CPlayableObserver* observer);
    // Forgets every extra observer, on both sides.
    void dropGenericNotifiers();
    // Forgets one extra observer, on both sides; false when it is not among them.
    bool dropGenericNotifier(CPlayableObserver* observer);
    // Takes one entry of the playable out of the observer's list.
    static void forgetOn(CPlayableObserver* observer, CPlayable* playable);

    std::vector<CPlayable*> m_children;                     // playables whose parent is this one
    // The extra observers told after the registered ones, in the order added: one, or one per tree that
    // shares this playable; each is cleared when the observer is destroyed.
    std::vector<CPlayableObserver*> m_genericNotifiers;
    CPlayableObserver* m_preferredGeneric = nullptr;        // among them: the only one told; null: all
    static Walk* s_walks;                                   // innermost notification under way
};
