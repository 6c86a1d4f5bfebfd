#pragma once
#include "media/CSound4.h"

#include <vector>

// A sound that stands for several files (names separated by ";"): it owns
// one sound per file and forwards every play to one of them, chosen anew by
// the C runtime's rand each time. Volume, pan and frequency reach all of
// them. The random sound itself has no file and no buffer.
class CRandomSound : public CSound4 {
public:
    /// One sound per name of the list: a name without ":" is taken from the sound-effects folder, a name with a
    /// drive as it stands; each is a CSound4 of the window with the flush and preload flags.
    CRandomSound(CWindow* window, const CXString& names, bool flushAfterPlayed, bool preload);
    /// Deletes every listed sound.
    ~CRandomSound() override;

    /// Passes the volume to every listed sound.
    void setVolume(int volume) override;
    /// Passes the pan to every listed sound.
    void setPanning(int panning) override;
    /// Passes the frequency to every listed sound.
    void setFrequency(int frequency) override;
    /// Picks a listed sound at random and plays it once or looped; nothing with an empty list.
    void Play(bool loop) override;
    /// Picks a listed sound at random and plays it; nothing with an empty list.
    void Play() override;
    /// Stops the sound picked last (nothing before the first play).
    void Stop() override;
    /// Whether the sound picked last plays (false before the first play).
    bool IsPlaying() override;

    /// How many sounds are listed.
    int getCount() const { return static_cast<int>(m_sounds.size()); }
    /// The listed sound at that index (null outside the list).
    CSound4* getSound(int index) const;
    /// The sound picked last, or null.
    CSound4* getCurrent() const { return m_current; }

private:
    // The next pick (null with an empty list).
    CSound4* pick();

    std::vector<CSound4*> m_sounds;  // owned
    CSound4* m_current = nullptr;
};
