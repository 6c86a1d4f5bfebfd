#pragma once
#include "core/CXString.h"

// The window's background music as the shell sees it: one music at a time,
// replaced by each play. The player itself belongs to the media layer above
// the shell; the window gets it from the registered media maker
// (CMediaManagersMaker::makeMusicPlayer) and deletes it in its teardown.
// Main thread only.
class CMusicPlayerIfc {
public:
    /// Stops the music (the player goes with it).
    virtual ~CMusicPlayerIfc() = default;
    /// Plays the file (full name) in place of the music that plays, looped or not; a file that does not open
    /// plays nothing.
    virtual void play(const CXString& path, bool loop) = 0;
    /// Stops the music.
    virtual void stop() = 0;
    /// Whether a music plays.
    virtual bool isPlaying() const = 0;
    /// Sets the music's volume in hundredths of a decibel (nothing without a music).
    virtual void setVolume(int volume) = 0;
    /// Sets the music's pan (nothing without a music).
    virtual void setPan(int pan) = 0;
    /// Sets the music's frequency in Hz (nothing without a music).
    virtual void setFreq(int frequency) = 0;
    /// The music's volume; 0 (full) without a music.
    virtual int getVolume() const = 0;
    /// The full name of the file last started.
    virtual CXString getFileName() = 0;
};
