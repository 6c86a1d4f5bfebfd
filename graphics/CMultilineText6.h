#pragma once
#include "graphics/CText6.h"

#include <vector>

class CTextFormatCode;

// A formatted text that wraps itself into lines inside the width of its
// layout rectangle: one CText6 per line (null where the text broke a line),
// each carrying the mark-up of its own line, drawn one under the other 4
// pixels tighter than their height. Word queries go to the line that holds
// the word; edit-box codes become edit boxes of the scene unit.
class CMultilineText6 : public CText6 {
public:
    /// An empty text, as CText6, with an empty line list.
    CMultilineText6(CWindow* window, bool hypertext, CUnit6* unit);
    /// flush, then the lines and the base.
    ~CMultilineText6() override;

    /// "&NBSP;" becomes a space, tabs are expanded (no colour wrapping here), and with a font the text is
    /// parsed, split into lines, measured and placed.
    void setText(const CXString& text) override;
    /// Stores the font (the colour stays); a stored text is parsed, split, measured and placed again.
    void setFont(CSimpleFont6* font) override;
    /// As the base, by the whole text's width and height.
    void setJustify(CXRect rectangle, _justify horizontal, _justify vertical) override;
    /// Moves the rectangle and places the text again in it (also when the rectangle is empty).
    void Move(CXPoint delta) override;
    /// Move by (dx, dy), the form the scene unit's dragging uses.
    void Move(int dx, int dy) override;
    /// Draws the lines one under the other, each clipped to the text's clipping rectangle.
    void Redraw() override;
    /// Reads a text file (through the game's file search) and sets it as the text, each line followed by a
    /// line feed. 0; a file that does not open leaves the text and returns the open failure.
    int Load(CXString name) override;
    /// The sum of the lines' heights less 2 for every entry after the first.
    int getHeight() override;
    /// The widest line's length.
    int getLength();
    /// The number of words of all lines.
    int getNumWords();

    int getWordAtXY(CXPoint point) override;
    CXString getWordAt(int n) override;
    CXPoint getWordPosition(int n) override;
    int getWordWidth(int n) override;
    int search(const CXString& word, int from) override;
    void setWordColor(int n, int colour) override;

    /// Deletes the lines, takes the edit boxes out of the unit's list and deletes them, and frees the picture.
    virtual void flush();
    /// The line objects (null entries at breaks).
    const std::vector<CText6*>& getLines() const { return m_lineObjects; }

private:
    // With a font: parses the stored text, splits it into lines, measures it, places it and invalidates it.
    void layOut();
    // Asks the unit for an edit box of the text's font in the rectangle, with the code's text.
    void addEditBox(CXRect rectangle, CTextFormatCode* code);
    // Wraps a single-font text at spaces.
    void splitText();
    // Wraps a collection text piece by piece, carrying the open style code to each new line.
    void splitMultiText();
    // Makes a line object for a line text.
    CText6* makeLine(const CXString& text);
    // The line holding word n, or null; first gets its first word number.
    CText6* lineOfWord(int n, int& first);

    // The edit boxes: each is taken out of the unit's list and deleted (the text owns them).
    void dropEditBoxes();
    // One entry of the wrapped text: a line's mark-up, or a break between lines.
    struct LineEntry {
        bool isBreak;
        CXString text;
    };
    // Makes the line objects of the entries (null at breaks) and, with records, the shared hit-test lines.
    void makeLines(const std::vector<LineEntry>& entries, bool records);

    /// The longest text file Load reads.
    static constexpr int MAX_FILE = 1024 * 1024;
    /// The most underscores an edit box's placeholder gets.
    static constexpr int MAX_PLACEHOLDER = 32768;

    std::vector<CText6*> m_lineObjects;  // owned; null at breaks
};
