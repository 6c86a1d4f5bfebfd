#pragma once
#include "script/CMC_Runner.h"

// JOYSTICK's methods, which read what the latest polls stored (possibly
// newer than the events fired so far): GETBUTTONSTATE (1 while the button
// was down, 0 otherwise and for indexes the controller lacks), GETPOSITION
// ("X", "Y" or "Z": the last reported position times 800/65535, -12..12;
// 0 for other names), ISLEFT and ISRIGHT (the last reported X below or
// above 0). Other numbers go to the common run.
class CMC_Joystick_Runner : public CMC_Runner {
public:
    enum Method { GETBUTTONSTATE = 1, GETPOSITION = 2, ISLEFT = 3, ISRIGHT = 4 };

    /// The common table, then the four names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the four methods on a JOYSTICK; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
