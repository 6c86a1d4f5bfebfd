#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXSize.h"
#include "core/CXString.h"

class CAnimo;
class CGraphicsObject;
class CMElement;
class CWindow;

// The older bitmap font: an animation whose frames are the letters, the
// letter of each frame named by the frame's name in the animation's first
// event. It measures and draws single letters and strings onto its destiny.
// The engine application keeps one as its default font.
class CFont5 : public CXObject {
public:
    /// An empty font: no animation, no letters.
    explicit CFont5(CWindow* window);
    /// load(file).
    CFont5(CWindow* window, const CXString& file);
    /// load of the element's "FILENAME".
    CFont5(CWindow* window, CMElement* element);
    /// Deletes the animation.
    ~CFont5() override;
    CFont5(const CFont5&) = delete;
    CFont5& operator=(const CFont5&) = delete;

    /// Builds the font from an animation file: the letters from the frame names of its first event, the four
    /// corner pixels of each frame made transparent. True when the file gave letter frames (a file that does
    /// not load leaves a font without letters).
    bool load(const CXString& file);
    /// The size of the letter's frame; (0, 0) for a letter the font lacks.
    CXSize getLetterSize(unsigned char c);
    /// The width of the letter's frame (0 when lacking).
    int getLetterWidth(unsigned char c);
    /// The height of the letter's frame (0 when lacking).
    int getLetterHeight(unsigned char c);
    /// The greatest frame height (0 without frames).
    int getAlphabetHeight();
    /// Draws the letter at (x, y) on the destiny; its width, 0 for a letter the font lacks.
    int drawLetter(int x, int y, unsigned char c);
    /// drawLetter at the point.
    int drawLetter(CXPoint point, unsigned char c) { return drawLetter(point.x, point.y, c); }
    /// The width of a text: a blank counts the width of "A"; any other character its width plus spacing (held
    /// within the int range).
    int getLengthInPixels(const CXString& text, int spacing);
    /// Where letters are drawn (null: nowhere).
    void setDestiny(CGraphicsObject* destiny) { m_destiny = destiny; }
    /// The letters, frame by frame.
    CXString getLetters() const { return m_letters; }

private:
    // The index of the letter's frame, -1 when the font lacks it.
    int frameOf(unsigned char c);

    CWindow* m_window;
    CXString m_fileName;
    CXString m_letters;
    CAnimo* m_animation = nullptr;          // owned
    CGraphicsObject* m_destiny = nullptr;   // not owned
};
