#pragma once
#include "script/CMC_Runner.h"

// MOUSE's twenty methods: the system cursor (SHOW, HIDE, SETPOSITION, MOVE,
// SETCLIPRECT), the window's cursor and mouse input (SET, ENABLE, DISABLE,
// LOCKACTIVECURSOR), injected presses and releases (CLICK, MOUSERELEASE),
// the object's positions, signals and active rectangle, and the buttons'
// state. Other numbers go to the common run. A call with fewer arguments
// than its method needs does nothing (and gives FALSE or 0 where a result is due).
class CMC_Mouse_Runner : public CMC_Runner {
public:
    enum Method {
        SHOW = 1, HIDE = 2, ENABLE = 3, DISABLE = 4, GETPOSX = 5, GETPOSY = 6, GETLASTCLICKPOSX = 7,
        GETLASTCLICKPOSY = 8, SET = 9, SETPOSITION = 10, MOVE = 11, CLICK = 12, ENABLESIGNAL = 13,
        DISABLESIGNAL = 14, MOUSERELEASE = 15, SETCLIPRECT = 16, LOCKACTIVECURSOR = 17, ISLBUTTONDOWN = 18,
        ISRBUTTONDOWN = 19, SETACTIVERECT = 20
    };

    /// The common table, then the twenty names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the twenty methods on a MOUSE; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

private:
    // CLICK (press) and MOUSERELEASE: the button's window handler at the point.
    void inject(bool press, CMC_ObjectsContainer* container, CXVector* parameters);
};
