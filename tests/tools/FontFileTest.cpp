// Font files made by the build tools' letter rasteriser: with the font
// maker's spacing the file is the maker's own; with a typeface's spacing
// each letter stands where the previous letter's pen advance puts it.
#include "tools/fontraster/FontFile.h"

#include "graphics/CSimpleFont6.h"
#include "tests/media/LetterAnimation.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using tandrel::fontraster::LetterFrame;
using tandrel::fontraster::Spacing;
using tandrel::fontraster::writeFontFile;
using tandrel::test::CurrentFolderGuard;
using tandrel::test::drawnLetter;
using tandrel::test::TempDir;

namespace {

// A letter whose pen starts at column `origin` of its frame and advances `advance` pixels.
LetterFrame typefaceLetter(unsigned char letter, const std::vector<std::string>& rows, int origin, int advance) {
    LetterFrame f = drawnLetter(letter, rows);
    f.origin = origin;
    f.advance = advance;
    return f;
}

// "T" (ink in columns 1 to 5 of its frame, pen at column 2, advance 5) and "A" (ink in columns 1 to 5, pen
// at column 1): the font maker's measure lets "A" pass under the bar of "T", so it widens their gap.
std::vector<LetterFrame> letters() {
    return {
        typefaceLetter('T', {".......", ".#####.", "...#...", "...#...", "...#...", "......."}, 2, 5),
        typefaceLetter('A', {".......", "...#...", "..#.#..", ".#####.", ".#...#.", "......."}, 1, 6),
        drawnLetter(' ', {".......", ".......", ".......", ".......", ".......", "......."}),
    };
}

class FontFileTest : public ::testing::Test {
protected:
    TempDir dir;
    CurrentFolderGuard here{dir.path()};
};

TEST_F(FontFileTest, TheMakersSpacingKeepsItsKerningAndLeavesNoAnimation) {
    ASSERT_TRUE(writeFontFile(letters(), "maker.fnt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "maker.fnt.letters.ann"));
    CSimpleFont6 font(nullptr, CXString("maker.fnt"));
    ASSERT_EQ(font.LastError(), 0);
    EXPECT_EQ(font.getRealLetterWidth('T'), 5);
    EXPECT_EQ(font.getRealLetterWidth('A'), 5);
    // "A"'s first column (its foot) passes the two columns of the bar right of the stem before it meets the
    // stem: 1 - 2.
    EXPECT_EQ(font.getKerning('T', 'A'), -1);
}

// A letter stands 2 - kerning pixels right of the previous one's last column; with the typeface's spacing
// that gap is the room left of the previous letter's pen advance plus the room between the next letter's pen
// and its first column.
TEST_F(FontFileTest, ATypefacesSpacingPutsEachLetterAtThePensAdvance) {
    ASSERT_TRUE(writeFontFile(letters(), "typeface.fnt", Spacing::TYPEFACE));
    ASSERT_TRUE(writeFontFile(letters(), "maker.fnt"));
    CSimpleFont6 font(nullptr, CXString("typeface.fnt"));
    CSimpleFont6 maker(nullptr, CXString("maker.fnt"));
    ASSERT_EQ(font.LastError(), 0);
    struct Case {
        unsigned char previous, letter;
        int kerning;
    };
    const Case cases[] = {
        {'T', 'A', 1},  // "T" ends one column before its advance; "A"'s ink starts at its pen
        {'A', 'T', 2},  // "A" ends one column before its advance; "T"'s ink starts one column before its pen
        {'A', 'A', 1},
        {'T', 'T', 2},
    };
    for (const Case& c : cases) EXPECT_EQ(font.getKerning(c.previous, c.letter), c.kerning) << c.previous << c.letter;
    // After a blank letter, and for a blank letter, the maker's values stay.
    EXPECT_EQ(font.getKerning(' ', 'A'), maker.getKerning(' ', 'A'));
    EXPECT_EQ(font.getKerning('T', ' '), maker.getKerning('T', ' '));
    // The letters and their cells are the maker's.
    EXPECT_EQ(font.getRealLetterWidth('T'), maker.getRealLetterWidth('T'));
    EXPECT_EQ(font.Width(), maker.Width());
}

TEST_F(FontFileTest, NoLettersMakeNoFile) {
    EXPECT_FALSE(writeFontFile({}, "none.fnt", Spacing::TYPEFACE));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.fnt"));
}

} // namespace
