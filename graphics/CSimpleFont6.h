#pragma once
#include "core/CXRect.h"
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"

#include <array>
#include <cstdint>
#include <vector>

class CFile;
class CMElement;
class CWindow;

// A bitmap font: one picture holding every letter side by side in cells of
// equal width, with an alpha plane that gives their shapes, the blank columns
// at the left and right of each letter's cell and a kerning value for every
// pair of letters. A letter is drawn by placing the whole picture so that its
// cell falls at the pen and clipping the drawing to that cell; the font is
// coloured by filling the whole picture with one colour (only the alpha plane
// shapes the letters). Letters are single bytes of the game's code page,
// matched by value (bytes 0x80 and above are letters like any other); the at
// sign looks up the letter "<" and the dollar sign the letter ">", since
// texts use angle brackets for their codes.
//
// Font file (little-endian): "FNT\0", width, height, bits per pixel (16),
// letter count n (32-bit each), n letters, n × n kerning bytes (row by
// previous letter, signed), n left offsets, n right offsets (signed), the
// pixels (16-bit, row by row), the alpha plane (one byte per pixel). A file
// whose sizes do not hold together loads as an empty font.
class CSimpleFont6 : public CGraphicsObject {
public:
    /// The largest letter count a font file may declare.
    static constexpr int MAX_LETTERS = 256;
    /// The largest letter height a font file may declare.
    static constexpr int MAX_HEIGHT = 1024;
    /// What Load answers for a damaged or inconsistent font file (the font is left empty).
    static constexpr int BAD_FILE = -1;

    /// An empty font of the window: no letters, empty family and style, size 0, default colour 65535, colour 0.
    explicit CSimpleFont6(CWindow* window);
    /// An empty font, then Load(file).
    CSimpleFont6(CWindow* window, const CXString& file);
    /// An empty font, then the definition's "FILENAME" (when not empty) loaded; family "FAMILY", style "STYLE",
    /// size "SIZE".
    CSimpleFont6(CWindow* window, CMElement* definition);
    /// flush, then the graphics object's destruction.
    ~CSimpleFont6() override;

    /// flush, then reads the font file of that name through the engine's file search and converts the
    /// picture to the refresh screen's bit depth. 0 when it read whole; CFile::OPEN_FAILED for a file that
    /// does not open and BAD_FILE for a damaged one (either leaves the font empty).
    int Load(CXString name) override;
    /// Reads a font file from the file's current position; a damaged or inconsistent file leaves the font
    /// empty. 0, or BAD_FILE.
    int Load(CFile* file) override;

    /// Deletes the tables and the picture: the font has no letters.
    virtual void flush();
    /// Draws letter c after letter previous with its left edge at x and its top at y on the destiny, clipped
    /// to its cell (and to the rectangle set by SetClippingRect(c, …)). The pen advance: letter width minus
    /// kerning plus 2; a space the width of "l" plus 2, "~" 3, a byte without a letter 2 (these draw nothing).
    virtual int drawLetter(int x, int y, unsigned char previous, unsigned char c);
    /// The advance of c after previous without the 2 pixels of spacing (space: width of "l"; "~": 1; no
    /// letter: 0).
    virtual int getLetterWidth(unsigned char previous, unsigned char c);
    /// getLetterWidth without kerning.
    virtual int getRealLetterWidth(unsigned char c);
    /// The clipping for the next drawLetter of c, in the letter's own coordinates (0 = its first column); a
    /// rectangle with zero width or height clears it.
    virtual void SetClippingRect(unsigned char c, CXRect rectangle);
    using CGraphicsObject::SetClippingRect;
    /// Fills the whole picture with the low 16 bits of the colour and remembers the colour.
    virtual void setColor(int colour);
    /// Whether this font is a collection of fonts (false here).
    virtual bool isMultifont();

    /// The kerning between two bytes (0 when either has no letter).
    int getKerning(int previous, int c);
    /// How far letter b (picture B) could slide into letter a (picture A) before touching it.
    int getKerning(int a, CGraphicsObject* A, int b, CGraphicsObject* B);
    /// The number of leading columns of the object's alpha plane that are all 0 (its width when all are).
    static int getLeftOffset(CGraphicsObject* object);
    /// The number of trailing columns of the object's alpha plane that are all 0 (its width when all are).
    static int getRightOffset(CGraphicsObject* object);

    /// Sets the family name.
    void setFamily(const CXString& family) { m_family = family; }
    /// The family name.
    CXString getFamily() const { return m_family; }
    /// Sets the style name ("STANDARD", "ITALIC", "BOLD", "LSTRIKE", "USTRIKE", "UNDERLINE").
    void setStyle(const CXString& style) { m_style = style; }
    /// The style name.
    CXString getStyle() const { return m_style; }
    /// Sets the nominal size.
    void setSize(int size) { m_size = size; }
    using CGraphicsObject::setSize;
    /// The nominal size.
    int getSize() const { return m_size; }
    /// Sets the colour texts take when they get this font; returns it.
    int setDefColor(int colour) { return m_defColor = colour; }
    /// The colour texts take when they get this font.
    int getDefColor() const { return m_defColor; }
    /// The colour the picture was last filled with.
    int getColor() const { return m_color; }
    /// The number of letters.
    int getCount() const { return static_cast<int>(m_letters.size()); }
    /// The width of one letter cell (0 without letters).
    int getCellWidth() const;

protected:
    /// The index of a byte's letter (after the at-sign and dollar mapping), -1 when it has none.
    int findLetter(unsigned char c) const;

    std::vector<int8_t> m_kerning;   // count × count, row by previous letter
    std::vector<int8_t> m_left;      // blank columns at the left of each cell
    std::vector<int8_t> m_right;     // blank columns at the right of each cell
    std::vector<unsigned char> m_letters;
    CXString m_family;
    CXString m_style;
    int m_size = 0;
    int m_defColor = 65535;
    int m_color = 0;

private:
    // Where letter i's columns start in the picture (its cell's left edge plus its left offset).
    int sourceX(int letter) const;
    // The width of letter i: its cell less its left and right offsets.
    int widthOf(int letter) const;
    // The kerning between two letter indices (0 when either is -1).
    int kerningOf(int previous, int letter) const;

    // The letter index of every byte (-1: none), the first of equal letters; built when a file is read.
    std::array<int16_t, 256> m_index{};
    int m_filledBpp = 0;  // the bit depth the picture was last filled with m_color at (0: not filled since loading)
};
