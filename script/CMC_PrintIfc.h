#pragma once
#include "core/CXRect.h"

class CGraphicsObject;
class CWindow;

// The printer as APPLICATION's PRINT sees it. The graphics layer, which knows
// graphics objects and the printer, implements it; the launcher registers one
// at start-up (CMC_Application_Runner::setPrintIfc). Main thread only.
class CMC_PrintIfc {
public:
    virtual ~CMC_PrintIfc() = default;
    /// The rectangle of the screen the graphics object covers (its bounding box).
    virtual CXRect getBox(CGraphicsObject* object) = 0;
    /// Asks the player where to print and prints that rectangle of the window's picture on one page (nothing
    /// when the player cancels).
    virtual void print(CWindow* window, const CXRect& rect) = 0;
};
