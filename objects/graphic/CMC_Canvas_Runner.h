#pragma once
#include "script/CMC_Runner.h"

class CCanvas;
class CGraphicsObject;
class CMC_Canvas;

// CANVAS's twenty methods: ADD, REMOVE, CLEAR, CAPTURE, ERASE, DRAW, SAVE,
// GETNUMVISIBLEPIXELS and RECREATE of its own, and its forms of the methods
// graphic types share (SHOW, HIDE, SETPRIORITY, SETPOSITION, MOVE,
// SETOPACITY, SETASBUTTON and the four getters). Other numbers go to the
// common run. A CANVAS without a canvas (finished) does nothing and answers
// no value.
class CMC_Canvas_Runner : public CMC_Runner {
public:
    enum Method {
        ADD = 1, REMOVE = 2, SHOW = 3, HIDE = 4, SETPRIORITY = 5, SETPOSITION = 6, MOVE = 7, CLEAR = 8, CAPTURE = 9,
        SETOPACITY = 10, SETASBUTTON = 11, ERASE = 12, DRAW = 13, SAVE = 14, GETPOSITIONX = 15, GETPOSITIONY = 16,
        GETWIDTH = 17, GETHEIGHT = 18, GETNUMVISIBLEPIXELS = 19, RECREATE = 20
    };

    /// The common table, then the twenty names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the twenty methods on a CANVAS; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

    /// SAVE's steps on a copy of the picture: (name, [scale x, [scale y, [left, top, right, bottom]]]); the
    /// name stays inside the game's folders, the scales finite and above 0, the result 1 to 16384 pixels a
    /// side; the file is replaced in one step. Anything else writes nothing.
    static void saveCopy(CGraphicsObject* picture, CMC_Runner* runner, CMC_ObjectsContainer* container,
                         CXVector* parameters);
    /// The base layer's pixels whose alpha is not 0 (0 without a base layer or its alpha plane).
    static int visiblePixels(CCanvas* canvas);

private:
    CMC_Variable* runCanvas(int method, CMC_Canvas* object, CCanvas* canvas, CMC_ObjectsContainer* container,
                            CXVector* parameters);
};
