// The mark-up of formatted texts: the pieces one code makes, the code lists
// texts parse into, tab expansion and colour wrapping.
#include "graphics/CText6.h"
#include "graphics/CTextFormatCode.h"
#include "tests/graphics/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text whose protected parse helpers the tests call.
class OpenText : public CText6 {
public:
    // Starts with neither window nor font; the helpers made public here are called on the class,
    // without an object.
    OpenText() : CText6(nullptr, false, nullptr) {}
    using CText6::checkCode;
    using CText6::convTab;
};

// The code list as one line: T'run' F'<code>'(STYLE) C<colour> E<width>|<name>|<text> BR.
std::string describe(const CText6& text) {
    std::string out;
    for (CTextFormatCode* code : text.getCodes()) {
        if (!out.empty()) out += ' ';
        switch (code->getMode()) {
        case CTextFormatCode::TEXT: out += "T'" + code->getText().str() + "'"; break;
        // The style is read through the piece's font without a check, so this counts on the parser
        // giving every font piece a font.
        case CTextFormatCode::FONT: out += "F'" + code->getText().str() + "'(" + code->getFont()->getStyle().str() + ")"; break;
        case CTextFormatCode::COLOR: out += "C" + std::to_string(code->getColor()); break;
        case CTextFormatCode::EDITBOX:
            out += "E" + std::to_string(code->getWidth()) + "|" + code->getName().str() + "|" + code->getText().str();
            break;
        case CTextFormatCode::BREAK: out += "BR"; break;
        // A mode not known here still shows up in the line, so an unexpected piece fails the
        // comparison and isn't lost.
        default: out += "?" + std::to_string(code->getMode()); break;
        }
    }
    return out;
}

TEST(CTextFormatCodeTest, APieceReadsItsValueByMode) {
    struct Case {
        int bpp, mode;
        const char* value;
        int colour, width;
        const char* name;
        const char* text;
    };
    // A lone number is taken as the finished colour, while a list is packed as red, green and
    // blue, with missing parts as 0. The result is a signed 16-bit value: 31 << 11 is 63488 and
    // reads as -2048, and white as -1. At 15 bits red moves to bit 10, and white is 32767. A break
    // ignores its value.
    const Case cases[] = {
        {16, CTextFormatCode::EDITBOX, "100,first,hello", 0, 100, "first", "hello"},
        {16, CTextFormatCode::EDITBOX, "80", 0, 80, "", ""},
        {16, CTextFormatCode::EDITBOX, "", 0, 0, "", ""},
        {16, CTextFormatCode::EDITBOX, "x,,y", 0, 0, "y", ""},  // empty fields do not count
        {16, CTextFormatCode::COLOR, "", 0, 0, "", ""},
        {16, CTextFormatCode::COLOR, " 31", 31, 0, "", ""},
        {16, CTextFormatCode::COLOR, "RED", 0, 0, "", ""},
        {16, CTextFormatCode::COLOR, "0,0,0", 0, 0, "", ""},
        {16, CTextFormatCode::COLOR, " 255,0,0", -2048, 0, "", ""},
        {15, CTextFormatCode::COLOR, " 255,0,0", 31 << 10, 0, "", ""},
        {16, CTextFormatCode::COLOR, "255,255,255", -1, 0, "", ""},
        {15, CTextFormatCode::COLOR, "255,255,255", 32767, 0, "", ""},
        {16, CTextFormatCode::COLOR, "0,255", 63 << 5, 0, "", ""},
        {16, CTextFormatCode::COLOR, "0,0,255", 31, 0, "", ""},
        {16, CTextFormatCode::COLOR, "2147483647,-2147483647,9", -2048 | 1, 0, "", ""},  // extremes wrap, never overflow
        {16, CTextFormatCode::BREAK, "12,a,b", 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bpp) + " " + std::to_string(c.mode) + " '" + c.value + "'");
        CTextFormatCode code(c.bpp, c.mode, CXString(c.value));
        EXPECT_EQ(code.getMode(), c.mode);
        EXPECT_EQ(code.getColor(), c.colour);
        EXPECT_EQ(code.getWidth(), c.width);
        EXPECT_EQ(code.getName().str(), c.name);
        EXPECT_EQ(code.getText().str(), c.text);
        // The constructor never sets a font, not even from the value; a piece gets one elsewhere.
        EXPECT_EQ(code.getFont(), nullptr);
    }
    CTextFormatCode run(CXString("abc"));
    EXPECT_EQ(run.getMode(), CTextFormatCode::TEXT);
    EXPECT_EQ(run.getText().str(), "abc");
}

TEST(CTextFormatCodeTest, TheMarkUpParsesIntoItsCodeList) {
    // No letters needed: the pieces depend on the styles the collection holds.
    texttest::Family family({"STANDARD", "BOLD", "ITALIC"}, texttest::usualFont(), 0);
    struct Case {
        const char* text;
        const char* codes;
    };
    // A style code given again returns to STANDARD, not to the style before it: after bold and
    // italic, a second italic code doesn't bring bold back. An unknown code loses only its "<" and
    // the rest is read on as text. A carriage return or a bar makes a break, while a line feed is
    // dropped, so "\r\n" breaks once. No wrapping colour is added here, so "plain" is a single
    // piece.
    const Case cases[] = {
        {"", ""},
        {"plain", "T'plain'"},
        {"<i>big<I>", "F'<i>'(ITALIC) T'big' F'<I>'(STANDARD)"},
        {"<B>a<I>b<I>c", "F'<B>'(BOLD) T'a' F'<I>'(ITALIC) T'b' F'<I>'(STANDARD) T'c'"},
        {"<color255,0,0>", "T'color255,0,0>'"},
        {"a<b<B>c", "T'a<b' F'<B>'(BOLD) T'c'"},
        {"abc<def", "T'abc<def'"},
        {"x<", "T'x<'"},
        {"<", "T'<'"},
        {"<<<", "T'<' T'<' T'<'"},
        {"<COLOR", "T'<COLOR'"},
        {"<X>", "T'X>'"},
        {"<>a", "T'>a'"},
        // (a text that begins with a colour code loses its colour codes when it is stored)
        {"<COLOR 31>a<COLOR 7>b", "T'ab'"},
        {"x<COLOR>", "T'x' C0"},
        {"x<COLOR0,0,0>", "T'x' C0"},
        {"x<COLORRED>", "T'x' C0"},
        {"x<COLOR 31>", "T'x' C31"},
        {"x<COLOR 255,255,255>", "T'x' C-1"},
        {"x<COLOR 255,0,0>red", "T'x' C-2048 T'red'"},
        {"one|two", "T'one' BR T'two'"},
        {"one\rtwo", "T'one' BR T'two'"},
        {"one\r\ntwo", "T'one' BR T'two'"},
        {"one\ntwo", "T'onetwo'"},
        {"||", "BR BR"},
        {"a <E,100,who,me> b", "T'a ' E100|who|me T' b'"},
        {"<e,1>", "T'e,1>'"},
        {"<U>u<LS>s", "T'u' T's'"},  // styles the collection lacks: nothing, the font stays
        {"<U>x<B>y", "T'x' F'<B>'(BOLD) T'y'"},
        {"<X|Y>", "T'X' BR T'Y>'"},  // an unknown code's bytes are read as text, breaks included
        {"a\tb", "T'a        b'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new text for each case, so no font or code list carries over. The font is set first
        // because the styles it holds decide how a code is read.
        CText6 text(nullptr, false, nullptr);
        text.setFont(family.collection.get());
        text.setText(CXString(c.text));
        EXPECT_EQ(describe(text), c.codes);
    }
}

TEST(CTextFormatCodeTest, OnlyTheFiveStyleCodesSwitchFonts) {
    // The whole code has to match, in either case of letters. A space before or after it, or two
    // styles in one code, is refused.
    for (const char* code : {"I", "B", "LS", "US", "U", "i", "b", "ls", "Us", "u"}) EXPECT_TRUE(OpenText::checkCode(CXString(code))) << code;
    for (const char* code : {"", "BI", "S", "L", "COLOR", "E,1", " B", "B "}) EXPECT_FALSE(OpenText::checkCode(CXString(code))) << code;
}

TEST(CTextFormatCodeTest, TabsBecomeEightSpaces) {
    // Each tab adds eight spaces wherever it stands; it doesn't fill up to a column. The tab after
    // "b" adds eight as well.
    EXPECT_EQ(OpenText::convTab(CXString("a\tb\t")).str(), "a        b        ");
    EXPECT_EQ(OpenText::convTab(CXString("none")).str(), "none");
}

TEST(CTextFormatCodeTest, ColourWrapping) {
    struct Case {
        const char* text;
        int colour;
        const char* wrapped;
    };
    // A text that begins with a colour code loses all its closed colour codes, also those further
    // on; one that begins with anything else keeps them. Colour 0 adds no wrapping but still
    // strips, so "<COLOR5>a" becomes "a". A negative colour is written with its sign.
    const Case cases[] = {
        {"Hello", 65535, "<COLOR65535>Hello<COLOR>"},
        {"<COLOR5>a<COLOR>b", 7, "<COLOR7>ab<COLOR>"},
        {"a<COLOR5>b", 7, "<COLOR7>a<COLOR5>b<COLOR>"},
        {"<COLOR5>a", 0, "a"},
        {"a<COLOR5>b", 0, "a<COLOR5>b"},
        {"<COLOR5>a<COLOR no end", 7, "<COLOR7>a<COLOR no end<COLOR>"},  // an unclosed code stays
        {"<COLOR", -2048, "<COLOR-2048><COLOR<COLOR>"},
        {"", 3, "<COLOR3><COLOR>"},
    };
    // One text serves all the cases, since the result depends on the two arguments and not on the
    // text stored in it.
    CText6 text(nullptr, false, nullptr);
    for (const Case& c : cases) EXPECT_EQ(text.getColoruredText(CXString(c.text), c.colour).str(), c.wrapped) << c.text;
}

TEST(CTextFormatCodeTest, ATextInASingleFontKeepsTheCodesItHad) {
    texttest::Family family({"STANDARD", "BOLD"}, texttest::usualFont(), 0);
    CText6 text(nullptr, false, nullptr);
    text.setFont(family.collection.get());
    text.setText(CXString("a<B>b"));
    const std::string before = describe(text);
    // Changing to a single font neither parses the text nor clears the list.
    text.setFont(family.font(0));
    EXPECT_EQ(describe(text), before);
    text.setText(CXString("other"));
    // With a single font set, a new text isn't parsed either. The list goes on describing "a<B>b",
    // the last text read with a collection, so it doesn't always match getText.
    EXPECT_EQ(describe(text), before);
}

} // namespace
