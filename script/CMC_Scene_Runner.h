#pragma once
#include "script/CMC_Runner.h"

class CMC_Groupped;
class CMC_Scene;
class CWindow;

// The methods a script calls on a scene (type 1002), as in S1^PAUSE(): its
// music (start, stop, volume, pan, frequency), pausing and resuming the
// game's animations, sounds and software timers, calling a method or a
// behaviour of an object named at run time (also once per clone), creating
// and removing objects, the window of hot-spot priorities that take mouse
// input, and queries over the scene's own objects. Every handler works on the
// scene given as the target; names are looked up in it (its own objects,
// then those of the episode and the application above). Every other number
// goes to the common methods of CMC_Runner.
//
// The paused flag belongs to the runner, so one PAUSE holds for the whole
// game until RESUME or RESUMEONLY, across scene changes, until the runners
// are made again. A method that misses an argument it reads does nothing and
// gives nothing; REMOVE and REMOVECLONES take only objects the scene itself
// holds (never a scene, an episode or the application), which leave the scene
// at once and are destroyed by the scene at its next frame step (or when it is left).
class CMC_Scene_Runner : public CMC_Runner {
public:
    /// The method numbers.
    enum Method {
        STARTMUSIC = 1,
        STOPMUSIC = 2,
        GETDRAGGEDNAME = 3,
        GETPLAYINGSEQ = 4,
        RUN = 5,
        RUNCLONES = 6,
        CREATEOBJECT = 7,
        REMOVE = 8,
        REMOVECLONES = 9,
        SETMUSICVOLUME = 16,
        GETMUSICVOLUME = 17,
        SETMUSICPAN = 18,
        SETMUSICFREQ = 19,
        PAUSE = 20,
        RESUME = 21,
        SETMINHSPRIORITY = 22,
        SETMAXHSPRIORITY = 23,
        GETELEMENTSNO = 24,
        TOTIME = 25,
        ISPAUSED = 26,
        GETPLAYINGANIMO = 27,
        RESUMEONLY = 28,
        GETMINHSPRIORITY = 29,
        GETMAXHSPRIORITY = 30,
        GETRUNNINGTIMER = 31,
        GETOBJECTS = 32,
        RESUMESEQONLY = 33,
    };

    /// The common methods, then the 27 scene methods.
    void prepareMthHashSet() override;
    /// Clears the paused state a game left.
    void resetGameState() override;
    using CMC_Runner::run;
    /// Runs the method of that number on the scene (target and container alike); numbers it does not know go
    /// to CMC_Runner::run; a target that is no scene gives nothing.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Whether PAUSE holds (set by PAUSE, cleared by RESUME and RESUMEONLY).
    bool isPaused() const { return m_paused; }

    /// The music level (hundredths of a decibel) of a script volume: (v - 800) * 4, -10000 from -3100 down.
    static int musicLevel(int volume);
    /// The music pan of a script pan: (p - 400) * 2, -10000 from -3100 down, 10000 from 3100 up.
    static int musicPan(int pan);
    /// The script volume of a music level: level / 4 + 800, never below 0 (silence gives 0).
    static int scriptVolume(int level);
    /// The minutes-and-seconds text of TOTIME: m / 10, m % 10, s / 10, s % 10 written one after another.
    static CXString toTime(int seconds);

    /// Gives the runner factory the maker of this runner for the slot of type 1002 (pSceneRunner).
    static bool registerWithFactory();

private:
    CMC_Result runObject(CMC_Scene* scene, CXVector* parameters);
    void runClones(CMC_Scene* scene, CXVector* parameters);
    void remove(CMC_Scene* scene, CXVector* parameters);
    void removeClones(CMC_Scene* scene, CXVector* parameters);
    void pause(CMC_Scene* scene, CXVector* parameters);
    void resume(CMC_Scene* scene, CXVector* parameters);
    void resumeOnly(CMC_Scene* scene, CXVector* parameters);
    void getObjects(CMC_Scene* scene, CXVector* parameters);
    // Resumes the animations (all with a null group and all set, only the group's with a group) and every
    // sound, clears the window's paused flag, then resumes and runs the timers, or keeps them stopped.
    void resumeAll(CWindow* window, bool allAnimations, CMC_Groupped* group, bool timersRun);

    // The text of the parameter (a script object that is no value stands for its name); false when missing.
    bool text(CXVector* parameters, int index, CXString* value);
    // The integer of the parameter; false when missing.
    bool integer(CXVector* parameters, int index, long long* value);

    bool m_paused = false;
};
