// The font collection: lookup by family, style and size, the base font that
// measures and draws, colour and opacity passed to every member.
#include "graphics/CFontCollection.h"

#include "tests/graphics/FontTestSupport.h"
#include "tests/graphics/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A font of one letter 'A' whose cell is `width` columns of ink and `height` rows high.
std::unique_ptr<CSimpleFont6> inkFont(int width, int height, const char* family, const char* style, int size) {
    // The glyph picture is `height` strings of `width` '#' marks, so the cell has no blank pixel
    // and ink counts are simply width times height.
    auto font = fonttest::load(fonttest::font(width, height, {{'A', std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '#'))}}));
    font->setFamily(CXString(family));
    font->setStyle(CXString(style));
    font->setSize(size);
    return font;
}

// Sixteen bits per pixel make the buffer w * h * 2 bytes. It is zeroed here because inked() takes
// any nonzero pixel for ink.
std::unique_ptr<CGraphicsObject> canvas(int w, int h) {
    auto object = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), 16);
    std::memset(object->GetDataPtr(), 0, static_cast<size_t>(w * h * 2));
    return object;
}

int inked(CGraphicsObject& picture) {
    int n = 0;
    for (uint16_t p : pixeltest::pixelsOf(picture)) n += p != 0;
    return n;
}

} // namespace

// With no base font, measuring and drawing return 0 and lookup returns null. Setting colour and
// opacity must also work with no member to pass them to.
TEST(CFontCollectionTest, AnEmptyCollectionMeasuresNothingAndDrawsNothing) {
    CFontCollection fonts(nullptr);
    auto picture = canvas(8, 8);
    fonts.SetDestiny(picture.get());
    EXPECT_TRUE(fonts.isMultifont());
    EXPECT_EQ(fonts.getBaseFont(), nullptr);
    EXPECT_EQ(fonts.Height(), 0);
    EXPECT_EQ(fonts.getLetterWidth(0, 'A'), 0);
    EXPECT_EQ(fonts.getRealLetterWidth(' '), 0);
    EXPECT_EQ(fonts.drawLetter(0, 0, 0, 'A'), 0);
    EXPECT_EQ(fonts.get(CXString("DEJAVU"), CXString("STANDARD"), 12), nullptr);
    fonts.setColor(5);
    fonts.SetOpacity(9);
    EXPECT_EQ(inked(*picture), 0);
}

TEST(CFontCollectionTest, TheFirstFontAddedIsTheBaseThatMeasuresAndDraws) {
    auto narrow = inkFont(2, 3, "Sans", "STANDARD", 12);
    auto wide = inkFont(5, 7, "Sans", "BOLD", 12);
    // The collection is given raw pointers while the unique_ptrs keep ownership. They are declared
    // before it, so the fonts outlive the collection.
    CFontCollection fonts(nullptr);
    fonts.addFont(narrow.get());
    fonts.addFont(wide.get());
    EXPECT_EQ(fonts.getBaseFont(), narrow.get());
    EXPECT_EQ(fonts.Height(), 3);
    EXPECT_EQ(fonts.getLetterWidth(0, 'A'), 2);
    EXPECT_EQ(fonts.getRealLetterWidth('A'), 2);

    // The base font draws onto its own destiny.
    auto picture = canvas(10, 10);
    // The picture is set on the font and not on the collection, which shows that drawing is handed
    // over to the base font and lands wherever that font points.
    narrow->SetDestiny(picture.get());
    // The result is the x for the next letter: start 1, plus 2 columns, plus 1 of spacing, is 4.
    // The ink is the full 2 x 3 cell, 6 pixels.
    EXPECT_EQ(fonts.drawLetter(1, 1, 0, 'A'), 4);
    EXPECT_EQ(inked(*picture), 6);

    // Changing the base redirects measuring and drawing at once. The wide font was given no
    // destiny here, yet drawLetter still returns the next x, 1 + 5 + 1 = 7.
    fonts.setBaseFont(wide.get());
    EXPECT_EQ(fonts.Height(), 7);
    EXPECT_EQ(fonts.getLetterWidth(0, 'A'), 5);
    EXPECT_EQ(fonts.drawLetter(1, 1, 0, 'A'), 7);
}

// A repeated font, null and the collection itself are all ignored. The last matters because colour
// and opacity are passed on to each member, so a collection listed in itself would call itself.
TEST(CFontCollectionTest, EachFontIsListedOnce) {
    auto font = inkFont(2, 3, "Sans", "STANDARD", 12);
    CFontCollection fonts(nullptr);
    fonts.addFont(font.get());
    fonts.addFont(font.get());
    fonts.addFont(nullptr);
    fonts.addFont(&fonts);
    ASSERT_EQ(fonts.getFonts().size(), 1u);
    EXPECT_EQ(fonts.getFonts()[0], font.get());
    EXPECT_EQ(fonts.getBaseFont(), font.get());
}

// Family, style and size must all match, and the fonts are searched in the order they were added.
// Case folding has to cover the CP1250 letters as well as ASCII, which the Polish name checks.
TEST(CFontCollectionTest, GetFindsFamilyAndStyleIgnoringCaseAndTheSameSize) {
    auto standard = inkFont(2, 3, "dejavu", "standard", 12);
    auto twin = inkFont(3, 3, "DEJAVU", "STANDARD", 12);
    auto bold = inkFont(2, 3, "DejaVu", "Bold", 12);
    auto small = inkFont(2, 3, "DejaVu", "BOLD", 10);
    auto polish = inkFont(2, 3, "\xBF\xF3\xB3w", "kursywa", 12);  // "żółw" in CP1250
    CFontCollection fonts(nullptr);
    for (auto* font : {standard.get(), twin.get(), bold.get(), small.get(), polish.get()}) fonts.addFont(font);

    // The misses each differ from a listed font in one respect: size 11, an unlisted style, or a
    // trailing space, which is not trimmed.
    const struct {
        const char* family;
        const char* style;
        int size;
        CSimpleFont6* found;
    } cases[] = {
        {"DEJAVU", "STANDARD", 12, standard.get()},  // the one added first of two alike
        {"dejavu", "BOLD", 12, bold.get()},
        {"DEJAVU", "BOLD", 10, small.get()},
        {"DEJAVU", "BOLD", 11, nullptr},
        {"DEJAVU", "ITALIC", 12, nullptr},
        {"DEJAVU ", "BOLD", 12, nullptr},
        {"\xAF\xD3\xA3W", "KURSYWA", 12, polish.get()},  // "ŻÓŁW"
        {"", "", 0, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fonts.get(CXString(c.family), CXString(c.style), c.size), c.found) << c.family << " " << c.style;
    }
}

TEST(CFontCollectionTest, ColourAndOpacityReachEveryFont) {
    auto first = inkFont(2, 3, "Sans", "STANDARD", 12);
    auto second = inkFont(2, 3, "Sans", "BOLD", 12);
    CFontCollection fonts(nullptr);
    fonts.addFont(first.get());
    fonts.addFont(second.get());
    fonts.setColor(0x1F);
    fonts.SetOpacity(100);
    // Besides the stored values, the fonts' own pictures are read. The cells are solid ink, so
    // each pixel must carry the new colour, and one left in the old colour fails the test.
    for (CSimpleFont6* font : {first.get(), second.get()}) {
        EXPECT_EQ(font->getColor(), 0x1F);
        EXPECT_EQ(font->GetOpacity(), 100);
        for (uint16_t p : pixeltest::pixelsOf(*font)) ASSERT_EQ(p, 0x1F);
    }
    EXPECT_EQ(fonts.getColor(), 0x1F);
}
