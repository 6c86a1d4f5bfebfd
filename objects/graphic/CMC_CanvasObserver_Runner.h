#pragma once
#include "script/CMC_Runner.h"

class CMC_CanvasObserver;
class CRefreshScreen;

// CANVASOBSERVER's thirteen methods on the window's refresh screen: REFRESH,
// ADD and REMOVE of graphics, the background (SETBACKGROUND, MOVEBKG,
// SETBKGPOS, PASTE), GETGRAPHICSAT and GETGRAPHICSAT2, SAVE, ENABLENOTIFY,
// REDRAW and GETBPP. Other numbers go to the common run. REDRAW asked for
// while the screen repaints (from ONUPDATE or ONUPDATED) only invalidates;
// the background methods without a background, and SAVE before the first
// repaint, do nothing.
class CMC_CanvasObserver_Runner : public CMC_Runner {
public:
    enum Method {
        REFRESH = 1, ADD = 2, REMOVE = 3, SETBACKGROUND = 4, GETGRAPHICSAT = 5, MOVEBKG = 6, SETBKGPOS = 7, SAVE = 8,
        ENABLENOTIFY = 9, REDRAW = 10, GETBPP = 11, PASTE = 12, GETGRAPHICSAT2 = 13
    };

    /// The common table, then the thirteen names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the thirteen methods on a CANVASOBSERVER; other numbers go to the common run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// Registers the runner's maker with the factory.
    static bool registerWithFactory();

private:
    // GETGRAPHICSAT's reading of its arguments and its answer ("NULL" for nothing).
    CMC_Variable* graphicsAt(CMC_CanvasObserver* object, CMC_ObjectsContainer* container, CXVector* parameters,
                             bool withParents);
    // PASTE: the named graphic drawn onto the background at (x, y), its position kept.
    void paste(CRefreshScreen* screen, CMC_ObjectsContainer* container, CXVector* parameters);
};
