// The formatted text: measuring, placing, drawing letter by letter and the
// word queries. The mark-up parse is in CText6_Parse.cpp.
#include "graphics/CText6.h"

#include "core/WrapInt.h"
#include "graphics/CFontCollection.h"
#include "graphics/CSimpleFont6.h"
#include "graphics/CTextFormatCode.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

using tandrel::wrapAdd;
using tandrel::wrapSub;

namespace {

// Whether a clipping rectangle is set (zero width or height means none).
bool isSet(const CXRect& r) { return r.Width() != 0 && r.Height() != 0; }

// The font a collection measures and draws with from the start of a text: its base font; a single font itself.
CSimpleFont6* startFont(CSimpleFont6* font) {
    // A null font, a collection without a base font, or a font that calls itself a collection but
    // is no CFontCollection gives null, so callers must be ready for it.
    if (font == nullptr || !font->isMultifont()) return font;
    auto* collection = dynamic_cast<CFontCollection*>(font);
    return collection != nullptr ? collection->getBaseFont() : nullptr;
}

// A 64-bit sum brought back to the engine's 32-bit coordinates, wrapping.
int wrap32(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

} // namespace

CText6::CText6(CWindow* window, bool /*hypertext*/, CUnit6* unit) : CGraphicsObject(window), m_unit(unit) {}

CText6::~CText6() {
    flush_ht_info();
    flushCodes();
    m_editBoxes.clear();
}

void CText6::flushCodes() {
    // The codes belong to this text, so a pointer taken from m_codes is dead after this call.
    for (CTextFormatCode* code : m_codes) delete code;
    m_codes.clear();
}

void CText6::flush_ht_info() {
    // Shared line records are only dropped from the list, not deleted; the list ends empty either
    // way.
    if (!m_linesShared)
        for (ht_Line* line : m_lines) delete line;
    m_lines.clear();
}

int CText6::count_words() const {
    int count = 0;
    for (const CTextFormatCode* code : m_codes) {
        if (code->getMode() != CTextFormatCode::TEXT) continue;
        const CXString& text = code->textRef();
        const std::string_view run = text.view();
        // A run has one word more than it has spaces, so an empty run still counts as one. Runs
        // "ab c" and "d" give 2 + 1 = 3. drawPieces and getWordAt number words by the same rule,
        // so the three must change together.
        count += static_cast<int>(std::count(run.begin(), run.end(), ' ')) + 1;
    }
    return count;
}

void CText6::rebuildLineRecord() {
    flush_ht_info();
    auto* line = new ht_Line;
    // One record holds the words of all runs. Spans and colours set by setWordColor stay behind
    // with the old record and do not carry over.
    line->words.resize(static_cast<size_t>(count_words()));
    m_lines.push_back(line);
    m_hitTestStale = true;
}

ht_Line* CText6::get_ht_lines_info(int i) {
    return i >= 0 && i < static_cast<int>(m_lines.size()) ? m_lines[static_cast<size_t>(i)] : nullptr;
}

ht_Word* CText6::wordRecord(int n) {
    ht_Line* line = get_ht_lines_info(0);
    if (line == nullptr || n < 0 || n >= line->wordCount()) return nullptr;
    return &line->words[static_cast<size_t>(n)];
}

// ---------------------------------------------------------------- text, font, colour and place

void CText6::measureAndPlace() {
    // The size comes first because setJustify subtracts m_width and m_height to place the text.
    // For a collection, getLength walks m_codes, so the parse must already have run.
    setSize(CXSize(getLength(), m_font != nullptr ? m_font->Height() : 0));
    setJustify(m_layout, m_hJustify, m_vJustify);
}

void CText6::setText(const CXString& text) {
    // Invalidated once while the old size and place still hold, and again below once the new ones
    // are known.
    if (m_font != nullptr) Invalidate();
    m_text = getColoruredText(convTab(text), m_color);
    if (m_font != nullptr) {
        parseText();
        measureAndPlace();
        Invalidate();
    }
    rebuildLineRecord();
}

void CText6::setFont(CSimpleFont6* font) {
    if (m_text.IsString()) Invalidate();
    m_font = font;
    // The font's default colour replaces any colour chosen before, and the next setText colours
    // with it.
    if (font != nullptr) m_color = font->getDefColor();
    if (!m_text.IsString()) return;
    parseText();
    measureAndPlace();
    // The pieces may have changed: the word records follow them, so drawing and counting agree.
    rebuildLineRecord();
    Invalidate();
}

void CText6::setColor(int colour) {
    if (colour == m_color) return;
    // Stored before setText, which colours the text with m_color itself.
    m_color = colour;
    setText(getColoruredText(m_text, colour));
}

void CText6::setJustify(CXRect rectangle, _justify horizontal, _justify vertical) {
    m_layout = rectangle;
    m_hJustify = horizontal;
    m_vJustify = vertical;
    // In 64 bits: extreme rectangles from scripts wrap as every coordinate does, never overflow.
    const int64_t left = rectangle.left, right = rectangle.right, top = rectangle.top, bottom = rectangle.bottom;
    // An axis whose justification is none of the three handled here keeps its present coordinate.
    int x = m_position.x, y = m_position.y;
    if (horizontal == JUSTIFY_LEFT) x = rectangle.left;
    if (horizontal == JUSTIFY_RIGHT) x = wrap32(right - m_width);
    // With left 10, right 110 and a width of 40, x is 10 + (100 - 40) / 2 = 40. A text wider than
    // the rectangle gets a negative half and starts to the left of it.
    if (horizontal == JUSTIFY_CENTER) x = wrap32(left + (right - left - m_width) / 2);
    if (vertical == JUSTIFY_CENTER) y = wrap32(top + (bottom - top - m_height) / 2);
    if (vertical == JUSTIFY_TOP) y = rectangle.top;
    if (vertical == JUSTIFY_BOTTOM) y = wrap32(bottom - m_height);
    m_position = CXPoint(x, y);
}

void CText6::Move(CXPoint delta) { Move(delta.x, delta.y); }

void CText6::Move(int dx, int dy) {
    // Without a layout rectangle there is nothing to justify in, so only the position moves.
    if (!isSet(m_layout)) {
        CGraphicsObject::Move(dx, dy);
        return;
    }
    Invalidate();
    // The rectangle moves and the text is placed in it anew. Moving the position alone would be
    // undone by the next measureAndPlace, which places from m_layout.
    m_layout += CXPoint(dx, dy);
    setJustify(m_layout, m_hJustify, m_vJustify);
    Invalidate();
}

// ---------------------------------------------------------------- measuring

int CText6::getLength(CSimpleFont6* font, const CXString& text) {
    if (font == nullptr) return 0;
    int64_t length = 0;
    unsigned char previous = 0;
    for (char c : text.view()) {
        const auto letter = static_cast<unsigned char>(c);
        // The same advance as drawLetter's: width less kerning, plus 2, the last letter included.
        // Widths 5 and 6 with a kerning of 1 between them give 7 + 7 = 14.
        length += font->getLetterWidth(previous, letter) + 2;
        previous = letter;
    }
    return wrap32(length);
}

int CText6::getLength() {
    if (m_font == nullptr) return 0;
    // A single font draws the mark-up bytes as letters too, so the whole of m_text is measured.
    if (!m_font->isMultifont()) return getLength(m_font, m_text);
    CSimpleFont6* f = startFont(m_font);
    int64_t length = 0;
    for (CTextFormatCode* code : m_codes) {
        if (code->getMode() == CTextFormatCode::FONT) {
            f = code->getFont();
        } else if (code->getMode() == CTextFormatCode::TEXT) {
            // Kerning starts afresh in each run, as it does in drawPieces; a run whose font is
            // null adds 0.
            length += getLength(f, code->textRef());
        }
    }
    return wrap32(length);
}

// ---------------------------------------------------------------- drawing

int CText6::drawClippedLetter(CSimpleFont6* f, int x, int y, unsigned char previous, unsigned char c) {
    if (!isSet(m_clip)) return f->drawLetter(x, y, previous, c);
    // The letter's box in the text's own coordinates, cut to the clipping rectangle.
    const int left = wrapSub(x, m_position.x);
    const CXRect box(left, 0, wrapAdd(left, f->getRealLetterWidth(c)), m_height);
    const CXRect inside = box.Common(m_clip);
    // A letter wholly outside is skipped but still advances the pen by its full step, so the
    // letters after it keep their places.
    if (inside.Width() <= 0 || inside.Height() <= 0) return f->getLetterWidth(previous, c) + 2;
    if (inside == box) return f->drawLetter(x, y, previous, c);
    // The cut is shifted into the letter's own columns: a letter at 20 to 28 under a clip ending
    // at 25 draws its columns 0 to 5.
    f->SetClippingRect(c, CXRect(inside.left - box.left, inside.top, inside.right - box.left, inside.bottom));
    const int advance = f->drawLetter(x, y, previous, c);
    // Cleared at once, or the cut would also apply to letters drawn later with this font.
    f->SetClippingRect(CXRect());
    return advance;
}

void CText6::drawPieces(CSimpleFont6* base, int y) {
    CSimpleFont6* f = base;
    int x = m_position.x;
    int w = -1;  // the word being drawn; every run starts a new one, as the word count does
    bool coloured = false;
    int colour = 0;  // the last colour code's, kept across style switches
    auto setLeft = [&](int n, int at) {
        if (ht_Word* word = wordRecord(n)) word->left = at;
    };
    // Setting the right edge is what marks a word as drawn; the hit test and the position and
    // width queries pass over words without that mark.
    auto setRight = [&](int n, int at) {
        if (ht_Word* word = wordRecord(n)) {
            word->right = at;
            word->drawn = true;
        }
    };
    auto ownColour = [&](int n) {
        ht_Word* word = wordRecord(n);
        return word != nullptr ? word->color : ht_Word::NO_COLOR;
    };

    for (CTextFormatCode* code : m_codes) {
        switch (code->getMode()) {
        case CTextFormatCode::TEXT: {
            ++w;
            const CXString& text = code->textRef();
            const std::string_view run = text.view();
            if (f == nullptr) {
                // Nothing to draw with: the run's words keep no span.
                w += static_cast<int>(std::count(run.begin(), run.end(), ' '));
                break;
            }
            // The run's colour while a word's own colour is in force; NO_COLOR means that nothing
            // has to be put back.
            int saved = ht_Word::NO_COLOR;
            if (ownColour(w) != ht_Word::NO_COLOR) {
                saved = f->getColor();
                f->setColor(ownColour(w));
            }
            setLeft(w, x);
            f->SetDestiny(m_destiny);
            unsigned char previous = 0;
            for (char ch : run) {
                const auto c = static_cast<unsigned char>(ch);
                if (c == ' ') {
                    // A word ends one pixel before the space, and the space belongs to the next
                    // word's span. "ab c" from x = 100 with advances 8, 7, 5 and 6 gives word 0
                    // the span 100 to 114 and word 1 the span 115 to 125.
                    setRight(w, x - 1);
                    ++w;
                    setLeft(w, x);
                    if (ownColour(w) != ht_Word::NO_COLOR) {
                        // Saved only once, so with two coloured words in a row the run's colour is
                        // kept and not the first word's.
                        if (saved == ht_Word::NO_COLOR) saved = f->getColor();
                        f->setColor(ownColour(w));
                    } else if (saved != ht_Word::NO_COLOR) {
                        f->setColor(saved);
                        saved = ht_Word::NO_COLOR;
                    }
                }
                x = wrapAdd(x, drawClippedLetter(f, x, y, previous, c));
                previous = c;
            }
            setRight(w, x - 1);
            // A word's own colour ends with its run: the next run starts a word of its own.
            if (saved != ht_Word::NO_COLOR) f->setColor(saved);
            break;
        }
        case CTextFormatCode::FONT:
            // A null font here leaves the following runs undrawn until another font code comes.
            f = code->getFont();
            // The colour in force goes on in the new style.
            if (coloured && f != nullptr) f->setColor(colour);
            break;
        case CTextFormatCode::COLOR:
            // A colour code of 0 changes nothing: the colour in force goes on.
            if (code->getColor() != 0) {
                if (f != nullptr) f->setColor(code->getColor());
                coloured = true;
                colour = code->getColor();
            }
            break;
        default:
            break;
        }
    }
    // The last word has no neighbour to keep clear of, so its right edge moves from x - 1 to x.
    // Without a text run w is still -1 and nothing is set.
    if (w >= 0) setRight(w, x);
}

void CText6::Redraw() {
    CSimpleFont6* base = startFont(m_font);
    if (base == nullptr) {
        // No font, or a collection without fonts: nothing to draw with.
        m_hitTestStale = false;
        return;
    }
    // Word colours and colour codes recolour fonts on the way, so the colour reported now is set
    // again at the end.
    const int remembered = m_font->getColor();
    const int y = m_position.y;
    if (m_hitTestStale && !m_lines.empty() && m_lines[0] != nullptr) {
        m_lines[0]->top = y;
        m_lines[0]->bottom = wrapAdd(y, m_font->Height());
    }
    m_font->SetOpacity(GetOpacity());
    if (m_font->isMultifont()) {
        // Only this branch fills in word spans; drawing with a single font leaves them as they
        // are.
        drawPieces(base, y);
    } else {
        // A single font shows every byte as a letter: no mark-up.
        m_font->SetDestiny(m_destiny);
        int x = m_position.x;
        unsigned char previous = 0;
        for (char ch : m_text.view()) {
            const auto c = static_cast<unsigned char>(ch);
            x = wrapAdd(x, drawClippedLetter(m_font, x, y, previous, c));
            previous = c;
        }
    }
    // Opacity goes to 255 whatever it was before the call.
    m_font->SetOpacity(255);
    m_font->setColor(remembered);
    m_hitTestStale = false;
}

// ---------------------------------------------------------------- words

int CText6::getWordAtXY(CXPoint point) {
    ht_Line* line = get_ht_lines_info(0);
    if (line == nullptr) return -1;
    for (int i = 0; i < line->wordCount(); ++i) {
        const ht_Word& word = line->words[static_cast<size_t>(i)];
        // Both edges count as inside, and only x is compared; point.y plays no part.
        if (word.drawn && word.left <= point.x && point.x <= word.right) return i;
    }
    return -1;
}

CXString CText6::getWordAt(int n) {
    if (n < 0) return CXString();
    for (CTextFormatCode* code : m_codes) {
        if (code->getMode() != CTextFormatCode::TEXT) continue;
        const CXString& text = code->textRef();
        const std::string_view run = text.view();
        // Every single space ends a word, so a run of k spaces has k + 1 words, empty ones included.
        size_t start = 0;
        for (;;) {
            const size_t space = run.find(' ', start);
            // n counts down across the runs. For runs "ab c" and "d", n = 2 passes "ab" and "c"
            // and returns "d".
            if (n == 0) return CXString(run.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
            --n;
            if (space == std::string_view::npos) break;
            start = space + 1;
        }
    }
    return CXString();
}

CXPoint CText6::getWordPosition(int n) {
    const ht_Word* word = wordRecord(n);
    if (word == nullptr || !word->drawn) return CXPoint(-1, -1);
    // Only the left edge is known per word, so y is -1 even for a drawn word.
    return CXPoint(word->left, -1);
}

int CText6::getWordWidth(int n) {
    const ht_Word* word = wordRecord(n);
    if (word == nullptr || !word->drawn) return 0;
    // The span includes the space before the word, if it follows one in its run.
    return wrapSub(word->right, word->left);
}

void CText6::setWordColor(int n, int colour) {
    // Takes effect at the next Redraw, which is not asked for here; a number out of range is
    // ignored.
    if (ht_Word* word = wordRecord(n)) word->color = colour;
}

int CText6::search(const CXString& word, int from) {
    ht_Line* line = get_ht_lines_info(0);
    // This numbering differs from getWordAt's: in "a  b" with two spaces, "b" is one after "a"
    // here but two after it there. The from argument follows the numbering used here.
    int number = line != nullptr ? line->firstWord : 0;
    const std::string_view wanted = word.view();
    auto separator = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    // The words of each run as CXString::getWord gives them (runs of blanks count once), numbered on.
    for (CTextFormatCode* code : m_codes) {
        if (code->getMode() != CTextFormatCode::TEXT) continue;
        const CXString& text = code->textRef();
        const std::string_view run = text.view();
        size_t i = 0;
        for (;;) {
            while (i < run.size() && separator(run[i])) ++i;
            if (i >= run.size()) break;
            const size_t start = i;
            while (i < run.size() && !separator(run[i])) ++i;
            if (number >= from && run.substr(start, i - start) == wanted) return number;
            ++number;
        }
    }
    return -1;
}
