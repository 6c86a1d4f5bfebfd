#pragma once
#include "core/CXString.h"

class CWindow;

// Makes bitmap font files (CSimpleFont6's form) from animations whose frames
// are the letters: frame i is letter i, named by the name its position has in
// the animation's first event (the first byte of that name; an unnamed
// position gives the letter 0, which no text draws). A one-pixel border of
// every frame is left blank, the blank columns at each side of a letter are
// measured, and the kerning of every pair of letters is found by sliding one
// letter towards the other (CSimpleFont6::getKerning). Offsets and kerning are
// held within signed bytes. It lives in the media layer because it reads
// animations; the fonts themselves are graphics objects.
class CSimpleFontMaker {
public:
    /// Reads the animation file, builds the font and writes it whole as fontFile (through the engine's file
    /// search for a place to write). False, writing nothing, when the animation has no frames or more than
    /// 256, its frames are too tall for a font or too large, or the file cannot be written.
    static bool create(CWindow* window, const CXString& animationFile, const CXString& fontFile);
};
