// The formatted text on one line: measuring, placing, drawing letter by
// letter with clipping and colours, and the word queries.
#include "graphics/CText6.h"
#include "graphics/CTextFormatCode.h"
#include "tests/graphics/TextTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using texttest::Family;
using texttest::picture;
using texttest::pixel;
using texttest::row;

// The same value as the 65535 in the colour code that wraps a text by default.
constexpr uint16_t kWhite = 0xFFFF;

TEST(CText6Test, ATextWithoutAFontMeasuresNothingAndDrawsNothing) {
    CText6 text(nullptr, false, nullptr);
    auto canvas = picture(40, 20, 0);
    text.SetDestiny(canvas.get());
    // The text is still wrapped and still counts as one line without a font; only measuring and
    // drawing need one. In the row strings a dot is a pixel that kept the background.
    text.setText(CXString("Hello"));
    EXPECT_EQ(text.getText().str(), "<COLOR65535>Hello<COLOR>");
    EXPECT_EQ(text.get_ht_lines_count(), 1);
    EXPECT_EQ(text.getLength(), 0);
    text.Redraw();
    for (int y = 0; y < 20; ++y) EXPECT_EQ(row(*canvas, y, 0, 40, 0), std::string(40, '.'));
}

TEST(CText6Test, TheEmptyTextHasTheFontsHeightAndNoWords) {
    Family family({"STANDARD"}, texttest::usualFont());
    CText6 text(nullptr, false, nullptr);
    text.setFont(family.collection.get());
    // What is stored is only the wrapping colour code and its end, with no letter between them.
    // The line record exists all the same, so it can be asked for its word count, which is 0.
    text.setText(CXString());
    EXPECT_EQ(text.Width(), 0);
    EXPECT_EQ(text.Height(), 20);
    ASSERT_NE(text.get_ht_lines_info(0), nullptr);
    EXPECT_EQ(text.get_ht_lines_info(0)->wordCount(), 0);
    EXPECT_EQ(text.getWordAt(0).str(), "");
    text.Redraw();
    EXPECT_EQ(text.getWordAtXY(CXPoint(0, 0)), -1);
}

TEST(CText6Test, LettersAdvanceByTheirWidthPlusTwo) {
    auto font = fonttest::load(texttest::usualFont());
    struct Case {
        const char* text;
        int length;
    };
    // Two pixels follow each letter, the last one too: "a" is 6 + 2 and "ab" twice that. A byte
    // with no width of its own, such as 0x80, still moves the pen by 2. "a b" is 8 + 6 + 8 = 22.
    const Case cases[] = {
        {"", 0},  {"a", 8},   {"ab", 16}, {"l", 6},     {" ", 6},  // a space is as wide as "l"
        {"~", 3}, {"\x80", 2}, {"@", 8},  {"\xB9\xEA", 16}, {"a b", 22},
    };
    for (const Case& c : cases) EXPECT_EQ(CText6::getLength(font.get(), CXString(c.text)), c.length) << c.text;
    // The static measure takes a null font and answers 0.
    EXPECT_EQ(CText6::getLength(nullptr, CXString("abc")), 0);

    Family family({"STANDARD", "BOLD"}, texttest::usualFont());
    CText6 text(nullptr, false, nullptr);
    text.setFont(family.collection.get());
    text.setText(CXString("a<B>b c"));  // codes measure nothing
    // The four letters a, b, space and c count, one of them in bold. Neither the style code nor
    // the wrapping colour codes add anything.
    EXPECT_EQ(text.getLength(), 8 + 8 + 6 + 8);
    EXPECT_EQ(text.Width(), 30);
}

TEST(CText6Test, JustificationPlacesTheTextInItsRectangle) {
    // A text 40 pixels wide ("abcde") and 10 high.
    Family family({"STANDARD"}, texttest::blockFont(12, 10, [](unsigned char) { return 6; }));
    struct Case {
        CXRect rectangle;
        _justify horizontal, vertical;
        CXPoint at;
    };
    const CXRect r(10, 20, 110, 70);
    // The rectangle leaves 100 - 40 = 60 pixels across and 50 - 10 = 40 down. Centring adds half
    // of that, giving 10 + 30 and 20 + 20; right and bottom add all of it. An odd rest is rounded
    // down: (101 - 40) / 2 is 30. The last case lies at the top of the int range, where 2147483647
    // - 40 must come out without overflow.
    const Case cases[] = {
        {r, JUSTIFY_LEFT, JUSTIFY_TOP, {10, 20}},      {r, JUSTIFY_LEFT, JUSTIFY_CENTER, {10, 40}},
        {r, JUSTIFY_LEFT, JUSTIFY_BOTTOM, {10, 60}},   {r, JUSTIFY_CENTER, JUSTIFY_TOP, {40, 20}},
        {r, JUSTIFY_CENTER, JUSTIFY_CENTER, {40, 40}}, {r, JUSTIFY_CENTER, JUSTIFY_BOTTOM, {40, 60}},
        {r, JUSTIFY_RIGHT, JUSTIFY_TOP, {70, 20}},     {r, JUSTIFY_RIGHT, JUSTIFY_CENTER, {70, 40}},
        {r, JUSTIFY_RIGHT, JUSTIFY_BOTTOM, {70, 60}},  {CXRect(0, 0, 101, 10), JUSTIFY_CENTER, JUSTIFY_TOP, {30, 0}},
        {r, JUSTIFY_TOP, JUSTIFY_LEFT, {3, 4}},  // a value of the other axis leaves the coordinate
        {CXRect(2147483600, 0, 2147483647, 10), JUSTIFY_RIGHT, JUSTIFY_TOP, {2147483607, 0}},
    };
    for (const Case& c : cases) {
        CText6 text(nullptr, false, nullptr);
        text.setFont(family.collection.get());
        text.setText(CXString("abcde"));
        ASSERT_EQ(text.Width(), 40);
        // A position that no justification gives, so a coordinate left alone can be told from one
        // that was set.
        text.SetPosition(3, 4);
        text.setJustify(c.rectangle, c.horizontal, c.vertical);
        EXPECT_EQ(text.GetPosition(), c.at) << c.horizontal << "/" << c.vertical;
        EXPECT_EQ(text.getHJustify(), c.horizontal);
        EXPECT_EQ(text.getVJustify(), c.vertical);
    }
}

TEST(CText6Test, MoveShiftsTheRectangleOrWithoutOneTheText) {
    Family family({"STANDARD"}, texttest::blockFont(12, 10, [](unsigned char) { return 6; }));
    CText6 text(nullptr, false, nullptr);
    text.setFont(family.collection.get());
    text.setText(CXString("abcde"));
    text.SetPosition(3, 4);
    // No rectangle has been given, so only the position moves, from (3, 4) to (8, -1), and the
    // layout rectangle stays empty.
    text.Move(CXPoint(5, -5));
    EXPECT_EQ(text.GetPosition(), CXPoint(8, -1));
    EXPECT_EQ(text.getLayoutRect(), CXRect(0, 0, 0, 0));

    text.setJustify(CXRect(10, 20, 110, 70), JUSTIFY_RIGHT, JUSTIFY_BOTTOM);
    // With a rectangle, that is what moves, and the text is placed in it anew: 115 - 40 = 75 and
    // 65 - 10 = 55.
    text.Move(CXPoint(5, -5));
    EXPECT_EQ(text.getLayoutRect(), CXRect(15, 15, 115, 65));
    EXPECT_EQ(text.GetPosition(), CXPoint(75, 55));
    text.Move(1, 1);  // the form dragging uses
    EXPECT_EQ(text.GetPosition(), CXPoint(76, 56));
}

TEST(CText6Test, SetColorRewrapsTheTextOnlyForANewColour) {
    Family family({"STANDARD"}, texttest::usualFont());
    CText6 text(nullptr, false, nullptr);
    text.setFont(family.collection.get());
    text.setText(CXString("Hello"));
    EXPECT_EQ(text.getColor(), 65535);
    text.setColor(65535);
    EXPECT_EQ(text.getText().str(), "<COLOR65535>Hello<COLOR>");
    // The old wrapping is taken off before the new one goes on, so the codes don't pile up around
    // the text.
    text.setColor(31);
    EXPECT_EQ(text.getText().str(), "<COLOR31>Hello<COLOR>");
    EXPECT_EQ(text.getColor(), 31);
}

TEST(CText6Test, WordsAreCountedRunByRunAndSearchedByGetWord) {
    Family family({"STANDARD", "BOLD"}, texttest::usualFont());
    CText6 text(nullptr, false, nullptr);
    text.setFont(family.collection.get());
    text.setText(CXString("Hello world"));
    // The result is the word's index and the second argument the word to start from, so "Hello"
    // isn't found from 1 on. Only whole words match: "wor" finds nothing.
    EXPECT_EQ(text.search(CXString("world"), 0), 1);
    EXPECT_EQ(text.search(CXString("Hello"), 1), -1);
    EXPECT_EQ(text.search(CXString("wor"), 0), -1);

    text.setText(CXString("a  b"));
    // Two spaces enclose an empty word, which gets a record of its own: "a", "" and "b". An index
    // for getWordAt and one from search are therefore not the same thing once a text has empty
    // words.
    EXPECT_EQ(text.get_ht_lines_info(0)->wordCount(), 3);
    EXPECT_EQ(text.getWordAt(1).str(), "");
    EXPECT_EQ(text.getWordAt(2).str(), "b");
    EXPECT_EQ(text.search(CXString("b"), 0), 1);  // getWord sees no empty word

    text.setText(CXString("one <B>two three"));  // the space before the code ends the first run's words
    // The run "one " gives "one" and an empty word, the run "two three" gives two more. By records
    // "three" is word 3, but search skips the empty word and answers 2. An index outside the
    // records, such as 4 or -1, gives an empty string.
    EXPECT_EQ(text.get_ht_lines_info(0)->wordCount(), 4);
    const char* words[] = {"one", "", "two", "three", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(text.getWordAt(i).str(), words[i]) << i;
    EXPECT_EQ(text.getWordAt(-1).str(), "");
    EXPECT_EQ(text.search(CXString("three"), 0), 2);
}

TEST(CText6Test, DrawingRecordsEachWordsSpanRunByRun) {
    Family family({"STANDARD", "BOLD"}, texttest::usualFont());
    auto canvas = picture(200, 40, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setFont(family.collection.get());
    text.setText(CXString("<B>one two<B>three"));
    text.SetPosition(10, 5);
    // Not drawn yet: no word has a span.
    EXPECT_EQ(text.getWordAtXY(CXPoint(12, 0)), -1);
    EXPECT_EQ(text.getWordPosition(0), CXPoint(-1, -1));
    EXPECT_EQ(text.getWordWidth(0), 0);
    text.Redraw();
    // one: 10..33, the space and two: 34..63, three (a run of its own): 64..104.
    struct Case {
        int x, word;
    };
    // From x = 10, "one" takes 3 * 8 = 24 pixels, the space and "two" 6 + 24 = 30, and "three" 5 *
    // 8 = 40. A space belongs to the word after it. The hit test looks at x alone, which is why y
    // = 1000 still finds the words.
    const Case cases[] = {{9, -1}, {10, 0}, {33, 0}, {34, 1}, {63, 1}, {64, 2}, {104, 2}, {105, -1}};
    for (const Case& c : cases) EXPECT_EQ(text.getWordAtXY(CXPoint(c.x, 1000)), c.word) << c.x;
    EXPECT_EQ(text.getWordPosition(1), CXPoint(34, -1));
    // The width is the right end minus the left: 63 - 34 = 29. The last word ends where the pen
    // stops, so it gets 104 - 64 = 40.
    EXPECT_EQ(text.getWordWidth(1), 29);
    EXPECT_EQ(text.getWordWidth(2), 40);
    EXPECT_EQ(text.getWordPosition(3), CXPoint(-1, -1));
    // The top is the position's y and the bottom adds the font's height of 20.
    EXPECT_EQ(text.get_ht_lines_info(0)->top, 5);
    EXPECT_EQ(text.get_ht_lines_info(0)->bottom, 25);
    // The line's span is kept from the first drawing until the text is set again.
    text.SetPosition(10, 8);
    text.Redraw();
    EXPECT_EQ(text.get_ht_lines_info(0)->top, 5);
}

TEST(CText6Test, AWordColourShowsOnlyInThatWord) {
    Family family({"STANDARD"}, texttest::usualFont());
    auto canvas = picture(80, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setFont(family.collection.get());
    text.setText(CXString("aa bb cc"));
    text.setWordColor(1, 0x001F);
    text.setWordColor(7, 0x001F);  // no such word: nothing
    text.Redraw();
    // Each probe lies two pixels into the first letter of a word. "aa" starts at 0, "bb" at 16 + 6
    // = 22 and "cc" at 22 + 16 + 6 = 44.
    EXPECT_EQ(pixel(*canvas, 2, 10), kWhite);
    EXPECT_EQ(pixel(*canvas, 24, 10), 0x001F);
    EXPECT_EQ(pixel(*canvas, 46, 10), kWhite);
}

// A word's own colour ended with its run: the first word of the next run was drawn in it too.
TEST(CText6Test, AWordColourEndsWithItsRun) {
    Family family({"STANDARD"}, texttest::usualFont());
    auto canvas = picture(80, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setFont(family.collection.get());
    text.setText(CXString("aa|bb"));  // one line of two runs
    text.setWordColor(0, 0x001F);
    text.Redraw();
    EXPECT_EQ(pixel(*canvas, 2, 10), 0x001F);
    // The break ends the run but takes no width and starts no new line here, so "bb" begins at 16
    // and x = 18 lies in its first letter.
    EXPECT_EQ(pixel(*canvas, 18, 10), kWhite);
}

// A colour code held only for the font it was given to: the style switched to after it showed its own colour.
TEST(CText6Test, TheColourInForceGoesOnAcrossStyleCodes) {
    Family family({"STANDARD", "BOLD"}, texttest::usualFont());
    auto canvas = picture(80, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setFont(family.collection.get());
    text.setColor(0x07E0);  // before the text: a new colour strips the colour codes of a wrapped text
    text.setText(CXString("a<B>b<COLOR 0,0,255>c<B>d"));
    text.Redraw();
    // The letters stand 8 apart, so x = 2, 10, 18 and 26 fall in a, b, c and d. The second bold
    // code switches back to the standard font, and blue given as 0,0,255 becomes 31, or 0x001F.
    EXPECT_EQ(pixel(*canvas, 2, 10), 0x07E0);
    EXPECT_EQ(pixel(*canvas, 10, 10), 0x07E0);  // bold, in the text's colour
    EXPECT_EQ(pixel(*canvas, 18, 10), 0x001F);
    EXPECT_EQ(pixel(*canvas, 26, 10), 0x001F);  // back to standard, still blue
}

// The word records were built only by setText: a text given its font after its text had none to draw into.
TEST(CText6Test, AFontSetAfterTheTextRebuildsTheWordRecords) {
    Family family({"STANDARD"}, texttest::usualFont());
    auto canvas = picture(80, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setText(CXString("one two"));
    text.setFont(family.collection.get());
    text.Redraw();
    EXPECT_EQ(text.get_ht_lines_info(0)->wordCount(), 2);
    // "one" takes 0 to 23, and the space with "two" starts at 24, so 40 is in word 1.
    EXPECT_EQ(text.getWordAtXY(CXPoint(40, 0)), 1);
}

TEST(CText6Test, ALetterCutByTheClippingRectangleShowsOnlyInside) {
    Family family({"STANDARD"}, texttest::usualFont());
    auto canvas = picture(40, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setFont(family.collection.get());
    text.setText(CXString("abc"));
    // Left and top are inside and right and bottom outside, so columns 3 to 11 and rows 5 to 14
    // may show. "a" covers 0 to 5 and keeps three columns, "b" covers 8 to 13 and keeps four, and
    // "c" starts at 16 and is gone.
    text.SetClippingRect(CXRect(3, 5, 12, 15));
    text.Redraw();
    EXPECT_EQ(row(*canvas, 4, 0, 24, 0), "........................");
    EXPECT_EQ(row(*canvas, 5, 0, 24, 0), "...###..####............");
    EXPECT_EQ(row(*canvas, 14, 0, 24, 0), "...###..####............");
    EXPECT_EQ(row(*canvas, 15, 0, 24, 0), "........................");
    // The letters outside still advance the pen: the words keep their spans.
    EXPECT_EQ(text.getWordWidth(0), 24);
}

// A text in a single font drew every letter whole, whatever its clipping rectangle.
TEST(CText6Test, ASingleFontTextIsClippedToo) {
    auto font = fonttest::load(texttest::usualFont());
    // A single font draws codes as letters, so a wrapped text would begin with the letters of its
    // colour code. Colour 0 adds no wrapping.
    font->setDefColor(0);  // unwrapped: every byte shows
    auto canvas = picture(40, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setFont(font.get());
    text.setText(CXString("ab"));
    EXPECT_EQ(text.getText().str(), "ab");
    text.SetClippingRect(CXRect(0, 0, 10, 20));
    text.Redraw();
    // Column 10 is the first one cut: "a" is whole, and of "b" only columns 8 and 9 are left.
    EXPECT_EQ(row(*canvas, 10, 0, 16, 0), "######..##......");
}

TEST(CText6Test, ASingleFontShowsTheMarkUpAsLetters) {
    auto font = fonttest::load(texttest::usualFont());
    CText6 text(nullptr, false, nullptr);
    text.setFont(font.get());
    text.setText(CXString("<B>"));
    // The bytes of the wrapping codes and of the style code are all measured, since nothing is
    // parsed for a single font and the code list stays empty.
    EXPECT_EQ(text.getLength(), CText6::getLength(font.get(), CXString("<COLOR65535><B><COLOR>")));
    EXPECT_TRUE(text.getCodes().empty());
}

TEST(CText6Test, ACollectionWithoutFontsMeasuresNothingAndDrawsNothing) {
    CFontCollection empty(nullptr);
    auto canvas = picture(40, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    // A collection is set but holds no font, so the text is parsed with nothing to take a size
    // from. Even the height is 0, and drawing must cope with that.
    text.setFont(&empty);
    text.setText(CXString("abc <B>d"));
    EXPECT_EQ(text.getLength(), 0);
    EXPECT_EQ(text.Height(), 0);
    text.Redraw();
    EXPECT_EQ(text.getWordAtXY(CXPoint(0, 0)), -1);
    for (int y = 0; y < 20; ++y) EXPECT_EQ(row(*canvas, y, 0, 40, 0), std::string(40, '.'));
}

TEST(CText6Test, OpacityBlendsTheLettersAndIsGivenBack) {
    Family family({"STANDARD"}, texttest::usualFont());
    auto canvas = picture(20, 20, 0);
    CText6 text(nullptr, false, nullptr);
    text.SetDestiny(canvas.get());
    text.setFont(family.collection.get());
    text.setText(CXString("a"));
    text.SetOpacity(128);
    text.Redraw();
    const uint16_t blended = pixel(*canvas, 2, 10);
    EXPECT_NE(blended, 0);
    EXPECT_NE(blended, kWhite);
    // The opacity is put on the font for the drawing, and other texts may share that font. It has
    // to be back at 255 afterwards, or they would be drawn half transparent.
    EXPECT_EQ(family.font(0)->GetOpacity(), 255);
}

} // namespace
