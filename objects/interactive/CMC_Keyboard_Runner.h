#pragma once
#include "script/CMC_Runner.h"

// KEYBOARD's methods: ENABLE, DISABLE, ISENABLED, SETAUTOREPEAT (on the
// keyboard of the whole window), ISKEYDOWN (any key, or a named one while
// the object is enabled), GETLATESTKEY and GETLATESTKEYS (drains the
// object's queue into the named ARRAY). Other numbers go to the common run.
class CMC_Keyboard_Runner : public CMC_Runner {
public:
    enum Method { ENABLE = 1, DISABLE = 2, SETAUTOREPEAT = 3, ISKEYDOWN = 4, GETLATESTKEY = 6, ISENABLED = 7,
                  GETLATESTKEYS = 8 };

    /// The common table, then the seven names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the seven methods on a KEYBOARD; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();
};
