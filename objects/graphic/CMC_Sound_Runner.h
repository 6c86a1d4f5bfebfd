#pragma once
#include "script/CMC_Runner.h"

// SOUND's methods: PLAY, STOP, PAUSE, RESUME, LOAD, SETVOLUME, SETPAN, SETFREQ
// and ISPLAYING on the object's engine sound. Other numbers go to the common
// run. On an object without an engine sound (made by CREATE, or after done)
// the methods do nothing; LOAD and ISPLAYING answer FALSE.
class CMC_Sound_Runner : public CMC_Runner {
public:
    enum Method {
        PLAY = 1, STOP = 2, PAUSE = 3, RESUME = 4, LOAD = 7, SETVOLUME = 8, SETPAN = 9, SETFREQ = 10,
        ISPLAYING = 11
    };

    /// The common table, then the nine names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the nine methods on a SOUND; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
