// The bitmap font: reading font files (whole and damaged), measuring letters,
// drawing them onto a picture through their cells and clipping rectangles,
// colouring, and the kerning measure.
#include "graphics/CSimpleFont6.h"

#include "core/CDamagedFile.h"
#include "script/CMElement.h"
#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/PixelTestSupport.h"
#include "tests/support/DamagedFileOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using fonttest::FontFile;
using fonttest::Glyph;

namespace {

constexpr unsigned char kOgonekA = 0xB9;  // "ą" in CP1250

// Cells of 6 × 4: 'A' is columns 1-4, 'l' column 2, '<' columns 1-3, "ą" columns 0-4, '>' columns 2-3.
FontFile testFont() {
    return fonttest::font(6, 4,
                          {
                              {'A', {".###..", ".#..#.", ".####.", ".#..#."}},
                              {'l', {"..#...", "..#...", "..#...", "..#..."}},
                              {'<', {"...#..", "..#...", ".#....", "..#..."}},
                              {kOgonekA, {"......", ".###..", "#..#..", ".####."}},
                              {'>', {"..#...", "...#..", "...#..", "..#..."}},
                          });
}

// A 16-bit picture of w × h pixels, all 0.
std::unique_ptr<CGraphicsObject> canvas(int w, int h, int bpp = 16) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), bpp);
    std::memset(object->GetDataPtr(), 0, static_cast<size_t>(w * h * 2));
    return object;
}

// The picture's pixels as rows of text: '#' for the value, '.' for 0, '?' for anything else.
std::vector<std::string> rowsOf(CGraphicsObject& picture, uint16_t value = 0xFFFF) {
    const auto pixels = pixeltest::pixelsOf(picture);
    std::vector<std::string> rows;
    for (int y = 0; y < picture.Height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.Width(); ++x) {
            const uint16_t p = pixels[static_cast<size_t>(y * picture.Width() + x)];
            row += p == value ? '#' : p == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

bool blank(CGraphicsObject& picture) {
    for (uint16_t p : pixeltest::pixelsOf(picture)) {
        if (p != 0) return false;
    }
    return true;
}

// A font loaded from the test font's bytes, drawing onto a 16 × 4 canvas.
struct Drawn {
    std::unique_ptr<CSimpleFont6> font;
    std::unique_ptr<CGraphicsObject> picture;
    explicit Drawn(const FontFile& file = testFont(), int w = 16, int h = 4)
        : font(fonttest::load(file)), picture(canvas(w, h)) {
        font->SetDestiny(picture.get());
    }
};

void expectEmpty(CSimpleFont6& font, const std::string& what) {
    EXPECT_EQ(font.getCount(), 0) << what;
    EXPECT_EQ(font.Width(), 0) << what;
    EXPECT_EQ(font.Height(), 0) << what;
    EXPECT_EQ(font.GetDataPtr(), nullptr) << what;
    EXPECT_EQ(font.GetChannelAlpha(), nullptr) << what;
    auto picture = canvas(8, 8);
    font.SetDestiny(picture.get());
    EXPECT_EQ(font.drawLetter(0, 0, 0, 'A'), 2) << what;
    EXPECT_EQ(font.drawLetter(0, 0, 'A', ' '), 2) << what;
    EXPECT_EQ(font.getLetterWidth(0, 'A'), 0) << what;
    EXPECT_TRUE(blank(*picture)) << what;
    font.SetDestiny(nullptr);
}

} // namespace

TEST(CSimpleFont6Test, LoadsTheLettersTheirCellsAndOffsets) {
    auto font = fonttest::load(testFont());
    ASSERT_EQ(font->LastError(), 0);
    EXPECT_EQ(font->getCount(), 5);
    EXPECT_EQ(font->getCellWidth(), 6);
    EXPECT_EQ(font->Width(), 30);
    EXPECT_EQ(font->Height(), 4);
    EXPECT_EQ(font->GetBpp(), 16);
    EXPECT_FALSE(font->isMultifont());
    EXPECT_FALSE(font->GetAutoClip());
    const struct {
        unsigned char letter;
        int width;
    } widths[] = {{'A', 4}, {'l', 1}, {'<', 3}, {kOgonekA, 5}, {'>', 2}, {'@', 3}, {'$', 2}, {'B', 0}, {0, 0}, {'~', 1}, {' ', 1}};
    for (const auto& w : widths) {
        EXPECT_EQ(font->getRealLetterWidth(w.letter), w.width) << w.letter;
        EXPECT_EQ(font->getLetterWidth(0, w.letter), w.width) << w.letter;
    }
    font->flush();
    expectEmpty(*font, "after flush");
}

// Exactly the font's bytes are read: 20 + 10 + 100 + 10 + 10 + 80 × 12 × 2 + 80 × 12 for 10 letters of 8 × 12.
TEST(CSimpleFont6Test, ReadsExactlyTheBytesOfTheFont) {
    std::vector<Glyph> glyphs;
    for (unsigned char c = '0'; c <= '9'; ++c) glyphs.push_back({c, {"..####.."}});
    std::string data = fonttest::bytes(fonttest::font(8, 12, glyphs));
    ASSERT_EQ(data.size(), 3030u);
    data += "whatever follows the font";
    CSimpleFont6 font(nullptr);
    fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    ASSERT_EQ(font.Load(&file), 0);
    EXPECT_EQ(file.Tell(), 3030);
    EXPECT_EQ(font.getCount(), 10);
    EXPECT_EQ(font.getRealLetterWidth('7'), 4);
}

TEST(CSimpleFont6Test, DrawsALetterWithItsFirstColumnAtThePen) {
    Drawn d;
    EXPECT_EQ(d.font->drawLetter(5, 0, 0, 'A'), 4 + 2);
    EXPECT_EQ(rowsOf(*d.picture), (std::vector<std::string>{".....###........", ".....#..#.......",
                                                            ".....####.......", ".....#..#......."}));
    // The clipping rectangle is the caller's again afterwards.
    EXPECT_EQ(d.font->GetClippingRect(), CXRect());
}

TEST(CSimpleFont6Test, PolishLettersAreLettersLikeAnyOther) {
    Drawn d;
    const CXString text("\xB9");
    const auto letter = static_cast<unsigned char>(text.GetAt(0));
    EXPECT_EQ(d.font->getLetterWidth(0, letter), 5);
    EXPECT_EQ(d.font->drawLetter(0, 0, 0, letter), 7);
    EXPECT_EQ(rowsOf(*d.picture),
              (std::vector<std::string>{"................", ".###............", "#..#............", ".####..........."}));
}

// Blanks, tildes and bytes without a letter advance the pen and draw nothing; the at sign and the dollar sign
// draw the angle brackets.
TEST(CSimpleFont6Test, SpecialBytesAdvanceWithoutDrawingOrDrawTheBrackets) {
    const struct {
        unsigned char letter;
        int advance;
    } silent[] = {{' ', 1 + 2}, {'~', 3}, {'B', 2}, {0, 2}, {0xFF, 2}};
    for (const auto& s : silent) {
        Drawn d;
        EXPECT_EQ(d.font->drawLetter(3, 0, 'A', s.letter), s.advance) << s.letter;
        EXPECT_TRUE(blank(*d.picture)) << s.letter;
    }

    for (const auto& [sign, bracket] : {std::pair<unsigned char, unsigned char>{'@', '<'}, {'$', '>'}}) {
        Drawn bySign, byBracket;
        EXPECT_EQ(bySign.font->drawLetter(2, 0, 0, sign), byBracket.font->drawLetter(2, 0, 0, bracket));
        EXPECT_FALSE(blank(*bySign.picture));
        EXPECT_EQ(rowsOf(*bySign.picture), rowsOf(*byBracket.picture)) << sign;
    }

    // Without "l" a blank is 2 wide; without "<" the at sign draws nothing.
    Drawn bare(fonttest::font(4, 2, {{'A', {"##..", "#..."}}}));
    EXPECT_EQ(bare.font->getLetterWidth(0, ' '), 0);
    EXPECT_EQ(bare.font->drawLetter(0, 0, 0, ' '), 2);
    EXPECT_EQ(bare.font->drawLetter(0, 0, 0, '@'), 2);
    EXPECT_TRUE(blank(*bare.picture));
}

// The byte 0 has no letter even when the table lists one (an unnamed letter).
TEST(CSimpleFont6Test, TheZeroByteHasNoLetter) {
    Drawn d(fonttest::font(3, 1, {{0, {"###"}}, {'A', {"#.."}}}));
    EXPECT_EQ(d.font->getCount(), 2);
    EXPECT_EQ(d.font->getRealLetterWidth(0), 0);
    EXPECT_EQ(d.font->drawLetter(0, 0, 0, 0), 2);
    EXPECT_TRUE(blank(*d.picture));
}

TEST(CSimpleFont6Test, KerningMovesTheLetterAndTheAdvance) {
    FontFile file = testFont();
    file.setKerning('A', 'l', 1);
    file.setKerning('l', 'A', -2);
    Drawn d(file);
    EXPECT_EQ(d.font->getKerning('A', 'l'), 1);
    EXPECT_EQ(d.font->getKerning('l', 'A'), -2);
    EXPECT_EQ(d.font->getKerning('A', 'B'), 0);
    EXPECT_EQ(d.font->getKerning('B', 'A'), 0);
    EXPECT_EQ(d.font->getLetterWidth('A', 'l'), 1 - 1);
    EXPECT_EQ(d.font->getLetterWidth('l', 'A'), 4 + 2);
    EXPECT_EQ(d.font->getLetterWidth('B', 'A'), 4);
    EXPECT_EQ(d.font->getRealLetterWidth('l'), 1);

    // "l" after "A" starts one column to the left of the pen; its cell still clips it.
    EXPECT_EQ(d.font->drawLetter(5, 0, 'A', 'l'), 1 - 1 + 2);
    EXPECT_EQ(rowsOf(*d.picture)[0], "....#...........");
    Drawn after(file);
    EXPECT_EQ(after.font->drawLetter(5, 0, 'l', 'A'), 4 + 2 + 2);
    EXPECT_EQ(rowsOf(*after.picture)[0], ".......###......");
}

// A letter cut by the rectangle set for it shows only what lies inside, and still advances by its whole width.
TEST(CSimpleFont6Test, ALetterCutByItsClippingRectangleShowsOnlyInside) {
    const struct {
        const char* what;
        CXRect rectangle;
        const char* top;  // the first row drawn
        std::vector<int> drawnRows;
    } cases[] = {
        {"columns 1 and 2", CXRect(1, 0, 3, 4), "...##...", {0, 1, 2, 3}},
        {"the right edge is exclusive", CXRect(0, 0, 2, 4), "..##....", {0, 1, 2, 3}},
        {"rows 1 to 2", CXRect(0, 1, 10, 3), "........", {1, 2}},
        {"past the letter on the left", CXRect(-5, 0, 1, 4), "..#.....", {0, 1, 2, 3}},
        {"nothing of the letter", CXRect(6, 0, 9, 4), "........", {}},
        {"rows below the picture", CXRect(0, 4, 4, 9), "........", {}},
        {"a backwards rectangle", CXRect(3, 0, 1, 4), "........", {}},
        {"huge", CXRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), "..###...", {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        Drawn d(testFont(), 8, 4);
        d.font->SetClippingRect('A', c.rectangle);
        EXPECT_EQ(d.font->drawLetter(2, 0, 0, 'A'), 6) << c.what;
        const auto rows = rowsOf(*d.picture);
        EXPECT_EQ(rows[0], c.top) << c.what;
        for (int y = 0; y < 4; ++y) {
            const bool drawn = std::find(c.drawnRows.begin(), c.drawnRows.end(), y) != c.drawnRows.end();
            if (!drawn) {
                EXPECT_EQ(rows[static_cast<size_t>(y)], "........") << c.what << " row " << y;
            }
        }
        // The rectangle stays set (shifted into the picture) for the next drawing.
        if (c.rectangle.Width() != 0 && c.rectangle.Height() != 0 && c.rectangle.left > INT_MIN) {
            EXPECT_EQ(d.font->GetClippingRect().left, c.rectangle.left + 1) << c.what;
        }
    }

    // A rectangle of zero width or height clears the cut.
    Drawn d;
    d.font->SetClippingRect('A', CXRect(1, 0, 2, 4));
    d.font->SetClippingRect('A', CXRect(5, 5, 5, 9));
    EXPECT_EQ(d.font->GetClippingRect(), CXRect(5, 5, 5, 9));
    d.font->drawLetter(0, 0, 0, 'A');
    EXPECT_EQ(rowsOf(*d.picture)[0], "###.............");
    // The rectangle of a letter the font lacks is not shifted.
    d.font->SetClippingRect('B', CXRect(1, 0, 2, 4));
    EXPECT_EQ(d.font->GetClippingRect(), CXRect(1, 0, 2, 4));
}

// "l" is the second cell: its rectangle is shifted by its source column 6 + 2.
TEST(CSimpleFont6Test, TheClippingRectangleIsShiftedToTheLettersCell) {
    Drawn d;
    d.font->SetClippingRect('l', CXRect(0, 0, 1, 2));
    EXPECT_EQ(d.font->GetClippingRect(), CXRect(8, 0, 9, 2));
    d.font->drawLetter(3, 1, 0, 'l');
    EXPECT_EQ(rowsOf(*d.picture), (std::vector<std::string>{"................", "...#............",
                                                            "...#............", "................"}));
}

TEST(CSimpleFont6Test, SetColorFillsThePictureAndOnlyTheAlphaShapesTheLetters) {
    Drawn d;
    d.font->setColor(31);
    EXPECT_EQ(d.font->getColor(), 31);
    for (uint16_t p : pixeltest::pixelsOf(*d.font)) ASSERT_EQ(p, 31);
    d.font->drawLetter(0, 0, 0, 'A');
    EXPECT_EQ(rowsOf(*d.picture, 31)[2], "####............");
    // Only the low 16 bits are a pixel.
    d.font->setColor(0x12345);
    EXPECT_EQ(d.font->getColor(), 0x12345);
    EXPECT_EQ(pixeltest::pixelsOf(*d.font)[7], 0x2345);
    // An empty font remembers the colour.
    CSimpleFont6 empty(nullptr);
    EXPECT_EQ(empty.getDefColor(), 65535);
    empty.setColor(7);
    EXPECT_EQ(empty.getColor(), 7);
}

TEST(CSimpleFont6Test, DrawsOntoFifteenBitPicturesWithOpacity) {
    Drawn d;
    auto fifteen = canvas(16, 4, 15);
    d.font->SetDestiny(fifteen.get());
    d.font->setColor(0xFFFF);
    d.font->drawLetter(0, 0, 0, 'A');
    EXPECT_EQ(rowsOf(*fifteen, 0x7FFF)[0], "###.............");

    Drawn faint;
    faint.font->SetOpacity(128);
    faint.font->drawLetter(0, 0, 0, 'A');
    const uint16_t p = pixeltest::pixelsOf(*faint.picture)[1];
    EXPECT_NE(p, 0);
    EXPECT_NE(p, 0xFFFF);
}

// Letters drawn at the edges of the picture, or far outside it, draw only what falls inside.
TEST(CSimpleFont6Test, LettersAnywhereDrawOnlyInsideThePicture) {
    const CXPoint places[] = {{-3, 0}, {14, 2}, {-100, -100}, {INT_MAX, 0}, {INT_MIN, INT_MIN}, {0, INT_MAX}};
    for (CXPoint p : places) {
        FontFile file = testFont();
        file.setKerning('l', 'A', 100);
        Drawn d(file);
        d.font->drawLetter(p.x, p.y, 'l', 'A');  // AddressSanitizer watches the buffers
        d.font->drawLetter(p.x, p.y, 0, 'A');
    }
    Drawn edge;
    edge.font->drawLetter(-2, 0, 0, 'A');
    EXPECT_EQ(rowsOf(*edge.picture)[0], "#...............");
}

TEST(CSimpleFont6Test, NoDestinyDrawsNothingButStillAdvances) {
    auto font = fonttest::load(testFont());
    EXPECT_EQ(font->drawLetter(0, 0, 0, 'A'), 6);
}

// Offsets are kept inside the cell: a negative one counts as 0, and a letter never gets a negative width.
TEST(CSimpleFont6Test, OffsetsAreClampedIntoTheCell) {
    const struct {
        const char* what;
        int8_t left, right;
        int width;
        const char* drawn;
    } cases[] = {
        {"negative left", -3, 0, 6, ".###.."},
        {"negative right", 0, -100, 6, ".###.."},
        {"left past the cell", 100, 0, 0, "......"},
        {"both past the cell", 4, 4, 0, "......"},
        {"right past the rest", 2, 10, 0, "......"},
        {"in the cell", 1, 1, 4, "###..."},
    };
    for (const auto& c : cases) {
        FontFile file = fonttest::font(6, 1, {{'A', {".###.."}}});
        file.left = {c.left};
        file.right = {c.right};
        Drawn d(file, 6, 1);
        ASSERT_EQ(d.font->LastError(), 0) << c.what;
        EXPECT_EQ(d.font->getRealLetterWidth('A'), c.width) << c.what;
        EXPECT_EQ(d.font->drawLetter(0, 0, 0, 'A'), c.width + 2) << c.what;
        EXPECT_EQ(rowsOf(*d.picture)[0], c.drawn) << c.what;
    }
}

// A font file whose sizes do not hold together loads as an empty font, whatever was loaded before.
TEST(CSimpleFont6Test, DamagedFilesLeaveAnEmptyFont) {
    const std::string good = fonttest::bytes(testFont());  // 5 letters, 30 × 4
    const size_t tables = 20 + 5 + 25 + 5 + 5;
    const auto patched = [&](size_t at, int64_t value) {
        std::string s = good;
        fonttest::patch32(s, at, value);
        return s;
    };
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"no bytes", ""},
        {"half a header", good.substr(0, 10)},
        {"letter count 0", patched(16, 0)},
        {"letter count negative", patched(16, -1)},
        {"letter count 257", patched(16, 257)},
        {"letter count past the file", patched(16, 200)},
        {"cell width 0", patched(4, 4)},
        {"width 0", patched(4, 0)},
        {"width negative", patched(4, -30)},
        {"width past the file", patched(4, 0x7FFFFFFF)},
        {"height 0", patched(8, 0)},
        {"height negative", patched(8, -4)},
        {"height over the cap", patched(8, CSimpleFont6::MAX_HEIGHT + 1)},
        {"pixels past 32 bits", [&] {
             std::string s = patched(4, 0x40000000);
             fonttest::patch32(s, 8, CSimpleFont6::MAX_HEIGHT);
             return s;
         }()},
        {"15 bits per pixel", patched(12, 15)},
        {"32 bits per pixel", patched(12, 32)},
        {"cut in the letters", good.substr(0, 22)},
        {"cut in the kerning", good.substr(0, 40)},
        {"cut in the offsets", good.substr(0, tables - 1)},
        {"cut in the pixels", good.substr(0, tables + 100)},
        {"one alpha byte short", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) {
        auto font = fonttest::load(testFont());
        ASSERT_EQ(font->getCount(), 5);
        fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size());
        EXPECT_EQ(font->Load(&file), CSimpleFont6::BAD_FILE) << c.what;
        EXPECT_EQ(font->LastError(), CSimpleFont6::BAD_FILE) << c.what;
        expectEmpty(*font, c.what);
    }
    // The tag is not looked at.
    std::string untagged = good;
    untagged[0] = 'X';
    EXPECT_EQ(fonttest::load(untagged)->getCount(), 5);
}

TEST(CSimpleFont6Test, LoadsByNameThroughTheFileSearch) {
    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here(dir.path());
    dir.write("small.fnt", fonttest::bytes(testFont()));
    CSimpleFont6 font(nullptr, CXString("small.fnt"));
    EXPECT_EQ(font.LastError(), 0);
    EXPECT_EQ(font.getCount(), 5);
    EXPECT_EQ(font.getFileName(), CXString("small.fnt"));

    // A name that does not open leaves the font empty.
    EXPECT_EQ(font.Load(CXString("none.fnt")), CFile::OPEN_FAILED);
    expectEmpty(font, "missing");

    // A damaged file is told once on the debugger output.
    dir.write("bad.fnt", fonttest::bytes(testFont()).substr(0, 50));
    CDamagedFile::reset();
    testing::internal::CaptureStderr();
    CSimpleFont6 bad(nullptr, CXString("bad.fnt"));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bad.LastError(), CSimpleFont6::BAD_FILE);
    expectEmpty(bad, "damaged");
    tandrel::test::expectOneDamagedFileReport(told, "font", "bad.fnt");
    CDamagedFile::reset();
}

TEST(CSimpleFont6Test, ADefinitionNamesTheFileFamilyStyleAndSize) {
    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here(dir.path());
    dir.write("serif.fnt", fonttest::bytes(testFont()));
    CMElement definition(CXString("SERIF"));
    definition.addProperty(CXString("FILENAME"), CXString("serif.fnt"));
    definition.addProperty(CXString("FAMILY"), CXString("Serif"));
    definition.addProperty(CXString("STYLE"), CXString("BOLD"));
    definition.addProperty(CXString("SIZE"), CXString("12"));
    CSimpleFont6 font(nullptr, &definition);
    EXPECT_EQ(font.getCount(), 5);
    EXPECT_EQ(font.getFamily(), CXString("Serif"));
    EXPECT_EQ(font.getStyle(), CXString("BOLD"));
    EXPECT_EQ(font.getSize(), 12);

    CMElement nameless(CXString("EMPTY"));
    nameless.addProperty(CXString("SIZE"), CXString("9"));
    CSimpleFont6 empty(nullptr, &nameless);
    EXPECT_EQ(empty.getCount(), 0);
    EXPECT_EQ(empty.getSize(), 9);
    EXPECT_EQ(empty.getDefColor(), 65535);
    EXPECT_EQ(empty.getColor(), 0);
}

TEST(CSimpleFont6Test, BlankColumnsOfAPicture) {
    const struct {
        const char* what;
        std::vector<std::string> rows;
        int left, right;
    } cases[] = {
        {"ink in the middle", {"..#...", "...#.."}, 2, 2},
        {"ink at both edges", {"#....#"}, 0, 0},
        {"no ink", {"......", "......"}, 6, 6},
        {"half ink counts", {"....+."}, 4, 1},
    };
    for (const auto& c : cases) {
        const int w = static_cast<int>(c.rows[0].size());
        const int h = static_cast<int>(c.rows.size());
        std::unique_ptr<CGraphicsObject> picture(
            pixeltest::makeObject(w, h, 16, std::vector<uint16_t>(static_cast<size_t>(w * h)), fonttest::mask(c.rows, w, h)));
        EXPECT_EQ(CSimpleFont6::getLeftOffset(picture.get()), c.left) << c.what;
        EXPECT_EQ(CSimpleFont6::getRightOffset(picture.get()), c.right) << c.what;
    }
    // A picture without an alpha plane is ink everywhere; no picture has no columns.
    std::unique_ptr<CGraphicsObject> opaque(pixeltest::makeObject(3, 1, 16, {1, 2, 3}));
    EXPECT_EQ(CSimpleFont6::getLeftOffset(opaque.get()), 0);
    EXPECT_EQ(CSimpleFont6::getLeftOffset(nullptr), 0);
}

// How far letter b could slide into letter a: kerning 1 − measure, so letters whose facing columns touch in a
// row stand 1 apart (kerning 1), letters that touch corner to corner are kept a column further (kerning 0).
TEST(CSimpleFont6Test, TheKerningMeasure) {
    const struct {
        const char* what;
        std::vector<std::string> a, b;
        int measure;
    } cases[] = {
        {"touching in a row", {"..#", "..#", "..."}, {"#..", "...", "..."}, 0},
        {"touching corner to corner", {"..#", "...", "..."}, {"...", "#..", "..."}, 1},
        {"the other corner", {"...", "..#", "..."}, {"#..", "...", "..."}, 1},
        {"one column free", {"##.", "...", "#.."}, {"...", "...", "#.."}, 1},
        {"nothing in the way", {"#..", "...", "..."}, {"...", "...", "#.."}, 1},
        {"a without ink", {"...", "...", "..."}, {"#..", "...", "..."}, 0},
        {"b without ink", {"#.#", "...", "..."}, {"...", "...", "..."}, 3},
        {"b inked late", {"#..", "...", "..."}, {"..#", "...", "..."}, 0},
        {"faint ink does not touch", {"..-", "..#"}, {"-..", "..."}, 1},
    };
    CSimpleFont6 font(nullptr);
    for (const auto& c : cases) {
        const int w = static_cast<int>(c.a[0].size());
        const int h = static_cast<int>(c.a.size());
        const std::vector<uint16_t> pixels(static_cast<size_t>(w * h));
        std::unique_ptr<CGraphicsObject> a(pixeltest::makeObject(w, h, 16, pixels, fonttest::mask(c.a, w, h)));
        std::unique_ptr<CGraphicsObject> b(pixeltest::makeObject(w, h, 16, pixels, fonttest::mask(c.b, w, h)));
        EXPECT_EQ(font.getKerning(0, a.get(), 1, b.get()), c.measure) << c.what;
    }

    // Pictures of other sizes, or none, are read only where they have pixels.
    std::unique_ptr<CGraphicsObject> wide(pixeltest::makeObject(8, 6, 16, std::vector<uint16_t>(48), std::vector<uint8_t>(48, 255)));
    std::unique_ptr<CGraphicsObject> small(pixeltest::makeObject(1, 1, 16, {0}, {255}));
    EXPECT_EQ(font.getKerning(0, wide.get(), 1, small.get()), 0);
    EXPECT_EQ(font.getKerning(0, small.get(), 1, wide.get()), 0);
    EXPECT_EQ(font.getKerning(0, wide.get(), 1, nullptr), 8);
    EXPECT_EQ(font.getKerning(0, nullptr, 1, wide.get()), 0);
}

// A loaded font measures with its own offset tables.
TEST(CSimpleFont6Test, TheKerningMeasureUsesTheFontsOffsets) {
    auto font = fonttest::load(fonttest::font(3, 2, {{'a', {"#..", "..."}}, {'b', {"...", "..#"}}}));
    std::unique_ptr<CGraphicsObject> a(
        pixeltest::makeObject(3, 2, 16, std::vector<uint16_t>(6), fonttest::mask({"#..", "..#"}, 3, 2)));
    std::unique_ptr<CGraphicsObject> b(
        pixeltest::makeObject(3, 2, 16, std::vector<uint16_t>(6), fonttest::mask({"...", "#.."}, 3, 2)));
    // By the font's tables letter a ends in column 0 and letter b starts in column 2: nothing touches there.
    EXPECT_EQ(font->getKerning(0, a.get(), 1, b.get()), 1);
    // By the pictures a ends in column 2 and b starts in column 0, where they touch.
    EXPECT_EQ(CSimpleFont6(nullptr).getKerning(0, a.get(), 1, b.get()), 0);
}

// Not a check: with TANDREL_WRITE_FONT_SEEDS naming a folder, writes the font-file fuzz target's seeds there.
TEST(CSimpleFont6Test, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("TANDREL_WRITE_FONT_SEEDS");
    if (folder == nullptr) GTEST_SKIP() << "TANDREL_WRITE_FONT_SEEDS not set";
    auto write = [&](const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("small.fnt", fonttest::bytes(testFont()));
    FontFile kerned = testFont();
    kerned.setKerning('A', 'l', 1);
    kerned.setKerning('l', 'A', -3);
    kerned.setKerning(kOgonekA, '<', 127);
    write("kerned.fnt", fonttest::bytes(kerned));
    FontFile offsets = fonttest::font(6, 1, {{'A', {".###.."}}, {'B', {"#....#"}}});
    offsets.left = {-3, 100};
    offsets.right = {7, -1};
    write("offsets.fnt", fonttest::bytes(offsets));
    std::vector<Glyph> digits;
    for (unsigned char c = '0'; c <= '9'; ++c) digits.push_back({c, {"..####..", ".#....#.", ".#....#.", "..####.."}});
    write("digits.fnt", fonttest::bytes(fonttest::font(8, 12, digits)));
    write("one.fnt", fonttest::bytes(fonttest::font(1, 1, {{'i', {"#"}}})));
}
