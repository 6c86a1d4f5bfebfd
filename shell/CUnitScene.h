#pragma once
#include "core/CXString.h"

// What the scene unit asks of the scene it shows. The unit lives on the
// engine side and cannot see script types, so the script scene implements
// this small interface and the unit calls up through it.
class CUnitScene {
public:
    /// Whether the unit should (re)start the music at its first update.
    virtual bool shouldMusicBeStarted() = 0;
    /// The music file the scene plays (its own, else its parent's); empty for none.
    virtual CXString getMusicFilename() = 0;

protected:
    ~CUnitScene() = default;
};
