/*
 * Turns one 16-bit picture into new buffers for a single chosen filter, leaving the source pixels
 * as they were. An action name becomes a kind, text properties fill the parameters, and run checks
 * the picture, sends it to one operation and clears the result if that operation fails. Operations
 * that keep the geometry copy the pixels and rewrite them, or fetch each one through an offset;
 * those that resize walk the new picture and look back into the old one. Failure, shortage of
 * memory included, is reported as false. The one state kept between calls is the random
 * generator's.
 */
#include "objects/graphic/CFrameOperations.h"

#include "platform/CrtRandom.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

using Kind = CFrameOperations::Kind;
using Picture = CFrameOperations::Picture;
using Result = CFrameOperations::Result;
using Params = CFrameOperations::Params;

// The index counts pixels, not bytes. Copying with memcpy avoids reading a char buffer through a
// uint16_t pointer, which would need alignment and break the aliasing rules.
uint16_t load(const char* pixels, size_t i) {
    uint16_t p;
    std::memcpy(&p, pixels + 2 * i, 2);
    return p;
}

// Only the low 16 bits of p are kept, so callers may pass a wider value.
void store(char* pixels, size_t i, unsigned p) {
    const auto v = static_cast<uint16_t>(p);
    std::memcpy(pixels + 2 * i, &v, 2);
}

// Each side is widened before the multiplication, so the product is not formed in int.
size_t pixelCount(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height); }

// A new buffer of n bytes, or null when memory is short.
std::unique_ptr<char[]> buffer(size_t n) { return std::unique_ptr<char[]>(new (std::nothrow) char[n == 0 ? 1 : n]); }

// New pixels holding a copy of the picture's.
bool copyPixels(const Picture& picture, Result& out) {
    const size_t n = pixelCount(picture.width, picture.height);
    out.pixels = buffer(2 * n);
    if (out.pixels == nullptr) return false;
    std::memcpy(out.pixels.get(), picture.pixels, 2 * n);
    // The alpha of the result stays null here, so an operation built on this copy reports no new
    // alpha plane.
    out.width = picture.width;
    out.height = picture.height;
    return true;
}

bool isTrue(const CXString& value) { return value.toBool(); }

bool contains(const CXString& text, char c) { return text.Find(c) >= 0; }

// Builds one mask from the letters found and ANDs it with each pixel, so the fields not named
// become 0. Letters may stand in any order or repeat; text with none of the three leaves the mask
// at 0 and every pixel at 0.
bool colorChannel(const Params& params, const Picture& picture, Result& out) {
    if (!copyPixels(picture, out)) return false;
    unsigned mask = 0;
    if (contains(params.channels, 'R')) mask |= picture.layout565 ? 0xF800u : 0x7C00u;
    // In 5-6-5 green is taken as bits 6-10, so bit 5 is cleared even when G is named: all three
    // letters together give the mask 0xFFDF.
    if (contains(params.channels, 'G')) mask |= picture.layout565 ? 0x07C0u : 0x03E0u;
    if (contains(params.channels, 'B')) mask |= 0x001Fu;
    const size_t n = pixelCount(picture.width, picture.height);
    for (size_t i = 0; i < n; ++i) store(out.pixels.get(), i, load(out.pixels.get(), i) & mask);
    return true;
}

// The branch goes by the picture's own bpp, not by layout565; a depth other than 15 or 16 leaves a
// plain copy.
bool grayScale(const Picture& picture, Result& out) {
    if (!copyPixels(picture, out)) return false;
    const size_t n = pixelCount(picture.width, picture.height);
    char* p = out.pixels.get();
    if (picture.bpp == 15) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned v = load(p, i);
            // The average of three 0-31 fields is again 0-31, so it fits each field. Pure red
            // 0x7C00 gives 31 / 3 = 10, stored as 0x294A.
            const unsigned g = ((v >> 10 & 31) + (v >> 5 & 31) + (v & 31)) / 3;
            store(p, i, g | g << 5 | g << 10);
        }
    } else if (picture.bpp == 16) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned v = load(p, i);
            // Green is read without its lowest bit to put it on the same 0-31 scale as red and
            // blue. Writing it back at bit 6 leaves bit 5 at 0: white 0xFFFF averages 31 and
            // becomes 0xFFDF.
            const unsigned g = ((v >> 11 & 31) + (v >> 6 & 31) + (v & 31)) / 3;
            store(p, i, g | g << 6 | g << 11);
        }
    }
    return true;
}

// A box blur in which the centre weighs half; the border pixels keep their old colours.
bool blur(const Params& params, const Picture& picture, Result& out) {
    if (!copyPixels(picture, out)) return false;
    // Stopping here also keeps the divisor below from being 0, which size 1 would give.
    if (params.size < 2) return true;
    // Size 3 gives r = 1: a 3 by 3 window with 8 neighbours, and a divisor of 3 * 3 - 1 = 8. The
    // 64-bit types keep the square of a large size from overflowing int.
    const int64_t r = params.size / 2;
    const int64_t divisor = int64_t{params.size} * params.size - 1;
    const int64_t w = picture.width, h = picture.height;
    const int redShift = picture.layout565 ? 11 : 10;
    const unsigned greenMask = picture.layout565 ? 63u : 31u;
    const unsigned greenField = greenMask << 5;
    const char* src = picture.pixels;
    // These bounds keep the whole window inside the picture, so the inner loops need no checks. A
    // picture too small to hold one window never enters the loops and comes back as the copy.
    for (int64_t y = r; y < h - r; ++y) {
        for (int64_t x = r; x < w - r; ++x) {
            uint16_t sumR = 0, sumG = 0, sumB = 0;  // the sums wrap past 65535
            for (int64_t yy = y - r; yy <= y + r; ++yy) {
                for (int64_t xx = x - r; xx <= x + r; ++xx) {
                    if (xx == x && yy == y) continue;
                    // Neighbours come from the source, not from the output, so pixels already
                    // blurred do not feed into later ones.
                    const unsigned v = load(src, static_cast<size_t>(yy * w + xx));
                    sumR = static_cast<uint16_t>(sumR + (v >> redShift & 31));
                    sumG = static_cast<uint16_t>(sumG + (v >> 5 & greenMask));
                    sumB = static_cast<uint16_t>(sumB + (v & 31));
                }
            }
            const unsigned c = load(src, static_cast<size_t>(y * w + x));
            const auto meanR = static_cast<unsigned>(sumR / divisor);
            const auto meanG = static_cast<unsigned>(sumG / divisor);
            const auto meanB = static_cast<unsigned>(sumB / divisor);
            // The centre was left out of the sums and is averaged with their mean here: a centre
            // red of 31 and a mean of 15 give (31 + 15) / 2 = 23.
            const unsigned red = (((c >> redShift & 31) + meanR) / 2) << redShift;
            const unsigned green = ((((c >> 5) & greenMask) + meanG) / 2 << 5) & greenField;
            const unsigned blue = ((c & 31) + meanB) / 2;
            store(out.pixels.get(), static_cast<size_t>(y * w + x), (red & 0xFFFFu) | green | blue);
        }
    }
    return true;
}

// Room for n ints; false when memory is short.
bool reserve(std::vector<int>& v, int n) {
    // A vector reports lack of memory by throwing, while buffer returns null; catching it here
    // lets both end in the same false.
    try {
        v.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// This also catches the INT_MIN that truncate returns for values out of range: it is negative as
// it stands, and far above MAX_SIDE once llabs has been applied.
bool sideFits(int64_t side) { return side > 0 && side <= CFrameOperations::MAX_SIDE; }

// Turns the four corners about the centre to size the new picture, then walks the new pixels and
// maps each back to a source pixel. Going backwards leaves no holes, since each new pixel looks up
// its own source. At 90 degrees the pixel at (dx, dy) from the centre is fetched from about (dy,
// -dx).
bool rotate(const Params& params, const Picture& picture, Result& out) {
    if (!std::isfinite(params.angle)) return false;
    const double a = params.angle * (-3.141582 / 180);
    const double c = std::cos(a), s = std::sin(a);
    const int w = picture.width, h = picture.height;
    const int cx = w / 2, cy = h / 2;
    struct P {
        double x, y;
    };
    auto turn = [c, s](double x, double y) { return P{x * c - y * s, x * s + y * c}; };
    const P p1 = turn(-cx, -cy), p2 = turn(w - cx, -cy), p3 = turn(w - cx, h - cy), p4 = turn(-cx, h - cy);
    auto side = [](double d1, double d2) {
        return std::max(std::llabs(CFrameOperations::truncate(d1)), std::llabs(CFrameOperations::truncate(d2)));
    };
    // Each side is the larger extent of the two diagonals. Both are needed: a 4 by 2 picture at 90
    // degrees gives heights of 3 and 4 after truncation, because the sine and cosine are not
    // exact, and the larger makes it 2 by 4.
    const int64_t newW = side(p3.x - p1.x, p4.x - p2.x), newH = side(p3.y - p1.y, p4.y - p2.y);
    if (!sideFits(newW) || !sideFits(newH)) return false;
    const size_t n = pixelCount(static_cast<int>(newW), static_cast<int>(newH));
    out.pixels = buffer(2 * n);
    if (out.pixels == nullptr) return false;
    // The loop below skips new pixels that have no source or a source with alpha 0, so the buffers
    // must start at zero; those pixels keep colour 0 and, with an alpha plane, alpha 0.
    std::memset(out.pixels.get(), 0, 2 * n);
    if (picture.alpha != nullptr) {
        out.alpha = buffer(n);
        if (out.alpha == nullptr) return false;
        std::memset(out.alpha.get(), 0, n);
    }
    const int hx = static_cast<int>(newW / 2), hy = static_cast<int>(newH / 2);
    const char* const pixels = picture.pixels;
    const char* const alpha = picture.alpha;
    char* const toPixels = out.pixels.get();
    char* const toAlpha = out.alpha.get();
    for (int Y = 0; Y < newH; ++Y) {
        for (int X = 0; X < newW; ++X) {
            const double dx = X - hx, dy = Y - hy;
            // Truncation goes toward zero, so -0.4 still reads column 0, and only values of -1 or
            // less fail the test below.
            const int sx = CFrameOperations::truncate(dx * c - dy * s + cx);
            const int sy = CFrameOperations::truncate(dx * s + dy * c + cy);
            if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
            const size_t from = static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx);
            if (alpha != nullptr && static_cast<uint8_t>(alpha[from]) == 0) continue;
            const size_t to = static_cast<size_t>(Y) * static_cast<size_t>(newW) + static_cast<size_t>(X);
            std::memcpy(toPixels + 2 * to, pixels + 2 * from, 2);
            if (alpha != nullptr) toAlpha[to] = alpha[from];
        }
    }
    out.width = static_cast<int>(newW);
    out.height = static_cast<int>(newH);
    // The difference of the two half sizes keeps the centre in place: 4 by 2 turned into 2 by 4
    // moves by (1, -1).
    out.move = CXPoint(cx - hx, cy - hy);
    return true;
}

// Nearest-pixel scaling: each new pixel reads the source at its own position divided by the
// factor, truncated. With a factor of 2 the new columns 0, 1, 2, 3 read 0, 0, 1, 1.
bool scale(const Params& params, const Picture& picture, Result& out) {
    const double fx = params.factorX, fy = params.factorY;
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx <= 0 || fy <= 0) return false;
    const int w = picture.width, h = picture.height;
    // A product too large for int becomes INT_MIN, and one below 1, such as 3 * 0.3, becomes 0;
    // sideFits refuses both.
    const int newW = CFrameOperations::truncate(w * fx), newH = CFrameOperations::truncate(h * fy);
    if (!sideFits(newW) || !sideFits(newH)) return false;
    const size_t n = pixelCount(newW, newH);
    out.pixels = buffer(2 * n);
    if (out.pixels == nullptr) return false;
    if (picture.alpha != nullptr) {
        out.alpha = buffer(n);
        if (out.alpha == nullptr) return false;
    }
    // Rounding may carry the last row or column to the side itself: it reads the last one.
    std::vector<int> columns;
    // With the room reserved first, the push_back calls below cannot run out of memory. The source
    // columns are the same for every row, so they are worked out once.
    if (!reserve(columns, newW)) return false;
    for (int X = 0; X < newW; ++X) columns.push_back(std::clamp(CFrameOperations::truncate(X / fx), 0, w - 1));
    const char* const pixels = picture.pixels;
    const char* const alpha = picture.alpha;
    char* const toPixels = out.pixels.get();
    char* const toAlpha = out.alpha.get();
    for (int Y = 0; Y < newH; ++Y) {
        const int sy = std::clamp(CFrameOperations::truncate(Y / fy), 0, h - 1);
        for (int X = 0; X < newW; ++X) {
            const int sx = columns[static_cast<size_t>(X)];
            const size_t from = static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx);
            const size_t to = static_cast<size_t>(Y) * static_cast<size_t>(newW) + static_cast<size_t>(X);
            std::memcpy(toPixels + 2 * to, pixels + 2 * from, 2);
            if (alpha != nullptr) toAlpha[to] = alpha[from];
        }
    }
    out.width = newW;
    out.height = newH;
    // Half the change in size keeps the centre in place: a width of 10 scaled to 20 moves by -5.
    if (params.byCenter) out.move = CXPoint((w - newW) / 2, (h - newH) / 2);
    return true;
}

bool negative(const Picture& picture, Result& out) {
    if (!copyPixels(picture, out)) return false;
    const int w = picture.width, h = picture.height;
    int left = picture.clip.left, top = picture.clip.top, right = picture.clip.right, bottom = picture.clip.bottom;
    if (picture.clip.Width() == 0 || picture.clip.Height() == 0) {
        left = 0;
        right = w;
        bottom = h;
    }
    // A clip reaching past the picture is cut to it, which keeps the indices below in range. If
    // right ends up at or before left, or bottom at or before top, nothing is inverted and the
    // result is the copy.
    left = std::clamp(left, 0, w);
    right = std::clamp(right, 0, w);
    top = std::clamp(top, 0, h);
    bottom = std::clamp(bottom, 0, h);
    // Each field becomes 31 minus itself (an XOR with its mask); in 5-6-5 green is taken as bits 6-10 and
    // bit 5 becomes 0. Pixels with alpha 0 keep their value.
    const unsigned flip = picture.layout565 ? 0xFFDFu : 0x7FFFu;
    // Masking before the XOR drops the bits outside the fields, so in 5-5-5 bit 15 always ends as
    // 0 in an inverted pixel.
    const unsigned keep = flip;
    // The buffers in locals: stores through char pointers would make the compiler read them again per pixel.
    const char* const alpha = picture.alpha;
    const char* const from = picture.pixels;
    char* const to = out.pixels.get();
    for (int y = top; y < bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
        for (size_t i = row + static_cast<size_t>(left); i < row + static_cast<size_t>(right); ++i) {
            const unsigned v = load(from, i);
            const bool shown = alpha == nullptr || alpha[i] != 0;
            store(to, i, shown ? ((v & keep) ^ flip) : v);
        }
    }
    return true;
}

// Every pixel takes the colour (and, with alpha, the alpha) of the pixel its offset names through the
// linear index; an index outside the picture keeps the pixel's own.
template <class Offset>
bool displace(const Picture& picture, bool withAlpha, Offset offset, Result& out) {
    // The 64-bit sides keep the index arithmetic below from overflowing int when an offset is
    // large.
    const int64_t w = picture.width, h = picture.height, n = w * h;
    out.pixels = buffer(static_cast<size_t>(2 * n));
    if (out.pixels == nullptr) return false;
    const bool alphaToo = withAlpha && picture.alpha != nullptr;
    if (alphaToo) {
        out.alpha = buffer(static_cast<size_t>(n));
        if (out.alpha == nullptr) return false;
    }
    const char* const pixels = picture.pixels;
    const char* const alpha = picture.alpha;
    char* const toPixels = out.pixels.get();
    char* const toAlpha = out.alpha.get();
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const int64_t i = y * w + x;
            const CXPoint d = offset(x);
            // Only the final index is tested, not the column, so an offset past a row's end runs
            // into the next row: with width 10, the pixel at row 2, column 9 with offset (1, 0)
            // reads index 30, which is row 3, column 0.
            const int64_t from = (y + d.y) * w + x + d.x;
            const int64_t j = from >= 0 && from < n ? from : i;
            std::memcpy(toPixels + 2 * i, pixels + 2 * j, 2);
            if (alphaToo) toAlpha[i] = alpha[j];
        }
    }
    out.width = picture.width;
    out.height = picture.height;
    return true;
}

bool randomJitter(const Params& params, const Picture& picture, Result& out) {
    // Besides having nothing to move, a maximum of 0 would make the remainder below a division by
    // zero.
    if (params.maxJitter < 1) return copyPixels(picture, out);
    const int max = params.maxJitter;
    // The alpha plane is left out, so the colours move while the picture's alpha stays where it
    // is, in agreement with replacesAlpha.
    return displace(picture, false, [max](int64_t) {
        // The offsets are drawn pixel by pixel in row order, x first: a seed gives the same picture.
        const int dx = max / 2 - platform::CrtRandom::rand() % max;
        // Two separate statements fix the order of the draws; inside the CXPoint call the order of
        // evaluating the arguments would be unspecified. With a maximum of 3, remainders 0 to 2
        // give offsets 1 to -1.
        const int dy = max / 2 - platform::CrtRandom::rand() % max;
        return CXPoint(dx, dy);
    }, out);
}

// Each column reads from a row shifted by its sine, and all columns share the same horizontal
// offset. With amplitude 4 and density 1, column 2 gives 3.64, truncated to 3, so it reads three
// rows further on.
bool waves(const Params& params, const Picture& picture, Result& out) {
    // The shift depends on the column only: one sine per column.
    std::vector<int> shifts;
    if (!reserve(shifts, picture.width)) return false;
    for (int x = 0; x < picture.width; ++x)
        shifts.push_back(CFrameOperations::truncate(std::sin(static_cast<double>(x) * params.density) * params.amplitude));
    const int offset = params.offset;
    // The lambda holds shifts by reference, which is sound because displace calls it only before
    // returning.
    return displace(picture, true, [&shifts, offset](int64_t x) { return CXPoint(offset, shifts[static_cast<size_t>(x)]); }, out);
}

} // namespace

int CFrameOperations::truncate(double value) {
    // Converting a double outside the int range is undefined behaviour, so it is tested first. The
    // test is negated because comparisons with NaN are false, which sends NaN here too. The lower
    // bound is one below INT_MIN because -2147483648.5 still truncates to INT_MIN.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
    return static_cast<int>(value);
}

CFrameOperations::Kind CFrameOperations::kindOf(const CXString& action) {
    static constexpr struct {
        const char* name;
        Kind kind;
    } kNames[] = {
        {"COLORCHANNEL", COLORCHANNEL}, {"GRAYSCALE", GRAYSCALE}, {"BLUR", BLUR},
        {"ROTATE", ROTATE},             {"SCALE", SCALE},         {"NEGATIVE", NEGATIVE},
        {"RANDOMJITTER", RANDOMJITTER}, {"WAVES", WAVES},
    };
    for (const auto& entry : kNames)
        if (action.equals(CXString(entry.name))) return entry.kind;
    return NONE;
}

// Must stay in step with the operations above: these are the ones that fill the result's alpha,
// and they do so only when the picture has an alpha plane.
bool CFrameOperations::replacesAlpha(Kind kind) { return kind == ROTATE || kind == SCALE || kind == WAVES; }

// These are the operations that set the result's move or a size other than the picture's own.
bool CFrameOperations::replacesGeometry(Kind kind) { return kind == ROTATE || kind == SCALE; }

// The kind guards each specific name, so a name belonging to another operation falls through and
// changes nothing. Values are stored unchecked; the operations judge them when they run, as scale
// does with a factor of 0.
void CFrameOperations::setProperty(Kind kind, Params& params, const CXString& name, const CXString& value) {
    auto is = [&name](const char* key) { return name.equals(CXString(key)); };
    if (is("CANUNDO")) params.canUndo = isTrue(value);
    else if (is("CURRENTFRAME")) params.currentFrame = isTrue(value);
    else if (is("ONEATTIME")) params.oneAtATime = isTrue(value);
    else if (kind == COLORCHANNEL && is("CHANNELS")) params.channels = value;
    else if (kind == BLUR && is("SIZE")) params.size = value.toNumber();
    else if (kind == ROTATE && is("ANGLE")) params.angle = value.toDouble();
    else if (kind == SCALE && is("FACTORX")) params.factorX = value.toDouble();
    else if (kind == SCALE && is("FACTORY")) params.factorY = value.toDouble();
    else if (kind == SCALE && is("BYCENTER")) params.byCenter = isTrue(value);
    else if (kind == RANDOMJITTER && is("MAXJITTER")) params.maxJitter = value.toNumber();
    else if (kind == WAVES && is("AMPLITUDE")) params.amplitude = value.toNumber();
    else if (kind == WAVES && is("DENSITY")) params.density = value.toDouble();
    else if (kind == WAVES && is("OFFSET")) params.offset = value.toNumber();
}

bool CFrameOperations::run(Kind kind, const Params& params, const Picture& picture, Result& out) {
    // Clearing the result frees buffers it held from an earlier run, so the picture must not point
    // into them.
    out = Result();
    // The operations rely on both sides being at least 1: scale, for one, clamps to the range 0 to
    // w - 1.
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) return false;
    bool made = false;
    switch (kind) {
        case COLORCHANNEL: made = colorChannel(params, picture, out); break;
        case GRAYSCALE: made = grayScale(picture, out); break;
        case BLUR: made = blur(params, picture, out); break;
        case ROTATE: made = rotate(params, picture, out); break;
        case SCALE: made = scale(params, picture, out); break;
        case NEGATIVE: made = negative(picture, out); break;
        case RANDOMJITTER: made = randomJitter(params, picture, out); break;
        case WAVES: made = waves(params, picture, out); break;
        default: break;
    }
    // An operation can fail after it has allocated its pixels, for example when the alpha buffer
    // cannot be had, so the partial result is dropped here. NONE also ends here, through the
    // default case.
    if (!made) out = Result();
    return made;
}
