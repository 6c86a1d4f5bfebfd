#pragma once
#include "shell/CMouseClipper.h"

// The window's way to the MOUSE objects' shared cursor confinement: reset
// and restore go to CMC_Mouse's. One instance, registered with the window
// class at start-up (CWindow::setMouseClipper).
class CMC_MouseClipper : public CMouseClipper {
public:
    /// CMC_Mouse::reset.
    void reset(bool forget) override;
    /// CMC_Mouse::restore.
    void restore() override;

    /// The one instance.
    static CMC_MouseClipper* instance() { return &s_instance; }

private:
    static CMC_MouseClipper s_instance;
};
