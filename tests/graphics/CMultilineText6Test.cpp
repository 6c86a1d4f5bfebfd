// The multi-line text: wrapping into lines, heights, edit-box placeholders
// and the boxes the scene unit makes for them, the word queries by line,
// drawing the lines with clipping, and reading a text file.
#include "core/CFile.h"
#include "graphics/CMultilineText6.h"
#include "graphics/CTextFormatCode.h"
#include "shell/CApplication.h"
#include "shell/CEditBoxIfc.h"
#include "shell/CEditBoxMaker.h"
#include "shell/CUnit6.h"
#include "tests/graphics/TextTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;
using texttest::Family;
using texttest::picture;
using texttest::pixel;
using texttest::row;

// The lines as one string: 'mark-up' per line, | per break.
std::string describe(const CMultilineText6& text) {
    std::string out;
    for (CText6* line : text.getLines()) {
        if (!out.empty()) out += ' ';
        out += line == nullptr ? std::string("|") : "'" + line->getText().str() + "'";
    }
    return out;
}

// A multi-line text of the font in a rectangle of the width at (7, 3), colour 0 (so lines are not wrapped in
// colour codes when the font's default colour is 0 too).
std::unique_ptr<CMultilineText6> makeText(CSimpleFont6* font, int width, CUnit6* unit = nullptr) {
    auto text = std::make_unique<CMultilineText6>(nullptr, false, unit);
    text->setColor(0);
    text->setFont(font);
    text->setJustify(CXRect(7, 3, 7 + width, 503), JUSTIFY_LEFT, JUSTIFY_TOP);
    return text;
}

TEST(CMultilineText6Test, ACollectionTextWrapsPieceByPiece) {
    // Letters advance 8, a space 6.
    Family family({"STANDARD", "BOLD"}, texttest::usualFont(), 0);
    struct Case {
        const char* text;
        int width;
        const char* lines;
    };
    const Case cases[] = {
        {"aa bb", 40, "'aa bb'"},
        {"aa bb", 38, "'aa bb'"},  // ending exactly on the width stays
        {"aa bb", 37, "'aa' 'bb'"},
        {"aa   bb", 20, "'aa' '  bb'"},  // all but one of the spaces in front stay
        {"aaaa b", 10, "'' 'aaaa' 'b'"},  // too wide at once: the first line is empty
        {"a|b", 100, "'a' | 'b'"},
        {"a||b", 100, "'a' | '' | 'b'"},
        {"a|", 100, "'a' |"},
        {"<B>one two", 40, "'<B>one' '<B>two'"},
        {"one <B>two", 100, "'one<B>two'"},  // spaces at the end of a run go
        {" one", 100, "' one'"},
        {"<COLOR 31>aa bb", 100, "'aa bb'"},  // a line that begins with a colour code loses its colour codes
        {"aa <COLOR 31>bb", 100, "'aa<COLOR31>bb'"},
        {"a&NBSP;b", 100, "'a b'"},
        {"a&nbsp;b", 100, "'a&nbsp;b'"},
        {"", 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = makeText(family.collection.get(), c.width);
        text->setText(CXString(c.text));
        EXPECT_EQ(describe(*text), c.lines);
    }
}

TEST(CMultilineText6Test, ASingleFontTextWrapsAtSpaces) {
    auto font = fonttest::load(texttest::usualFont());
    font->setDefColor(0);
    struct Case {
        const char* text;
        int width;
        const char* lines;
    };
    const Case cases[] = {
        {"  aa   bb  cc ", 1000, "'aa bb cc'"},
        {"aa bb cc", 40, "'aa bb' 'cc'"},
        {"aaaa b", 10, "'' 'aaaa' 'b'"},
        {"a|b <B>", 1000, "'a|b <B>'"},  // no mark-up in a single font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = makeText(font.get(), c.width);
        text->setText(CXString(c.text));
        EXPECT_EQ(describe(*text), c.lines);
        // The whole text keeps no hit-test lines after this split.
        EXPECT_EQ(text->getNumWords(), 0);
    }
}

TEST(CMultilineText6Test, HeightsCountTwoPixelsLessPerEntry) {
    Family family({"STANDARD"}, texttest::usualFont(), 0);
    auto text = makeText(family.collection.get(), 20);
    text->setText(CXString("aa bb cc"));
    EXPECT_EQ(describe(*text), "'aa' 'bb' 'cc'");
    EXPECT_EQ(text->getHeight(), 56);
    EXPECT_EQ(text->Height(), 56);
    text->setText(CXString("a|b"));
    EXPECT_EQ(text->getHeight(), 36);
    auto wide = makeText(family.collection.get(), 1000);
    wide->setText(CXString("aa bbb|a"));
    EXPECT_EQ(wide->getLength(), 46);  // the widest line
    EXPECT_EQ(wide->Width(), 46);
}

// ---------------------------------------------------------------- edit boxes

struct MadeBox {
    CXRect rectangle;
    int flags;
    std::string text;
    CSimpleFont6* font;
};

class LoggedBox : public CEditBoxIfc {
public:
    explicit LoggedBox(int& alive) : m_alive(alive) { ++m_alive; }
    ~LoggedBox() override { --m_alive; }
    void activate(bool) override {}
    bool isEnabled() override { return true; }
    void setCursor(CScreenItem*) override {}

private:
    int& m_alive;
};

class RecordingMaker : public CEditBoxMaker {
public:
    CEditBoxIfc* makeEditBox(CWindow*, CUnit6*, CSimpleFont6* font, CXRect rectangle, int flags,
                             const CXString& text) override {
        made.push_back({rectangle, flags, text.str(), font});
        return new LoggedBox(alive);
    }
    std::vector<MadeBox> made;
    int alive = 0;
};

class CMultilineText6BoxTest : public ::testing::Test {
protected:
    CMultilineText6BoxTest() { CApplication::setEditBoxMaker(&maker); }
    ~CMultilineText6BoxTest() override { CApplication::setEditBoxMaker(nullptr); }

    RecordingMaker maker;
    Family family{{"STANDARD"}, texttest::usualFont(), 0};
    CUnit6 unit{nullptr, CXString("Default")};
};

TEST_F(CMultilineText6BoxTest, AnEditBoxCodeLeavesAPlaceholderAndAsksTheUnitForABox) {
    auto text = makeText(family.collection.get(), 1000, &unit);
    text->setText(CXString("ab<E,100,box,hi>cd"));
    // "l" is 4 wide: 100 / 6 = 16, so a space and 14 underscores; the box starts 4 after the pen (16).
    EXPECT_EQ(describe(*text), "'ab ______________cd'");
    ASSERT_EQ(maker.made.size(), 1u);
    EXPECT_EQ(maker.made[0].rectangle, CXRect(7 + 16 + 4, 3, 7 + 16 + 4 + 100, 23));
    EXPECT_EQ(maker.made[0].flags, 0);
    EXPECT_EQ(maker.made[0].text, "hi");
    EXPECT_EQ(maker.made[0].font, family.collection.get());
    EXPECT_EQ(text->getEditBoxes().size(), 1u);
    EXPECT_EQ(unit.getEditBoxes(), text->getEditBoxes());

    // The pen moved by 100 + 3 × 4: a second box follows at 16 + 112 + 4.
    text->setText(CXString("ab<E,100,a,b><E,10,c,d>"));
    EXPECT_EQ(maker.alive, 2);  // the first text's box went with the new split
    ASSERT_EQ(maker.made.size(), 3u);
    EXPECT_EQ(maker.made[2].rectangle.left, 7 + 16 + 112 + 4);

    // On a later line the box moves down by the font's height less 4 per line.
    text->setText(CXString("aa|<E,50,n,t>"));
    EXPECT_EQ(maker.made.back().rectangle, CXRect(7 + 4, 3 + 16, 7 + 4 + 50, 3 + 16 + 20));
    // A box that does not fit after the pen starts a line of its own.
    auto narrow = makeText(family.collection.get(), 100, &unit);
    narrow->setText(CXString("aa<E,100,n,t>"));
    EXPECT_EQ(describe(*narrow), "'aa' ' ______________'");
    EXPECT_EQ(maker.made.back().rectangle, CXRect(7 + 4, 3 + 16, 7 + 4 + 100, 3 + 16 + 20));

    text.reset();
    narrow.reset();
    EXPECT_EQ(maker.alive, 0);  // a text's destruction removes its boxes from the unit and deletes them
    EXPECT_TRUE(unit.getEditBoxes().empty());
}

TEST_F(CMultilineText6BoxTest, ATextWithoutAUnitMakesNoBox) {
    auto text = makeText(family.collection.get(), 1000, nullptr);
    text->setText(CXString("<E,100,box,hi>"));
    EXPECT_EQ(describe(*text), "' ______________'");
    EXPECT_TRUE(maker.made.empty());
    EXPECT_TRUE(text->getEditBoxes().empty());
}

TEST_F(CMultilineText6BoxTest, AHugeBoxGetsABoundedPlaceholder) {
    auto text = makeText(family.collection.get(), 1000, &unit);
    text->setText(CXString("<E,2147483647,n,t>"));
    ASSERT_FALSE(text->getLines().empty());
    for (CText6* line : text->getLines()) EXPECT_LE(line->getText().GetLength(), 40000);
}

// A scene ends: the unit takes the text's box out of its list but leaves it alive; the text deletes its own
// box once, at its next split, and none the unit made for others since.
TEST_F(CMultilineText6BoxTest, BoxesTheUnitFlushedAreDeletedOnceByTheText) {
    auto text = makeText(family.collection.get(), 1000, &unit);
    text->setText(CXString("<E,100,a,b>"));
    EXPECT_EQ(maker.alive, 1);
    unit.flushEditBoxes();
    EXPECT_EQ(maker.alive, 1);
    EXPECT_TRUE(unit.getEditBoxes().empty());
    CEditBoxIfc* other = unit.addEditBox(nullptr, CXRect(), 0, CXString("other"));
    text->setText(CXString("plain"));
    EXPECT_EQ(maker.alive, 1);
    EXPECT_EQ(unit.getEditBoxes(), std::vector<CEditBoxIfc*>{other});
    text.reset();
    unit.removeEditBox(other);
    delete other;
    EXPECT_EQ(maker.alive, 0);
}

// ---------------------------------------------------------------- words and drawing

TEST(CMultilineText6Test, WordQueriesGoToTheLineThatHoldsTheWord) {
    Family family({"STANDARD"}, texttest::usualFont(), 0);
    auto canvas = picture(120, 60, 0);
    auto text = makeText(family.collection.get(), 1000);
    text->setJustify(CXRect(0, 0, 1000, 500), JUSTIFY_LEFT, JUSTIFY_TOP);
    text->SetDestiny(canvas.get());
    text->setText(CXString("aa bb|cc dd"));
    text->setColor(0xFFFF);  // drawn in white (a new colour splits the text again)
    EXPECT_EQ(text->getNumWords(), 4);
    EXPECT_EQ(text->getWordAt(2).str(), "cc");
    EXPECT_EQ(text->getWordAt(4).str(), "");
    EXPECT_EQ(text->getWordAt(-1).str(), "");
    EXPECT_EQ(text->search(CXString("dd"), 0), 3);
    EXPECT_EQ(text->search(CXString("aa"), 1), -1);
    EXPECT_EQ(text->getWordPosition(3), CXPoint(-1, -1));  // not drawn yet

    text->setWordColor(3, 0x001F);
    text->setWordColor(9, 0x001F);
    text->Redraw();
    // The second line is drawn 16 lower (its height less 4); the break moves nothing. A word's span starts
    // at the space in front of it.
    EXPECT_EQ(text->getWordPosition(3), CXPoint(16, 16));
    EXPECT_EQ(text->getWordWidth(3), 22);
    EXPECT_EQ(text->getWordWidth(9), 0);
    struct Case {
        int x, y, word;
    };
    const Case cases[] = {{2, 5, 0}, {30, 5, 1}, {2, 30, 2}, {2, 18, 2},  // where the lines overlap the lower decides
                          {30, 36, 3}, {2, 37, -1}, {200, 5, -1}};
    for (const Case& c : cases) EXPECT_EQ(text->getWordAtXY(CXPoint(c.x, c.y)), c.word) << c.x << "," << c.y;
    EXPECT_EQ(pixel(*canvas, 24, 26), 0x001F);
    EXPECT_NE(pixel(*canvas, 2, 26), 0x001F);
}

TEST(CMultilineText6Test, LinesAreClippedToTheTextsRectangle) {
    Family family({"STANDARD"}, texttest::usualFont(), 0);
    auto canvas = picture(60, 60, 0);
    auto text = makeText(family.collection.get(), 1000);
    text->setJustify(CXRect(0, 0, 1000, 500), JUSTIFY_LEFT, JUSTIFY_TOP);
    text->SetDestiny(canvas.get());
    text->setText(CXString("aa|bb"));
    text->setColor(0xFFFF);
    text->SetClippingRect(CXRect(0, 0, 12, 25));
    text->Redraw();
    EXPECT_EQ(row(*canvas, 10, 0, 24, 0), "######..####............");
    EXPECT_EQ(row(*canvas, 24, 0, 24, 0), "######..####............");
    EXPECT_EQ(row(*canvas, 25, 0, 24, 0), "........................");
    EXPECT_EQ(row(*canvas, 30, 0, 24, 0), "........................");
}

TEST(CMultilineText6Test, MoveShiftsTheRectangleEvenWhenEmpty) {
    Family family({"STANDARD"}, texttest::usualFont(), 0);
    CMultilineText6 text(nullptr, false, nullptr);
    text.setFont(family.collection.get());
    text.setText(CXString("aa"));
    text.Move(CXPoint(5, 6));
    EXPECT_EQ(text.getLayoutRect(), CXRect(5, 6, 5, 6));
    EXPECT_EQ(text.GetPosition(), CXPoint(5, 6));
}

TEST(CMultilineText6Test, WithoutAFontNothingIsSplit) {
    CMultilineText6 text(nullptr, false, nullptr);
    text.setText(CXString("a|b"));
    EXPECT_TRUE(text.getLines().empty());
    EXPECT_EQ(text.getHeight(), 0);
    EXPECT_EQ(text.getNumWords(), 0);
    text.Redraw();
}

// ---------------------------------------------------------------- loading a text file

TEST(CMultilineText6Test, LoadReadsATextFileOfTheGame) {
    TempDir dir;
    CurrentFolderGuard inside(dir.path());
    Family family({"STANDARD"}, texttest::usualFont(), 0);
    auto text = makeText(family.collection.get(), 1000);
    dir.write("t.txt", "one\r\ntwo|three\n");
    EXPECT_EQ(text->Load(CXString("t.txt")), 0);
    EXPECT_EQ(describe(*text), "'onetwo' | 'three'");  // line ends are dropped: breaks come from "|"

    for (const char* name : {"missing.txt", "..\\t.txt", "/etc/passwd", ""}) {
        EXPECT_EQ(text->Load(CXString(name)), CFile::OPEN_FAILED) << name;
        EXPECT_EQ(describe(*text), "'onetwo' | 'three'") << name;
    }
    dir.write("big.txt", std::string(1024 * 1024 + 1, 'a'));
    EXPECT_EQ(text->Load(CXString("big.txt")), CFile::OPEN_FAILED);
    EXPECT_EQ(describe(*text), "'onetwo' | 'three'");
    dir.write("edge.txt", std::string(1024 * 1024, 'a'));
    EXPECT_EQ(text->Load(CXString("edge.txt")), 0);
}

} // namespace
