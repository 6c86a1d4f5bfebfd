#pragma once
#include "script/CMC_Runner.h"

// FONT's methods: SETCOLOR (the default colour of every font, in the
// screen's pixel format), SETSTYLE, SETFAMILY and SETSIZE (names and size of
// the collection itself, which no drawing reads; SETSTYLE sets its family and
// SETFAMILY its style, as games have always seen them) and GETHEIGHT. Other
// numbers go to the common run.
class CMC_Font_Runner : public CMC_Runner {
public:
    enum Method { SETCOLOR = 1, SETSTYLE = 2, SETFAMILY = 3, SETSIZE = 4, GETHEIGHT = 5 };

    /// The common table, then the five names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the five methods on a FONT; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
