#pragma once
#include "core/CXObject.h"

#include <vector>

class CSound4;
class CWindow;

// Keeps the sounds started on a window and, once per frame (domodal), tells
// each one whose buffer stopped that it finished; pauses and resumes them
// all for the scene's PAUSE and RESUME. The sounds are not owned unless
// added as owned. Main thread only.
class CSoundManager : public CXObject {
public:
    /// An empty manager for the window; sounds of that window find it through forWindow.
    explicit CSoundManager(CWindow* window);
    /// Flush.
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    /// Appends an entry for the sound (not started).
    void add(CSound4* sound, bool owned);
    /// The first entry of the sound becomes started.
    void play(CSound4* sound);
    /// The first entry of the sound loses it and goes at the next domodal.
    void remove(CSound4* sound);
    /// Every started entry whose sound is not paused and no longer plays stops being started and its sound
    /// gets OnWAVFinished; then removed entries are freed.
    void domodal();
    /// Pauses every sound that plays.
    virtual void pause();
    /// Resumes every paused sound.
    virtual void resume();
    /// domodal, then deletes the owned sounds and frees every entry.
    void Flush();
    /// How many entries are counted (removed ones not).
    int getCount() const { return m_count; }

    /// The newest manager made for the window still alive, or null.
    static CSoundManager* forWindow(CWindow* window);

private:
    struct Entry {
        CSound4* sound;
        bool started;
        bool owned;
        bool removed;
    };
    CWindow* m_window;
    std::vector<Entry> m_entries;
    int m_count = 0;
    static std::vector<CSoundManager*> s_managers;
};
