// The multi-line text: wrapping into line objects, edit-box placeholders,
// drawing the lines one under the other and the word queries by line.
#include "graphics/CMultilineText6.h"

#include "core/CFile.h"
#include "core/WrapInt.h"
#include "graphics/CFontCollection.h"
#include "graphics/CSimpleFont6.h"
#include "graphics/CTextFormatCode.h"
#include "shell/CEditBoxIfc.h"
#include "shell/CPath.h"
#include "shell/CUnit6.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

using tandrel::wrapAdd;
using tandrel::wrapSub;

namespace {

// A rectangle without width or without height counts as no clip, and Redraw then draws the lines
// whole.
bool isSet(const CXRect& r) { return r.Width() != 0 && r.Height() != 0; }

// Keeps the low 32 bits, going through unsigned types so that a large value wraps: 2147483648
// becomes -2147483648.
int wrap32(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The width of a plain text in a font, in 64 bits (CText6::getLength's sum, not wrapped).
int64_t widthOf(CSimpleFont6* font, std::string_view text, unsigned char previous = 0) {
    if (font == nullptr) return 0;
    int64_t width = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Each letter adds its width and 2 more, so widths 5 and 6 give 15. The width may depend
        // on the letter before, which is why a caller continuing a line passes that line's last
        // letter as previous.
        width += font->getLetterWidth(previous, c) + 2;
        previous = c;
    }
    return width;
}

} // namespace

CMultilineText6::CMultilineText6(CWindow* window, bool hypertext, CUnit6* unit) : CText6(window, hypertext, unit) {
    m_linesShared = true;
}

CMultilineText6::~CMultilineText6() { flush(); }

// Takes the text back to no lines and no edit boxes; both splits start with it, so they fill empty
// lists.
void CMultilineText6::flush() {
    // The hit-test lines are the line objects' records: forgotten first.
    flush_ht_info();
    // Break entries are null in this list, and deleting null does nothing.
    for (CText6* line : m_lineObjects) delete line;
    m_lineObjects.clear();
    dropEditBoxes();
    CGraphicsObject::Flush();
}

void CMultilineText6::dropEditBoxes() {
    std::vector<CEditBoxIfc*> boxes;
    // The member list is emptied before any box goes, so a call that comes back here meanwhile
    // finds nothing to delete a second time.
    boxes.swap(m_editBoxes);
    // The text owns the boxes it asked for: each leaves the unit's list (if it is still there) and goes.
    for (CEditBoxIfc* box : boxes) {
        if (m_unit != nullptr) m_unit->removeEditBox(box);
        delete box;
    }
}

void CMultilineText6::addEditBox(CXRect rectangle, CTextFormatCode* code) {
    // A text outside a scene has no unit to make boxes.
    if (m_unit == nullptr) return;
    CEditBoxIfc* box = m_unit->addEditBox(m_font, rectangle, 0, code->getText());
    // Listed here so that dropEditBoxes can take the box out of the unit and delete it at the next
    // flush.
    if (box != nullptr) m_editBoxes.push_back(box);
}

// ---------------------------------------------------------------- text and font

void CMultilineText6::layOut() {
    // Needs a font, which both callers check. The order matters: the text is parsed before it is
    // split, and the size can be measured only once the line objects exist.
    parseText();
    if (m_font->isMultifont()) {
        splitMultiText();
    } else {
        splitText();
    }
    setSize(CXSize(getLength(), getHeight()));
    setJustify(m_layout, m_hJustify, m_vJustify);
    Invalidate();
}

void CMultilineText6::setText(const CXString& text) {
    const CXString spaced = text.replace(CXString("&NBSP;"), CXString(" "));
    // Marks the area of the old text before it changes; layOut marks the new one. Without a font
    // the text is only stored, and setFont lays it out later.
    if (m_font != nullptr) Invalidate();
    m_text = convTab(spaced);
    if (m_font == nullptr) return;
    layOut();
}

void CMultilineText6::setFont(CSimpleFont6* font) {
    if (m_text.IsString()) Invalidate();
    m_font = font;
    // With no text yet the font is only remembered, and the next setText does the layout.
    if (!m_text.IsString()) return;
    if (font == nullptr) {
        // Nothing to draw with: no lines, no size.
        flush();
        setSize(CXSize(0, 0));
        return;
    }
    layOut();
}

void CMultilineText6::setJustify(CXRect rectangle, _justify horizontal, _justify vertical) {
    CText6::setJustify(rectangle, horizontal, vertical);
}

void CMultilineText6::Move(CXPoint delta) { Move(delta.x, delta.y); }

void CMultilineText6::Move(int dx, int dy) {
    Invalidate();
    // The layout rectangle itself is shifted and the text justified in it again, so a later layOut
    // keeps the moved place. The two Invalidate calls cover the old and the new area.
    m_layout += CXPoint(dx, dy);
    setJustify(m_layout, m_hJustify, m_vJustify);
    Invalidate();
}

int CMultilineText6::Load(CXString name) {
    CXString path;
    // A name the game's folders cannot hold reads as a missing file.
    if (!CPath::resolveGameFileName(m_window, name, &path)) return CFile::OPEN_FAILED;
    CFile file;
    if (file.Open(m_window, path, CFile::MODE_READ | CFile::MODE_TEXT) != 0) return CFile::OPEN_FAILED;
    const int length = file.Length();
    // The size is checked before any line is read, and a failure up to here leaves the present
    // text as it was.
    if (length < 0 || length > MAX_FILE) return CFile::OPEN_FAILED;
    std::string text;
    for (;;) {
        const CXString line = file.getLine();
        if (!line.IsString()) break;
        text.append(line.view());
        // Each line gets its end back, the last one too: lines a and b become "a\nb\n".
        text += '\n';
    }
    setText(CXString(std::string_view(text)));
    return 0;
}

// ---------------------------------------------------------------- wrapping

CText6* CMultilineText6::makeLine(const CXString& text) {
    // The line is made without a unit and belongs to m_lineObjects, which frees it in flush.
    auto* line = new CText6(m_window, m_hitTest, nullptr);
    line->setFont(m_font);
    line->setText(text);
    line->setColor(m_color);
    m_lineObjects.push_back(line);
    return line;
}

// With records, each entry adds one item to m_lineObjects and one to m_lines, null where there is
// none, so the same index means the same line in both. The word queries rely on that.
void CMultilineText6::makeLines(const std::vector<LineEntry>& entries, bool records) {
    flush_ht_info();
    int nextFirst = 0;
    for (const LineEntry& entry : entries) {
        if (entry.isBreak) {
            m_lineObjects.push_back(nullptr);
            if (records) m_lines.push_back(nullptr);
            continue;
        }
        CText6* line = makeLine(entry.text);
        if (!records) continue;
        ht_Line* record = line->get_ht_lines_info(0);
        if (record != nullptr) {
            // Numbered on from the nearest earlier line that has a record.
            record->firstWord = nextFirst;
            // Lines of 4, 2 and 5 words start at words 0, 4 and 6; a break between them changes
            // nothing.
            nextFirst = wrapAdd(nextFirst, record->wordCount());
        }
        m_lines.push_back(record);
    }
}

// Fills each line with as many words as fit and joins them with single spaces, however many the
// text had. With 10 per character and a layout 100 wide, "hello world" needs 110, so "hello" is
// put out and "world" starts the next line at 50. A word is never broken, even if it is wider than
// the layout.
void CMultilineText6::splitText() {
    flush();
    const int64_t width = int64_t{m_layout.right} - m_layout.left;
    std::vector<LineEntry> entries;
    std::string line, previous;
    int64_t lineWidth = 0;  // the width of line, kept as it grows
    const std::string_view text = m_text.view();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        const std::string_view word = text.substr(start, i - start);
        if (!line.empty()) {
            lineWidth += widthOf(m_font, " ", static_cast<unsigned char>(line.back()));
            line += ' ';
        }
        lineWidth += widthOf(m_font, word, line.empty() ? 0 : static_cast<unsigned char>(line.back()));
        line.append(word);
        if (lineWidth > width) {
            entries.push_back({false, CXString(std::string_view(previous))});
            line.assign(word);
            // Measured afresh, because the word now starts a line and has no letter before it.
            lineWidth = widthOf(m_font, word);
        }
        // Remembers the line without the next word, which is what goes out if that word overflows.
        previous = line;
    }
    if (!line.empty()) entries.push_back({false, CXString(std::string_view(line))});
    // The whole text keeps no hit-test lines after this split.
    makeLines(entries, false);
}

// Wraps the parsed codes instead of the raw text. Each line is rebuilt as mark-up that its own
// line object can read by itself, while plain collects only what is visible and x follows the
// width used so far.
void CMultilineText6::splitMultiText() {
    flush();
    const int64_t width = int64_t{m_layout.right} - m_layout.left;
    auto* collection = dynamic_cast<CFontCollection*>(m_font);
    CSimpleFont6* f = collection != nullptr ? collection->getBaseFont() : nullptr;
    std::string markup, plain, style;  // the line's mark-up, its plain text and the open style code
    int64_t x = 0;
    int lines = 0;
    std::vector<LineEntry> entries;
    // Counts finished text lines only, not breaks; the edit boxes take their top from this count.
    auto endLine = [&] {
        ++lines;
        entries.push_back({false, CXString(std::string_view(markup))});
    };

    for (CTextFormatCode* code : m_codes) {
        switch (code->getMode()) {
        case CTextFormatCode::COLOR:
            markup += "<COLOR" + std::to_string(code->getColor()) + ">";
            break;
        case CTextFormatCode::FONT: {
            const CXString& text = code->textRef();
            // Font codes are taken in pairs: the first is remembered as the open style and the
            // next clears it. A line that wraps between the two starts with the open code again.
            style = style.empty() ? text.str() : std::string();
            markup.append(text.view());
            f = code->getFont();
            break;
        }
        case CTextFormatCode::TEXT: {
            const CXString& text = code->textRef();
            const std::string_view run = text.view();
            size_t i = 0;
            while (i < run.size()) {
                // A word with the spaces in front of it; spaces at the end of the run have no word and go.
                const size_t start = i;
                while (i < run.size() && run[i] == ' ') ++i;
                if (i >= run.size()) break;
                while (i < run.size() && run[i] != ' ') ++i;
                std::string_view word = run.substr(start, i - start);
                plain.append(word);
                const int64_t wordWidth = widthOf(f, word);
                // A line may be filled exactly: in a width of 100, a word of 40 at x 60 stays, but
                // at x 70 it wraps and loses one leading space.
                if (x + wordWidth > width) {
                    endLine();
                    if (word.front() == ' ') word.remove_prefix(1);
                    plain.assign(word);
                    markup = style;
                    markup.append(word);
                    x = wordWidth;
                } else {
                    markup.append(word);
                    x += wordWidth;
                }
            }
            break;
        }
        case CTextFormatCode::BREAK:
            // A break gives two entries, the text so far and then the break itself, which becomes
            // a null line.
            endLine();
            entries.push_back({true, CXString()});
            x = 0;
            plain.clear();
            markup = style;
            break;
        case CTextFormatCode::EDITBOX: {
            const int boxWidth = code->getWidth();
            if (x + boxWidth > width) {
                endLine();
                x = 0;
                plain.clear();
                markup = style;
            }
            const int space = f != nullptr ? f->getLetterWidth(0, ' ') : 0;
            const int height = f != nullptr ? f->Height() : 0;
            // The box's room is held by underscores in the line's text. A box 100 wide with a
            // space of 8 gets 100 / 10 - 2 = 8 of them. The test keeps the divisor positive, and
            // the clamp below rules out a negative or huge count.
            const int64_t underscores = space + 2 > 0 ? boxWidth / (int64_t{space} + 2) - 2 : 0;
            const std::string placeholder =
                " " + std::string(static_cast<size_t>(std::clamp<int64_t>(underscores, 0, MAX_PLACEHOLDER)), '_');
            plain += placeholder;
            markup += placeholder;
            const CXPoint at = GetPosition();
            const int left = wrap32(at.x + x + space);
            // Steps by the height less 4 per finished line, as Redraw does: with a height of 20
            // and 3 lines done, the box sits 48 below the text's top.
            const int top = wrap32(at.y + int64_t{height - 4} * lines);
            addEditBox(CXRect(left, top, wrapAdd(left, boxWidth), wrapAdd(top, height)), code);
            x += int64_t{boxWidth} + 3 * int64_t{space};
            break;
        }
        default:
            break;
        }
    }
    // Mark-up with nothing visible after it makes no line of its own.
    if (!plain.empty()) entries.push_back({false, CXString(std::string_view(markup))});
    makeLines(entries, true);
}

// ---------------------------------------------------------------- measuring and drawing

int CMultilineText6::getHeight() {
    int64_t height = 0;
    for (size_t i = 0; i < m_lineObjects.size(); ++i) {
        if (m_lineObjects[i] != nullptr) height += m_lineObjects[i]->Height();
        // Every entry after the first takes 2 off, breaks included: two lines of 20 give 38, and
        // with a break between them 36.
        if (i > 0) height -= 2;
    }
    return wrap32(height);
}

int CMultilineText6::getLength() {
    // A line's width is its length, measured whenever its text, font or colour is set.
    int length = 0;
    for (CText6* line : m_lineObjects)
        if (line != nullptr) length = std::max(length, line->Width());
    return length;
}

int CMultilineText6::getNumWords() {
    // Only recorded lines count, so the result is 0 after splitText, which keeps no records.
    int count = 0;
    for (ht_Line* line : m_lines)
        if (line != nullptr) count = wrapAdd(count, line->wordCount());
    return count;
}

void CMultilineText6::Redraw() {
    const CXPoint at = GetPosition();
    int y = at.y;
    for (CText6* line : m_lineObjects) {
        if (line == nullptr) continue;
        // The lines are separate objects, so opacity, destination and position are handed down
        // anew at each drawing.
        line->SetOpacity(GetOpacity());
        line->SetDestiny(m_destiny);
        line->SetClippingRect(CXRect());
        line->SetPosition(at.x, y);
        if (!isSet(m_clip)) {
            line->Redraw();
        } else {
            // m_clip is relative to the text's position, so the line's box is brought into the
            // same coordinates before the two are intersected.
            const CXRect inside = (line->GetBoundingBox() - at).Common(m_clip);
            if (inside.Width() > 0 && inside.Height() > 0) {
                line->SetClippingRect(inside - CXPoint(0, wrapSub(y, at.y)));
                line->Redraw();
            }
        }
        y = wrapAdd(y, line->Height() - 4);
    }
}

// ---------------------------------------------------------------- words

CText6* CMultilineText6::lineOfWord(int n, int& first) {
    for (size_t i = 0; i < m_lines.size() && i < m_lineObjects.size(); ++i) {
        const ht_Line* record = m_lines[i];
        if (record == nullptr || m_lineObjects[i] == nullptr) continue;
        // A line with firstWord 4 and two words answers for 4 and 5. If no line has the word, null
        // is returned and first keeps the caller's value.
        if (record->firstWord <= n && n - record->firstWord < record->wordCount()) {
            first = record->firstWord;
            return m_lineObjects[i];
        }
    }
    return nullptr;
}

CXString CMultilineText6::getWordAt(int n) {
    int first = 0;
    CText6* line = lineOfWord(n, first);
    // Words are numbered through the whole text here but from 0 within a line, hence n - first. A
    // word that is not found gives an empty string.
    return line != nullptr ? line->getWordAt(n - first) : CXString();
}

int CMultilineText6::getWordWidth(int n) {
    int first = 0;
    CText6* line = lineOfWord(n, first);
    return line != nullptr ? line->getWordWidth(n - first) : 0;
}

void CMultilineText6::setWordColor(int n, int colour) {
    int first = 0;
    if (CText6* line = lineOfWord(n, first)) line->setWordColor(n - first, colour);
}

CXPoint CMultilineText6::getWordPosition(int n) {
    int first = 0;
    CText6* line = lineOfWord(n, first);
    if (line == nullptr) return CXPoint(-1, -1);
    const CXPoint position = line->getWordPosition(n - first);
    if (position.x == -1 && position.y == -1) return position;
    // The height comes from the line's record, so all words of one line share the same y.
    return CXPoint(position.x, line->get_ht_lines_info(0)->top);
}

int CMultilineText6::getWordAtXY(CXPoint point) {
    int found = -1;
    for (size_t i = 0; i < m_lines.size() && i < m_lineObjects.size(); ++i) {
        const ht_Line* record = m_lines[i];
        if (record == nullptr || m_lineObjects[i] == nullptr) continue;
        if (point.y < record->top || point.y > record->bottom) continue;
        // Where two lines overlap the lower one decides.
        const int word = m_lineObjects[i]->getWordAtXY(point);
        // The loop runs on after a hit, so a lower line that also covers the point replaces the
        // answer, even with -1. Word 1 of a line starting at word 4 is reported as 5.
        found = word >= 0 ? wrapAdd(word, record->firstWord) : -1;
    }
    return found;
}

int CMultilineText6::search(const CXString& word, int from) {
    for (CText6* line : m_lineObjects) {
        if (line == nullptr) continue;
        // Lines are asked from the top, and the first answer other than -1 is returned just as
        // that line gave it.
        const int found = line->search(word, from);
        if (found != -1) return found;
    }
    return -1;
}
