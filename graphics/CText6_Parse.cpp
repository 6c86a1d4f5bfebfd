// The mark-up of formatted texts: tab expansion, colour wrapping and the
// parse of a stored text into its pieces (text runs, style switches, colour
// codes, edit boxes and line breaks).
#include "core/CXString.h"
#include "graphics/CFontCollection.h"
#include "shell/CScreenIfc.h"
#include "graphics/CText6.h"
#include "graphics/CTextFormatCode.h"
#include "shell/CWindow.h"

#include <string>
#include <string_view>

namespace {

// The style codes and the font style each names.
struct StyleCode {
    const char* code;
    const char* style;
};
constexpr StyleCode STYLE_CODES[] = {
    {"I", "ITALIC"}, {"B", "BOLD"}, {"LS", "LSTRIKE"}, {"US", "USTRIKE"}, {"U", "UNDERLINE"},
};

// Whether two byte strings are equal ignoring case (the engine's Windows-1250 case table).
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (CXString::toUpperChar(static_cast<unsigned char>(a[i])) != CXString::toUpperChar(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The style a code names (compared ignoring case), or null.
const char* styleOf(std::string_view code) {
    for (const StyleCode& entry : STYLE_CODES)
        if (equalsIgnoringCase(code, entry.code)) return entry.style;
    return nullptr;
}

} // namespace

bool CText6::checkCode(const CXString& code) { return styleOf(code.view()) != nullptr; }

CXString CText6::convTab(const CXString& text) {
    if (text.Find('\t') < 0) return text;
    std::string result;
    result.reserve(static_cast<size_t>(text.GetLength()) + 32);
    for (char c : text.view()) {
        if (c == '\t') {
            result.append(8, ' ');
        } else {
            result += c;
        }
    }
    return CXString(std::string_view(result));
}

CXString CText6::getColoruredText(const CXString& text, int colour) {
    CXString result = text;
    if (result.view().substr(0, 6) == "<COLOR") result.removeTag(CXString("COLOR"));
    if (colour == 0) return result;
    return CXString("<COLOR") + CXString::toString(colour) + ">" + result + "<COLOR>";
}

int CText6::screenBpp() const {
    CScreenIfc* screen = m_window != nullptr ? m_window->GetRefreshScreenInterface() : nullptr;
    auto* picture = dynamic_cast<CGraphicsObject*>(screen);
    return picture != nullptr && picture->GetBpp() != 0 ? picture->GetBpp() : 16;
}

CSimpleFont6* CText6::addCode(int mode, const CXString& text, CSimpleFont6* font) {
    switch (mode) {
    case CTextFormatCode::TEXT:
        if (text.IsString()) m_codes.push_back(new CTextFormatCode(text));
        return font;
    case CTextFormatCode::FONT: {
        const char* style = styleOf(text.view());
        auto* collection = dynamic_cast<CFontCollection*>(m_font);
        // A style the collection lacks (or no font to start from) leaves the font as it is.
        if (style == nullptr || collection == nullptr || font == nullptr) return font;
        const CXString wanted = font->getStyle().equalsIgnoreCase(CXString(style)) ? CXString("STANDARD") : CXString(style);
        CSimpleFont6* next = collection->get(font->getFamily(), wanted, font->getSize());
        if (next == nullptr) return font;
        m_codes.push_back(new CTextFormatCode(next, CXString("<") + text + ">"));
        return next;
    }
    default:
        m_codes.push_back(new CTextFormatCode(screenBpp(), mode, text));
        return font;
    }
}

void CText6::parseText() {
    if (m_font == nullptr || !m_font->isMultifont()) return;
    flushCodes();
    auto* collection = dynamic_cast<CFontCollection*>(m_font);
    CSimpleFont6* font = collection != nullptr ? collection->getBaseFont() : nullptr;

    const std::string_view text = m_text.view();
    const size_t n = text.size();
    std::string run;
    auto emit = [&] {
        if (run.empty()) return;
        addCode(CTextFormatCode::TEXT, CXString(std::string_view(run)), nullptr);
        run.clear();
    };
    // Every step moves i forward, so the parse ends on any text.
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '<') {
            size_t close = i + 1;
            while (close < n && text[close] != '>' && text[close] != '<') ++close;
            if (close >= n) {
                // Never closed: the rest is text.
                run.append(text.substr(i));
                break;
            }
            if (text[close] == '<') {
                // Another code opens first: this "<" and what follows it up to there are text.
                run.append(text.substr(i, close - i));
                emit();
                i = close;
                continue;
            }
            const std::string_view code = text.substr(i + 1, close - i - 1);
            if (styleOf(code) != nullptr) {
                emit();
                font = addCode(CTextFormatCode::FONT, CXString(code), font);
            } else if (code.substr(0, 2) == "E,") {
                emit();
                addCode(CTextFormatCode::EDITBOX, CXString(code.substr(2)), nullptr);
            } else if (code.substr(0, 5) == "COLOR") {
                emit();
                addCode(CTextFormatCode::COLOR, CXString(code.substr(5)), nullptr);
            } else {
                // An unknown code: its "<" goes, its letters and its ">" are text.
                ++i;
                continue;
            }
            i = close + 1;
        } else if (c == '\r' || c == '|') {
            emit();
            addCode(CTextFormatCode::BREAK, CXString(), nullptr);
            ++i;
        } else {
            if (c != '\n') run += c;
            ++i;
        }
    }
    emit();
}
