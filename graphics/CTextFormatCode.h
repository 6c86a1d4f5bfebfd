#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CSimpleFont6;

// One parsed piece of a formatted text: a font switch (mode 1), a run of
// characters (2), a tab (3, never produced), a line break (4), an edit box
// (5: width, name and initial text) or a colour (6: a pixel value of the
// screen's format).
class CTextFormatCode : public CXObject {
public:
    /// The piece kinds.
    enum Mode : int { FONT = 1, TEXT = 2, TAB = 3, BREAK = 4, EDITBOX = 5, COLOR = 6 };

    /// A text run.
    explicit CTextFormatCode(const CXString& text);
    /// A font switch to that font (not owned); text is the code with its brackets.
    CTextFormatCode(CSimpleFont6* font, const CXString& text);
    /// Any other piece, its value read by mode: an edit box's "width,name,text"; a colour's "n" (a pixel
    /// value) or "red,green,blue" packed for the bit depth (15: 5-5-5; other: 5-6-5, sign-extended from 16 bits).
    CTextFormatCode(int bpp, int mode, const CXString& value);

    /// The piece kind.
    int getMode() const { return m_mode; }
    /// A colour piece's pixel value (0 otherwise).
    int getColor() const { return m_color; }
    /// A run's characters, a font switch's code, an edit box's initial text.
    CXString getText() const { return m_text; }
    /// A font switch's font, else null.
    CSimpleFont6* getFont() const { return m_font; }
    /// An edit box's width in pixels (0 otherwise).
    int getWidth() const { return m_width; }
    /// An edit box's name (empty otherwise).
    CXString getName() const { return m_name; }

private:
    // The texts read a run's characters in place.
    friend class CText6;
    friend class CMultilineText6;
    const CXString& textRef() const { return m_text; }

    int m_mode;
    int m_color = 0;
    CXString m_text;
    CSimpleFont6* m_font = nullptr;
    int m_width = 0;
    CXString m_name;
};
