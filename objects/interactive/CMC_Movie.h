#pragma once
#include "graphics/CPlayableObserver.h"
#include "script/CMC_Object.h"

#include <memory>

class CMC_ObjectsContainer;
class CMElement;
class CMoviePlayer;
class CPlayable;

// MOVIE (type 2024): a movie file shown on the refresh screen at the
// definition's PRIORITY (a negative one keeps it off the screen) and
// POSITION, its sound played through the mixer. The object owns one movie
// player and hears it: "ONSTARTED" inside PLAY, "ONFRAMEUPDATED" on the main
// thread for each timer pass that brought a new frame, "ONFINISHED" when the
// movie ends without looping, at STOP with TRUE and at PLAY without a movie.
// FILENAME counts from the current folder and must stay inside the game's
// folder. The type has no binary form of its own, so scenes holding one are
// not stored in binary.
//
// Lifetime: done() fires "ONDONE", then stops the movie quietly, takes its
// picture off the screen and stops hearing it; the player goes with the
// object.
class CMC_Movie : public CMC_Object, public CPlayableObserver {
public:
    /// The type number.
    static constexpr int TYPE = 2024;

    /// From a definition element: FILENAME (opened at once when not empty), PRIORITY, POSITION, the events.
    CMC_Movie(CMC_ObjectsContainer* container, CMElement* element);
    /// Deletes the player (which ends its playing).
    ~CMC_Movie() override;
    /// The common done ("ONDONE"), then the movie stops quietly, leaves the screen and is heard no more.
    bool done(bool flag) override;
    /// The six events of the type.
    CXString** getBehavioursList() override;
    /// The movie player (null after done).
    virtual CMoviePlayer* getPlayer();

    /// "ONSTARTED"; false.
    bool onPlayableStarted(CPlayable* playable) override;
    /// "ONFRAMEUPDATED"; false.
    bool onPlayableTick(CPlayable* playable) override;
    /// "ONFINISHED"; false.
    bool onPlayableFinished(CPlayable* playable) override;

private:
    std::unique_ptr<CMoviePlayer> m_player;
    bool m_finished = false;  // done has run
};
