// Font files made from letter animations: letters from the frame names,
// cells, blank borders, offsets, kerning by the letters' shapes, and what is
// refused.
#include "media/CSimpleFontMaker.h"

#include "graphics/CSimpleFont6.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/media/LetterAnimation.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using tandrel::test::CurrentFolderGuard;
using tandrel::test::drawnLetter;
using tandrel::test::LetterFrame;
using tandrel::test::TempDir;

namespace {

class CSimpleFontMakerTest : public ::testing::Test {
protected:
    TempDir dir;
    CurrentFolderGuard here{dir.path()};

    // Writes the letters as "letters.ann" and makes "letters.fnt" of it; the font file's bytes ("" when none).
    std::string make(const std::vector<LetterFrame>& letters, _compression kind = COMPRESSION_NONE) {
        auto animo = tandrel::test::letterAnimation(letters);
        dir.write("letters.ann", tandrel::test::annBytes(*animo, kind));
        if (!CSimpleFontMaker::create(nullptr, CXString("letters.ann"), CXString("letters.fnt"))) return "";
        return dir.read("letters.fnt");
    }
};

// Field i of the header (0 tag, 1 width, 2 height, 3 bits per pixel, 4 count).
int32_t field(const std::string& file, int i) {
    int32_t v = 0;
    for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(file[static_cast<size_t>(4 * i + b)]);
    return v;
}

// The signed table byte: kerning[p][c], left offset i or right offset i of a font of n letters.
int kerningByte(const std::string& file, int n, int p, int c) { return static_cast<int8_t>(file[static_cast<size_t>(20 + n + p * n + c)]); }
int leftByte(const std::string& file, int n, int i) { return static_cast<int8_t>(file[static_cast<size_t>(20 + n + n * n + i)]); }
int rightByte(const std::string& file, int n, int i) { return static_cast<int8_t>(file[static_cast<size_t>(20 + 2 * n + n * n + i)]); }

} // namespace

TEST_F(CSimpleFontMakerTest, MakesAFontThatLoadsAndDraws) {
    const std::string file = make({
        drawnLetter('A', {"#######", "#.###.#", "#.#.#.#", "#.###.#", "#######"}, 0x1234),
        drawnLetter(0xB9, {".......", ".#.....", ".##....", ".......", "......."}, 0x4321),
        drawnLetter(0, {".......", "..#....", ".......", ".......", "......."}),
    });
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.substr(0, 4), std::string("FNT\0", 4));
    EXPECT_EQ(field(file, 1), 3 * 7);
    EXPECT_EQ(field(file, 2), 5);
    EXPECT_EQ(field(file, 3), 16);
    EXPECT_EQ(field(file, 4), 3);
    EXPECT_EQ(file.size(), 20u + 3 + 9 + 3 + 3 + 21 * 5 * 3);
    // The letters: the first byte of each frame's name; the unnamed frame is letter 0.
    EXPECT_EQ(file.substr(20, 3), std::string("A\xB9\0", 3));

    auto font = fonttest::load(file);
    ASSERT_EQ(font->LastError(), 0);
    // The frames' outer border is blank: "A" is its inner ring only, columns 2 to 4 of its cell.
    EXPECT_EQ(leftByte(file, 3, 0), 2);
    EXPECT_EQ(rightByte(file, 3, 0), 2);
    EXPECT_EQ(font->getRealLetterWidth('A'), 3);
    EXPECT_EQ(font->getRealLetterWidth(0xB9), 2);
    EXPECT_EQ(font->getRealLetterWidth(0), 0);

    CGraphicsObject picture(nullptr, CXSize(8, 5), 16);
    std::memset(picture.GetDataPtr(), 0, 8 * 5 * 2);
    font->SetDestiny(&picture);
    EXPECT_EQ(font->drawLetter(1, 0, 0, 'A'), 3 + 2);
    const auto* p = reinterpret_cast<const uint16_t*>(picture.GetDataPtr());
    const std::vector<std::string> want = {"........", ".###....", ".#.#....", ".###....", "........"};
    for (int y = 0; y < 5; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) row += p[y * 8 + x] == 0x1234 ? '#' : p[y * 8 + x] == 0 ? '.' : '?';
        EXPECT_EQ(row, want[static_cast<size_t>(y)]) << y;
    }
}

// Letters whose facing columns have ink in the same row stand 1 apart (kerning 1); touching only corner to
// corner they keep a column more (kerning 0); every column the second letter could pass adds one more.
TEST_F(CSimpleFontMakerTest, KerningByTheLettersShapes) {
    const std::string file = make({
        drawnLetter('a', {".....", "...#.", "...#.", ".....", "....."}),
        drawnLetter('b', {".....", ".#...", ".....", ".....", "....."}),
        drawnLetter('c', {".....", ".....", ".....", ".#...", "....."}),
        drawnLetter('d', {".....", ".....", ".....", ".....", "....."}),
        drawnLetter('e', {".....", ".###.", ".....", ".....", "....."}),
    });
    ASSERT_FALSE(file.empty());
    auto font = fonttest::load(file);
    EXPECT_EQ(font->getKerning('a', 'b'), 1);   // same row
    EXPECT_EQ(font->getKerning('a', 'c'), 0);   // row 2 of "a" and row 3 of "c": corner to corner
    EXPECT_EQ(font->getKerning('b', 'c'), 0);   // "c" is two rows below "b": it could pass b's one column
    EXPECT_EQ(font->getKerning('d', 'a'), 1);   // a letter without ink slides nothing
    EXPECT_EQ(font->getKerning('e', 'c'), 1 - 3);
    EXPECT_EQ(font->getLetterWidth('a', 'b'), 1 - 1);
}

// Offsets and kerning that do not fit a signed byte are held at its ends.
TEST_F(CSimpleFontMakerTest, OffsetsAndKerningAreHeldWithinSignedBytes) {
    const int w = 200;
    std::vector<std::string> line(5, std::string(w, '.'));
    line[1] = "." + std::string(w - 2, '#') + ".";
    std::vector<std::string> far(5, std::string(w, '.'));
    far[3][w - 2] = '#';
    const std::string file = make({drawnLetter('a', line), drawnLetter('b', far)});
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(leftByte(file, 2, 1), 127);       // 198 blank columns
    EXPECT_EQ(rightByte(file, 2, 1), 1);
    EXPECT_EQ(kerningByte(file, 2, 0, 1), -128);  // "b" could pass all 198 columns of "a"
    EXPECT_EQ(kerningByte(file, 2, 0, 0), 1);
    auto font = fonttest::load(file);
    EXPECT_EQ(font->LastError(), 0);
    EXPECT_EQ(font->getRealLetterWidth('b'), w - 127 - 1);
}

TEST_F(CSimpleFontMakerTest, RunLengthFramesMakeTheSameFont) {
    const std::vector<LetterFrame> letters = {
        drawnLetter('x', {"......", ".#..#.", "..##..", ".#..#.", "......"}, 0x0F0F),
        drawnLetter('y', {"......", ".#..#.", "..#+..", "..#...", "......"}, 0xF0F0),
    };
    const std::string plain = make(letters);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(make(letters, COMPRESSION_RLE), plain);
}

TEST_F(CSimpleFontMakerTest, RefusesWhatItCannotMake) {
    // No animation, an animation without frames, too many letters, letters too tall, a place that cannot be
    // written: no font file.
    EXPECT_FALSE(CSimpleFontMaker::create(nullptr, CXString("none.ann"), CXString("none.fnt")));
    EXPECT_EQ(make({}), "");
    std::vector<LetterFrame> many;
    for (int i = 0; i < CSimpleFont6::MAX_LETTERS + 1; ++i) many.push_back(tandrel::test::solidLetter(static_cast<unsigned char>(i), 3, 3));
    EXPECT_EQ(make(many), "");
    EXPECT_EQ(make({tandrel::test::solidLetter('T', 3, CSimpleFont6::MAX_HEIGHT + 1)}), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "letters.fnt"));

    auto animo = tandrel::test::letterAnimation({tandrel::test::solidLetter('k', 3, 3)});
    dir.write("k.ann", tandrel::test::annBytes(*animo));
    dir.write("taken", "a file where a folder should be");
    EXPECT_FALSE(CSimpleFontMaker::create(nullptr, CXString("k.ann"), CXString("taken\\k.fnt")));
    EXPECT_TRUE(CSimpleFontMaker::create(nullptr, CXString("k.ann"), CXString("k.fnt")));
    EXPECT_EQ(fonttest::load(dir.read("k.fnt"))->getCount(), 1);
}
