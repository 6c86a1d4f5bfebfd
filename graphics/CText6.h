#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"
#include "graphics/CGraphicsObject.h"
#include "graphics/_justify.h"
#include "graphics/ht_Line.h"

#include <vector>

class CEditBoxIfc;
class CSimpleFont6;
class CTextFormatCode;
class CUnit6;
class CWindow;

// One line of text in a bitmap font, drawn letter by letter onto its destiny
// and queued and redrawn like any graphics object. It keeps the text as
// stored (tabs expanded, wrapped in a colour code), the pieces parsed from
// its mark-up when the font is a collection (style codes <I> <B> <U> <LS>
// <US>, colour codes <COLOR…>, edit boxes <E,…>, breaks CR and "|"), a
// layout rectangle it places itself in by justification, and where each word
// was last drawn, for the word queries (word at a point, position, width,
// own colour, search). Words are numbered run by run: every text run starts
// a new word, and each space inside a run starts another.
class CText6 : public CGraphicsObject {
public:
    /// An empty text of the window: no font, empty text, rectangle (0,0,0,0), LEFT and TOP, colour 65535;
    /// the flag is not used; the unit (may be null, not owned) makes edit boxes for the multi-line text.
    CText6(CWindow* window, bool hypertext, CUnit6* unit);
    /// Frees the pieces and the word records.
    ~CText6() override;

    /// Stores the text (tabs expanded, wrapped in the text's colour), parses it, measures it and places it
    /// in the rectangle; the word records are rebuilt (spans written at the next drawing).
    virtual void setText(const CXString& text);
    /// Stores the font (not owned; null: none) and takes its default colour; a stored text is parsed,
    /// measured and placed again.
    virtual void setFont(CSimpleFont6* font);
    /// The font, or null.
    CSimpleFont6* getFont() const { return m_font; }
    /// Stores the rectangle and justifications and places the text by its width and height.
    virtual void setJustify(CXRect rectangle, _justify horizontal, _justify vertical);
    /// The horizontal justification.
    _justify getHJustify() const { return m_hJustify; }
    /// The vertical justification.
    _justify getVJustify() const { return m_vJustify; }
    /// The layout rectangle.
    CXRect getLayoutRect() const { return m_layout; }
    /// The stored text, colour code included.
    virtual CXString getText() const { return m_text; }
    /// The text wrapped in a colour code (a text that begins with "<COLOR" loses its colour codes first;
    /// colour 0: not wrapped).
    virtual CXString getColoruredText(const CXString& text, int colour);
    /// A new colour sets the text again wrapped in it; the current colour does nothing.
    virtual void setColor(int colour);
    /// The text's colour (a pixel value).
    virtual int getColor() const { return m_color; }
    /// The text's width in pixels in its font (0 without a font).
    int getLength();
    /// The width of a plain text in a font: each letter's advance after the one before plus 2.
    static int getLength(CSimpleFont6* font, const CXString& text);

    /// With an empty layout rectangle moves the object; otherwise moves the rectangle and places the text
    /// again in it (invalidating before and after).
    void Move(CXPoint delta) override;
    /// Move by (dx, dy), the form the scene unit's dragging uses.
    void Move(int dx, int dy) override;
    /// Draws the text onto the destiny, recording where each word falls.
    void Redraw() override;

    /// The number of the first word whose span holds x (y is not looked at), -1 when none.
    virtual int getWordAtXY(CXPoint point);
    /// The text of word n (spaces split runs into words, empty ones included); empty when there is none.
    virtual CXString getWordAt(int n);
    /// (left edge, -1) of word n as last drawn; (-1, -1) when there is none.
    virtual CXPoint getWordPosition(int n);
    /// Right minus left of word n as last drawn; 0 when there is none.
    virtual int getWordWidth(int n);
    /// The number of the first word at or after from that equals the word exactly; -1 when none.
    virtual int search(const CXString& word, int from);
    /// Word n takes its own colour from the next drawing on; nothing when there is no word n.
    virtual void setWordColor(int n, int colour);

    /// Line record i (0 for a single text), or null.
    ht_Line* get_ht_lines_info(int i);
    /// The number of line records.
    int get_ht_lines_count() const { return static_cast<int>(m_lines.size()); }
    /// The edit boxes the text placed (made by its unit, owned by the text).
    const std::vector<CEditBoxIfc*>& getEditBoxes() const { return m_editBoxes; }
    /// The parsed pieces, in text order.
    const std::vector<CTextFormatCode*>& getCodes() const { return m_codes; }

protected:
    /// Rebuilds the pieces from the stored text when the font is a collection (otherwise nothing).
    void parseText();
    /// Appends one piece; returns the font to draw with from there on.
    CSimpleFont6* addCode(int mode, const CXString& text, CSimpleFont6* font);
    /// Whether the code names a style (I, B, LS, US, U; ignoring case).
    static bool checkCode(const CXString& code);
    /// The text with every tab replaced by eight spaces.
    static CXString convTab(const CXString& text);
    /// Deletes the word records (a shared line array is only forgotten).
    virtual void flush_ht_info();
    /// Deletes every piece.
    void flushCodes();
    /// The sum over the text runs of their spaces plus one.
    int count_words() const;
    /// The bit depth of the window's refresh screen (16 without one).
    int screenBpp() const;

    CSimpleFont6* m_font = nullptr;  // not owned
    CXString m_text;
    CXRect m_layout;
    _justify m_vJustify = JUSTIFY_TOP;
    _justify m_hJustify = JUSTIFY_LEFT;
    std::vector<CTextFormatCode*> m_codes;  // owned
    CUnit6* m_unit;                         // not owned
    std::vector<CEditBoxIfc*> m_editBoxes;  // made by the unit, owned by the multi-line text
    int m_color = 65535;
    bool m_hitTest = true;
    bool m_hitTestStale = true;
    // The hit-test lines: a single text owns its one line; the multi-line text points at its lines' records.
    std::vector<ht_Line*> m_lines;
    bool m_linesShared = false;

private:
    // Draws one letter with f at the pen x (screen), cut to the text's clipping rectangle; the pen advance.
    int drawClippedLetter(CSimpleFont6* f, int x, int y, unsigned char previous, unsigned char c);
    // Draws the pieces of a collection text from its base font on, recording the words' spans.
    void drawPieces(CSimpleFont6* base, int y);
    // Rebuilds the one line record: first word 0, count_words records without spans.
    void rebuildLineRecord();
    // Width, height and place from the font and the stored text.
    void measureAndPlace();
    // The word record n of the line record, or null.
    ht_Word* wordRecord(int n);
};
