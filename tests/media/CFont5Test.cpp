// The older bitmap font: letters from the frames of an animation, measured
// and drawn.
#include "media/CFont5.h"

#include "script/CMElement.h"
#include "tests/graphics/PixelTestSupport.h"
#include "tests/media/LetterAnimation.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

namespace {

class CFont5Test : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so it is made once the folder exists and destroyed before dir is. The
    // tests can therefore use bare file names.
    CurrentFolderGuard here{dir.path()};

    // "A" 10 × 8 and "B" 12 × 6, wholly inked, in a file of that name.
    void writeFont(const std::string& name, _compression kind = COMPRESSION_NONE) {
        // The third letter has a code above 127, which would turn negative in a signed char and
        // then miss its frame. The heights 8, 6 and 7 make "A" the tallest.
        auto animo = tandrel::test::letterAnimation(
            {tandrel::test::solidLetter('A', 10, 8), tandrel::test::solidLetter('B', 12, 6, 0x1234),
             tandrel::test::solidLetter(0xB9, 5, 7)});
        dir.write(name, tandrel::test::annBytes(*animo, kind));
    }
};

std::unique_ptr<CGraphicsObject> canvas(int w, int h) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), 16);
    // Two bytes per pixel at 16 bits. The picture starts at 0 so that any other value found later
    // was drawn by the font.
    std::memset(object->GetDataPtr(), 0, static_cast<size_t>(w * h * 2));
    return object;
}

} // namespace

TEST_F(CFont5Test, MeasuresLettersAndTexts) {
    writeFont("font.ann");
    CFont5 font(nullptr, CXString("font.ann"));
    EXPECT_EQ(font.getLetters(), CXString("AB\xB9"));
    EXPECT_EQ(font.getLetterWidth('A'), 10);
    EXPECT_EQ(font.getLetterHeight('A'), 8);
    EXPECT_EQ(font.getLetterWidth('B'), 12);
    EXPECT_EQ(font.getLetterHeight('B'), 6);
    EXPECT_EQ(font.getLetterWidth(0xB9), 5);
    // The height of the alphabet is that of its tallest letter: 8 out of 8, 6 and 7.
    EXPECT_EQ(font.getAlphabetHeight(), 8);
    // A blank is as wide as "A" and takes no spacing: 10 + 2, 10, 12 + 2.
    EXPECT_EQ(font.getLengthInPixels(CXString("A B"), 2), 36);
    // A letter the font lacks measures 0 but still takes the spacing.
    EXPECT_EQ(font.getLetterWidth('Z'), 0);
    EXPECT_EQ(font.getLetterHeight('Z'), 0);
    EXPECT_EQ(font.getLetterWidth(0), 0);
    EXPECT_EQ(font.getLengthInPixels(CXString("ZZ"), 3), 6);
    // 10 + INT_MAX would overflow an int, so the sum has to stop at INT_MAX.
    EXPECT_EQ(font.getLengthInPixels(CXString("A"), INT_MAX), INT_MAX);
}

// The four corners of every letter frame are transparent after loading, also in run-length frames.
TEST_F(CFont5Test, DrawsLettersWithTransparentCorners) {
    for (_compression kind : {COMPRESSION_NONE, COMPRESSION_RLE}) {
        writeFont("font.ann", kind);
        CFont5 font(nullptr, CXString("font.ann"));
        auto picture = canvas(20, 12);
        font.setDestiny(picture.get());
        // The result is the width drawn, 10. At (3, 2) the 10 × 8 letter covers x from 3 to 12 and
        // y from 2 to 9, which gives the four corners below.
        EXPECT_EQ(font.drawLetter(3, 2, 'A'), 10) << kind;
        const auto pixels = pixeltest::pixelsOf(*picture);
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 20 + x)]; };
        for (const CXPoint corner : {CXPoint(3, 2), CXPoint(12, 2), CXPoint(3, 9), CXPoint(12, 9)}) {
            EXPECT_EQ(at(corner.x, corner.y), 0) << kind << " corner " << corner.x << "," << corner.y;
        }
        // These three points lie next to corners, so only the corner pixels themselves may be
        // transparent.
        EXPECT_EQ(at(4, 2), 0xFFFF) << kind;
        EXPECT_EQ(at(3, 3), 0xFFFF) << kind;
        EXPECT_EQ(at(11, 9), 0xFFFF) << kind;
        // One pixel past the right edge here, and one row below the bottom in the next check:
        // nothing may be drawn outside the letter's frame.
        EXPECT_EQ(at(13, 5), 0) << kind;
        EXPECT_EQ(at(5, 10), 0) << kind;

        // A letter the font lacks draws nothing.
        auto untouched = canvas(20, 12);
        font.setDestiny(untouched.get());
        EXPECT_EQ(font.drawLetter(CXPoint(0, 0), 'Z'), 0);
        for (uint16_t p : pixeltest::pixelsOf(*untouched)) ASSERT_EQ(p, 0);
    }
}

TEST_F(CFont5Test, AFontWithoutAFileHasNoLetters) {
    CFont5 empty(nullptr);
    EXPECT_EQ(empty.getLetterWidth('A'), 0);
    EXPECT_EQ(empty.getAlphabetHeight(), 0);
    EXPECT_EQ(empty.drawLetter(0, 0, 'A'), 0);
    // Without an "A" the blank is 0 wide and takes no spacing, so only the two letters count, with
    // 0 + 1 each.
    EXPECT_EQ(empty.getLengthInPixels(CXString("A B"), 1), 1 + 1);

    CFont5 missing(nullptr);
    EXPECT_FALSE(missing.load(CXString("nothing.ann")));
    EXPECT_EQ(missing.getLetters(), CXString(""));
    EXPECT_EQ(missing.getLetterWidth('A'), 0);
    EXPECT_EQ(missing.getLetterHeight('A'), 0);
    auto picture = canvas(4, 4);
    missing.setDestiny(picture.get());
    // A picture is set here, so the result of 0 comes from the missing letter and not from a
    // missing target.
    EXPECT_EQ(missing.drawLetter(0, 0, 'A'), 0);

    dir.write("damaged.ann", "NVP\0 not an animation");
    CFont5 damaged(nullptr);
    testing::internal::CaptureStderr();  // told as a damaged animation
    EXPECT_FALSE(damaged.load(CXString("damaged.ann")));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(damaged.getAlphabetHeight(), 0);
}

TEST_F(CFont5Test, ADefinitionNamesTheFile) {
    writeFont("def.ann");
    CMElement element(CXString("FONT"));
    element.addProperty(CXString("FILENAME"), CXString("def.ann"));
    // The constructor loads the file named by FILENAME itself, so the letters can be measured
    // without a call to load.
    CFont5 font(nullptr, &element);
    EXPECT_EQ(font.getLetterWidth('B'), 12);

    // Loading another file replaces the letters.
    auto other = tandrel::test::letterAnimation({tandrel::test::solidLetter('x', 3, 3)});
    dir.write("other.ann", tandrel::test::annBytes(*other));
    EXPECT_TRUE(font.load(CXString("other.ann")));
    EXPECT_EQ(font.getLetters(), CXString("x"));
    // "B" must be gone after the second load: the new letters take the place of the old ones and
    // are not added to them.
    EXPECT_EQ(font.getLetterWidth('B'), 0);
}
