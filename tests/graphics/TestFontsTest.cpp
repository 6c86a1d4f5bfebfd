// The committed test fonts (fixtures/fonts, written by make-testfonts): they
// load, hold ASCII and the Polish letters, and measure alike in every style.
#include "graphics/CSimpleFont6.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads the committed font files by name and checks their letter counts, heights and widths, then
// draws a blank letter and an inked one into a cleared picture. The style names complete the file
// names, and both tests load through one helper that works from the fonts folder.
const char* const kStyles[] = {"standard", "bold", "italic", "underline", "lstrike", "ustrike"};
const unsigned char kPolish[] = {0xA5, 0xB9, 0xC6, 0xE6, 0xCA, 0xEA, 0xA3, 0xB3, 0xD1,
                                 0xF1, 0xD3, 0xF3, 0x8C, 0x9C, 0x8F, 0x9F, 0xAF, 0xBF};

// The font is built before the guard goes out of scope, so the bare file name is looked up in the
// fonts folder.
std::unique_ptr<CSimpleFont6> fixture(const std::string& name) {
    tandrel::test::CurrentFolderGuard here(std::string(TANDREL_GRAPHICS_FIXTURES) + "/fonts");
    return std::make_unique<CSimpleFont6>(nullptr, CXString(name.c_str()));
}

} // namespace

TEST(TestFontsTest, EveryStyleHoldsAsciiAndThePolishLetters) {
    int height = 0;
    for (const char* style : kStyles) {
        auto font = fixture(std::string("dejavu_12_") + style + ".fnt");
        ASSERT_EQ(font->LastError(), 0) << style;
        // ASCII 32 to 126 gives 95 letters, and kPolish adds 18.
        EXPECT_EQ(font->getCount(), 95 + 18) << style;
        // Zero means no style has been measured yet; the first one sets the height the others must
        // match.
        if (height == 0) height = font->Height();
        EXPECT_EQ(font->Height(), height) << style;
        for (int c = 33; c <= 126; ++c) {
            if (c == '@' || c == '$') continue;  // these two draw "<" and ">"
            EXPECT_GT(font->getRealLetterWidth(static_cast<unsigned char>(c)), 0) << style << " " << static_cast<char>(c);
        }
        for (unsigned char c : kPolish) EXPECT_GT(font->getRealLetterWidth(c), 0) << style << " " << int{c};
        // The loop above starts at 33, so the space is checked here, against the width of "l".
        EXPECT_EQ(font->getRealLetterWidth(' '), font->getRealLetterWidth('l')) << style;
    }
    EXPECT_GE(height, 12);
    EXPECT_LE(height, 20);
    // Bold letters are wider than standard ones.
    EXPECT_GT(fixture("dejavu_12_bold.fnt")->getRealLetterWidth('m'), fixture("dejavu_12_standard.fnt")->getRealLetterWidth('m'));
}

TEST(TestFontsTest, TheBlankLetterMeasuresNothingAndDrawsNothing) {
    auto font = fixture("blank_12.fnt");
    ASSERT_EQ(font->LastError(), 0);
    EXPECT_EQ(font->getCount(), 4);
    EXPECT_EQ(font->getRealLetterWidth('X'), 0);
    EXPECT_GT(font->getRealLetterWidth('A'), 0);
    CGraphicsObject picture(nullptr, CXSize(40, font->Height()), 16);
    std::memset(picture.GetDataPtr(), 0, static_cast<size_t>(40 * font->Height() * 2));
    font->SetDestiny(&picture);
    EXPECT_EQ(font->drawLetter(5, 0, 'A', 'X'), 0 - font->getKerning('A', 'X') + 2);
    const auto* p = reinterpret_cast<const uint16_t*>(picture.GetDataPtr());
    for (int i = 0; i < 40 * font->Height(); ++i) ASSERT_EQ(p[i], 0) << i;
    // Drawing an inked letter at the same place shows that the picture does receive ink, so the
    // zeros found above come from the blank letter.
    font->drawLetter(5, 0, 0, 'A');
    int inked = 0;
    for (int i = 0; i < 40 * font->Height(); ++i) inked += p[i] != 0;
    EXPECT_GT(inked, 10);
}
