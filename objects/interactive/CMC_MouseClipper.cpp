/*
 * Forwards the window's clipper calls to the static confinement shared by all MOUSE objects.
 */
#include "objects/interactive/CMC_MouseClipper.h"

#include "objects/interactive/CMC_Mouse.h"

CMC_MouseClipper CMC_MouseClipper::s_instance;

void CMC_MouseClipper::reset(bool forget) { CMC_Mouse::reset(forget); }

void CMC_MouseClipper::restore() { CMC_Mouse::restore(); }
