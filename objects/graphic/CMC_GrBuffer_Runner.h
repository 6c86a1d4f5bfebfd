#pragma once
#include "script/CMC_Runner.h"

// GRBUFFER's methods: CREATE, DRAW, UNDO, FLUSH, FLUSHALL and FINDAT (the
// numbers 1 to 6). Other numbers go to the common run; CLONE makes no copy of
// a GRBUFFER. CREATE takes (x, y) for the whole source or (x, y, left, top,
// right, bottom) for a part of it; three to five arguments give -1.
class CMC_GrBuffer_Runner : public CMC_Runner {
public:
    enum Method { CREATE = 1, DRAW = 2, UNDO = 3, FLUSH = 4, FLUSHALL = 5, FINDAT = 6 };

    /// The common table, then the six names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the six methods on a GRBUFFER; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
