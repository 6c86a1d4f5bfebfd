#pragma once
#include "core/CXPoint.h"

// One mouse event waiting in CDXMouse's queue for the frame: its kind and
// its point in window client coordinates.
struct CMouseSignal {
    /// Kinds, each delivered to the window handler named after it.
    enum Kind {
        MOVE = 1,            // CWindow::OnMouseMove
        LEFT_PRESS = 2,      // CWindow::OnLButtonDown
        LEFT_RELEASE = 3,    // CWindow::OnLButtonUp
        MIDDLE_PRESS = 4,    // CWindow::OnMButtonDown
        MIDDLE_RELEASE = 5,  // CWindow::OnMButtonUp
        RIGHT_PRESS = 6,     // CWindow::OnRButtonDown
        RIGHT_RELEASE = 7,   // CWindow::OnRButtonUp
    };

    int kind;
    CXPoint point;
};
