#pragma once
#include "script/CMC_Runner.h"

// MOVIE's methods on the object's movie player: LOAD, SETPOSITION, PLAY,
// STOP, SETLOOP, SEEK, ISPLAYING, PAUSE and RESUME. Times are milliseconds,
// multiplied into the stream's 64-bit 100-ns units. Other numbers go to the
// common run. A finished MOVIE's methods do nothing (LOAD and ISPLAYING
// answer FALSE).
class CMC_Movie_Runner : public CMC_Runner {
public:
    enum Method { LOAD = 1, SETPOSITION = 2, PLAY = 3, STOP = 4, SETLOOP = 5, SEEK = 6, ISPLAYING = 7, PAUSE = 8, RESUME = 9 };

    /// The common table, then the nine names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the nine methods on a MOVIE; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
