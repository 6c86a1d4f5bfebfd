#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"

#include <cstdint>
#include <memory>

// The one-shot picture operations of STATICFILTER, on plain 16-bit pixels:
// COLORCHANNEL, GRAYSCALE, BLUR, ROTATE, SCALE, NEGATIVE, RANDOMJITTER and
// WAVES, with their parameters as SETPROPERTY sets them. Each builds new
// buffers from a picture and never touches the picture it reads; who takes
// the new buffers and what becomes of the old ones is the frame filter's
// business (CFrameFilter).
//
// Numbers that scripts give go through defined conversions: a double that
// is out of the int range or NaN truncates to INT_MIN, sizes are computed in
// 64 bits, and an operation that cannot make a sound picture (a SCALE factor
// of 0 or less, a side of 0 or above MAX_SIDE, a ROTATE angle that is not
// finite, memory that cannot be had) makes nothing, leaving the picture
// untouched.
class CFrameOperations {
public:
    CFrameOperations() = delete;

    /// The largest side SCALE and ROTATE make.
    static constexpr int MAX_SIDE = 16384;

    /// The operations, by their ACTION names.
    enum Kind { NONE = 0, COLORCHANNEL, GRAYSCALE, BLUR, ROTATE, SCALE, NEGATIVE, RANDOMJITTER, WAVES };

    /// The parameters of every operation (an operation reads only its own), with their defaults.
    struct Params {
        bool canUndo = false;       // "CANUNDO"
        bool currentFrame = true;   // "CURRENTFRAME"
        bool oneAtATime = false;    // "ONEATTIME"
        CXString channels{"RGB"};   // COLORCHANNEL "CHANNELS"
        int size = 3;               // BLUR "SIZE"
        double angle = 0.0;         // ROTATE "ANGLE", degrees
        double factorX = 1.0;       // SCALE "FACTORX"
        double factorY = 1.0;       // SCALE "FACTORY"
        bool byCenter = false;      // SCALE "BYCENTER"
        int maxJitter = 3;          // RANDOMJITTER "MAXJITTER"
        int amplitude = 4;          // WAVES "AMPLITUDE"
        double density = 1.0;       // WAVES "DENSITY"
        int offset = 0;             // WAVES "OFFSET"
    };

    /// A picture to read: width × height 16-bit pixels in rows of exactly the width, an optional alpha plane
    /// of one byte per pixel.
    struct Picture {
        const char* pixels = nullptr;
        const char* alpha = nullptr;
        int width = 0;
        int height = 0;
        int bpp = 16;                // the picture's own depth (GRAYSCALE)
        bool layout565 = true;       // the screen's pixel layout (NEGATIVE, COLORCHANNEL, BLUR)
        CXRect clip;                 // the clipping rectangle (NEGATIVE)
    };

    /// What an operation made: new pixels (always), a new alpha plane (only when the operation replaces the
    /// alpha and the picture has one), the new size and how far the picture moves.
    struct Result {
        std::unique_ptr<char[]> pixels;
        std::unique_ptr<char[]> alpha;
        int width = 0;
        int height = 0;
        CXPoint move;
    };

    /// The operation an ACTION names (case counts); NONE for any other text.
    static Kind kindOf(const CXString& action);
    /// Whether the operation gives the picture a new alpha plane (ROTATE, SCALE, WAVES).
    static bool replacesAlpha(Kind kind);
    /// Whether it changes the picture's size and position (ROTATE, SCALE).
    static bool replacesGeometry(Kind kind);
    /// Sets a parameter by its exact name: the three common ones, then the operation's own; other names
    /// change nothing. Ints read as atoi, doubles as atof, bools as true for "TRUE" in any case.
    static void setProperty(Kind kind, Params& params, const CXString& name, const CXString& value);
    /// Runs the operation on the picture into out; false (out empty) when it makes nothing.
    static bool run(Kind kind, const Params& params, const Picture& picture, Result& out);
    /// The double truncated toward zero; INT_MIN when it is NaN or outside the int range.
    static int truncate(double value);
};
