#pragma once
#include "core/CXString.h"
#include "script/CMC_Runner.h"

class CMC_Array;
class CPlayable;

// SEQUENCE's methods: PLAY, STOP, PAUSE, RESUME, SHOW, HIDE, ISPLAYING,
// SETVOLUME, SETPAN, SETFREQ, GETEVENTNAME and GETPLAYING on the object's
// tree, which each method first asks for (it may load). Other numbers go to
// the common run. Without a tree the methods do nothing: ISPLAYING answers
// FALSE, the texts are empty; PLAY without arguments does nothing.
class CMC_Sequence_Runner : public CMC_Runner {
public:
    enum Method {
        PLAY = 1, STOP = 2, PAUSE = 3, RESUME = 4, SHOW = 5, HIDE = 6, ISPLAYING = 7, SETVOLUME = 8, SETPAN = 9,
        SETFREQ = 10, GETEVENTNAME = 11, GETPLAYING = 12
    };

    /// The common table, then the twelve names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the twelve methods on a SEQUENCE; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

    /// The event's stored parameter with each "x" or "X", in order, replaced by the parameter character of the
    /// next element of the array read as an INTEGER (a character outside bytes 1-255 leaves its "x"); the
    /// placeholders left when the elements run out stay.
    static CXString fillPattern(const CXString& pattern, CMC_Array* values);

private:
    // PLAY: the event's parameter from the second argument when there is one, then the event.
    void play(CPlayable* sequence, CMC_ObjectsContainer* container, CXVector* parameters);
};
