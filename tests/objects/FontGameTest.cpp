// FONT objects in a running game: the fonts its "DEF_" keys name, the
// default colour packed for the screen, the collection's own names (the
// swapped SETSTYLE and SETFAMILY), the base font's height, CLONE, and the
// stored form.
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "graphics/CFontCollection.h"
#include "graphics/CRefreshRegion.h"
#include "graphics/CScreenSetup.h"
#include "graphics/CSimpleFont6.h"
#include "objects/graphic/CMC_Font_Runner.h"
#include "tests/objects/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandrel::test {
namespace {

class FontGameTest : public TextGameFixture {};

// The stored form of an object, written into memory as the scene's binary form is.
std::string stored(CMC_Object* object) {
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        object->serialize(&archive);
    }
    return memory.data();
}

TEST(FontDefinitionKeyTest, NamesSplitAtRunsOfUnderscores) {
    struct Case {
        const char* key;
        const char* family;
        const char* style;
        int size;
    };
    const Case cases[] = {
        {"DEF_SERIF_BOLD_12", "SERIF", "BOLD", 12},
        {"DEF_SERIF_BOLD", "SERIF", "BOLD", 0},
        {"DEF_A_B_C_D", "A", "B", 0},
        {"DEF__SERIF__BOLD_12", "SERIF", "BOLD", 12},
        {"DEF_SERIF", "SERIF", "", 0},
        {"DEF_", "", "", 0},
        {"DEF_S_B_7X", "S", "B", 7},
        {"DEF_\xA3\xD3\xAF_B_-3", "\xA3\xD3\xAF", "B", -3},
    };
    for (const Case& c : cases) {
        CXString family("x"), style("x");
        int size = 99;
        CMC_Font::splitDefinitionKey(CXString(c.key), family, style, size);
        EXPECT_EQ(family.str(), c.family) << c.key;
        EXPECT_EQ(style.str(), c.style) << c.key;
        EXPECT_EQ(size, c.size) << c.key;
    }
}

// Every upper-case "DEF_" key loads one font, in definition order; the first is the base font whatever its
// size; lower-case keys and other keys are ignored.
TEST_F(FontGameTest, DefinitionKeysLoadOneFontEach) {
    ASSERT_TRUE(enter("OBJECT=F\nF:TYPE=FONT\nF:DEF_DEJAVU_BOLD_14=dejavu_12_bold.fnt\n"
                      "F:def_dejavu_standard_12=dejavu_12_standard.fnt\nF:FILENAME=dejavu_12_italic.fnt\n"
                      "F:DEF__DEJAVU__STANDARD_12=dejavu_12_standard.fnt\nF:DEF_A_B_C_D=dejavu_12_italic.fnt\n"
                      "F:DEF_MISSING_STANDARD_9=none.fnt\n"));
    CMC_Font* f = font("F");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->getFont(), nullptr);
    struct Expected {
        const char* family;
        const char* style;
        int size;
        bool letters;
    };
    const Expected expected[] = {
        {"DEJAVU", "BOLD", 14, true}, {"DEJAVU", "STANDARD", 12, true}, {"A", "B", 0, true}, {"MISSING", "STANDARD", 9, false}};
    ASSERT_EQ(f->getFontCount(), 4);
    ASSERT_EQ(f->getFont()->getFonts().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        CSimpleFont6* member = f->getFontAt(i);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(f->getFont()->getFonts()[static_cast<size_t>(i)], member);
        EXPECT_EQ(member->getFamily().str(), expected[i].family) << i;
        EXPECT_EQ(member->getStyle().str(), expected[i].style) << i;
        EXPECT_EQ(member->getSize(), expected[i].size) << i;
        // A file that does not load still gives a (letterless) font.
        EXPECT_EQ(member->getCount() > 0, expected[i].letters) << i;
    }
    EXPECT_EQ(f->getFontAt(4), nullptr);
    EXPECT_EQ(f->getFont()->getBaseFont(), f->getFontAt(0));
    EXPECT_EQ(f->getFont()->get(CXString("dejavu"), CXString("standard"), 12), f->getFontAt(1));
    EXPECT_EQ(number("F^GETHEIGHT()"), f->getFontAt(0)->Height());
    EXPECT_GT(number("F^GETHEIGHT()"), 0);
}

// Refresh screens at 15 bits per pixel (the display stays the usual one).
class FifteenBitScreens : public CScreenSetup {
public:
    CScreenIfc* createRefreshScreen(CWindow* window, CDisplayIfc*) override {
        return new CRefreshScreen(window, window->GetScreenSize(), 15, false);
    }
};

// SETCOLOR packs the components for the refresh screen's depth and gives every font and the collection that
// default colour; the whole window is repainted at the next frame.
TEST_F(FontGameTest, SetColorPacksForTheScreenDepth) {
    struct Case {
        int bpp;
        const char* call;
        int colour;
    };
    const Case cases[] = {
        {16, "F^SETCOLOR(255, 255, 255)", -1},   {16, "F^SETCOLOR(255, 0, 0)", -2048},
        {16, "F^SETCOLOR(0, 255, 0)", 0x07E0},   {16, "F^SETCOLOR(256, 0, 0)", 0},
        {15, "F^SETCOLOR(255, 255, 255)", 0x7FFF}, {15, "F^SETCOLOR(255, 0, 0)", 0x7C00},
        {15, "F^SETCOLOR(0, 0, 255)", 0x001F},
    };
    FifteenBitScreens fifteen;
    int bpp = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        if (c.bpp != bpp) {
            if (c.bpp == 15) CWindow::setScreenFactory(&fifteen);
            ASSERT_TRUE(enter(kDejaVu));
            bpp = c.bpp;
        }
        ASSERT_EQ(screen()->GetBpp(), c.bpp);
        game().frame();
        ASSERT_FALSE(screen()->getRefreshList()->isWholeScreen());
        game().run(c.call);
        EXPECT_TRUE(screen()->getRefreshList()->isWholeScreen());
        CMC_Font* f = font("F");
        EXPECT_EQ(f->getFont()->getDefColor(), c.colour);
        for (int i = 0; i < f->getFontCount(); ++i) EXPECT_EQ(f->getFontAt(i)->getDefColor(), c.colour) << i;
    }
}

// SETSTYLE names the collection's family and SETFAMILY its style (as games have always had it); SETSIZE its
// size. The member fonts keep theirs, and so do the texts' lookups.
TEST_F(FontGameTest, TheCollectionsOwnNamesAreSwapped) {
    ASSERT_TRUE(enter(kDejaVu));
    CFontCollection* collection = font("F")->getFont();
    game().run("F^SETSTYLE(\"BOLD\")");
    EXPECT_EQ(collection->getFamily().str(), "BOLD");
    EXPECT_EQ(collection->getStyle().str(), "");
    game().run("F^SETFAMILY(\"SERIF\")");
    EXPECT_EQ(collection->getStyle().str(), "SERIF");
    EXPECT_EQ(collection->getFamily().str(), "BOLD");
    game().run("F^SETSIZE(30)");
    EXPECT_EQ(collection->getSize(), 30);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(font("F")->getFontAt(i)->getFamily().str(), "DEJAVU");
        EXPECT_EQ(font("F")->getFontAt(i)->getSize(), 12);
    }
    EXPECT_EQ(font("F")->getFontAt(1)->getStyle().str(), "BOLD");
}

// A FONT without fonts has no base font: GETHEIGHT answers 0, and texts on it measure and draw nothing.
TEST_F(FontGameTest, AFontWithoutFontsHasHeightZero) {
    ASSERT_TRUE(enter("OBJECT=E\nE:TYPE=FONT\nE:FILENAME=dejavu_12_standard.fnt\n"
                      "OBJECT=T\nT:TYPE=TEXT\nT:FONT=E\nT:TEXT=nothing <B>to<B> see\nT:TOCANVAS=TRUE\nT:VISIBLE=TRUE\n"
                      "T:RECT=0,0,200,100\n"));
    EXPECT_EQ(font("E")->getFontCount(), 0);
    EXPECT_EQ(value("E^GETHEIGHT()"), "0");
    EXPECT_EQ(value("T^GETWIDTH()"), "0");
    game().frames(2);
}

// CLONE makes nothing of a FONT.
TEST_F(FontGameTest, CloneMakesNothing) {
    ASSERT_TRUE(enter(kDejaVu));
    const int objects = game().scene()->getElementsNo();
    game().run("F^CLONE(2)");
    EXPECT_EQ(game().scene()->getElementsNo(), objects);
    EXPECT_EQ(object("F_1"), nullptr);
}

// The stored form keeps the fonts' names and sizes in order (no files): read back, the FONT has as many
// fonts, the same base font, and fonts without letters.
TEST_F(FontGameTest, TheStoredFormKeepsNamesAndSizes) {
    ASSERT_TRUE(enter(kDejaVu + std::string("OBJECT=E\nE:TYPE=FONT\n")));
    for (const char* name : {"F", "E"}) {
        SCOPED_TRACE(name);
        const std::string bytes = stored(font(name));
        CMC_Font copy(game().scene());
        copy.setScene(game().scene());
        CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy.serialize(&archive);
        EXPECT_FALSE(archive.failed());
        EXPECT_EQ(copy.getName().str(), name);
        ASSERT_NE(copy.getFont(), nullptr);
        ASSERT_EQ(copy.getFontCount(), font(name)->getFontCount());
        for (int i = 0; i < copy.getFontCount(); ++i) {
            EXPECT_EQ(copy.getFontAt(i)->getFamily(), font(name)->getFontAt(i)->getFamily());
            EXPECT_EQ(copy.getFontAt(i)->getStyle(), font(name)->getFontAt(i)->getStyle());
            EXPECT_EQ(copy.getFontAt(i)->getSize(), font(name)->getFontAt(i)->getSize());
            EXPECT_EQ(copy.getFontAt(i)->getCount(), 0);
        }
        EXPECT_EQ(copy.getFont()->getBaseFont(), copy.getFontAt(0));
        EXPECT_EQ(copy.getHeight(), 0);
        // Stored again, the bytes are the same.
        EXPECT_EQ(stored(&copy), bytes);
        copy.done(true);
    }
}

// A count the remaining bytes cannot hold fails the read before anything is made.
TEST_F(FontGameTest, AStoredCountBeyondTheBytesFailsTheRead) {
    ASSERT_TRUE(enter(kDejaVu));
    const std::string whole = stored(font("F"));
    // The head: the name "F" (4 + 1 bytes) and no bindings (4); then the count.
    const size_t countAt = 9;
    for (int32_t count : {4, 1000000, 0x7FFFFFFF, -1}) {
        SCOPED_TRACE(count);
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i) bytes[countAt + i] = static_cast<char>((static_cast<uint32_t>(count) >> (8 * i)) & 0xFF);
        CMC_Font copy(game().scene());
        copy.setScene(game().scene());
        CFile_Stream file(bytes.data(), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy.serialize(&archive);
        EXPECT_TRUE(archive.failed());
        EXPECT_LE(copy.getFontCount(), 3);
    }
}

} // namespace
} // namespace tandrel::test
