// Graphic methods called with coordinates at the 32-bit limits in a running headless game: sums of a
// position and a size wrap as every coordinate of the engine does, never overflow (the sanitizer build
// stops at the first overflow), and a rectangle that wraps past the largest coordinate holds no point.
#include "controls/CButton.h"
#include "controls/CXDialog.h"
#include "graphics/CRefreshScreen.h"
#include "objects/interactive/CMC_Dialog.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

// A 20 × 10 picture I with an alpha plane, the walker A (its frames 20 × 10 at most), a 60 × 40 canvas C
// with a background layer and a dialog D.
const char kScene[] =
    "OBJECT=I\nI:TYPE=IMAGE\nI:FILENAME=pic.img\nI:TOCANVAS=TRUE\nI:VISIBLE=TRUE\nI:PRELOAD=TRUE\n"
    "OBJECT=A\nA:TYPE=ANIMO\nA:FILENAME=walk.ann\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRELOAD=TRUE\n"
    "OBJECT=C\nC:TYPE=CANVAS\nC:WIDTH=60\nC:HEIGHT=40\nC:ALPHA=TRUE\nC:BACKGROUND=TRUE\nC:PRIORITY=5\n"
    "OBJECT=D\nD:TYPE=DIALOG\n";

class ExtremeCoordinatesGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(20, 10, 0x1000));
    }
    void TearDown() override {
        AnimoGameFixture::TearDown();
        CRefreshScreen::setDefUnitSource(nullptr);
    }
};

TEST_F(ExtremeCoordinatesGameTest, SumsOfPositionsAndSizesWrap) {
    ASSERT_TRUE(enter(kScene));
    struct Row {
        const char* line;      // run first (may be empty)
        const char* query;     // its value is compared (may be null)
        const char* expected;
    };
    const Row rows[] = {
        // Inside the rectangle as ever.
        {"I^SETPOSITION(100, 50)", "I^GETPIXEL(100, 50)", "4096"},
        {"", "I^GETPIXEL(119, 59)", "4295"},  // 0x1000 + 9 × 20 + 19
        // A rectangle reaching past the largest coordinate wraps: it holds no point.
        {"I^SETPOSITION(2147483647, 2147483647)", "I^GETPIXEL(2147483647, 2147483647)", "0"},
        {"", "I^GETALPHA(2147483647, 2147483647)", "0"},
        {"I^SETPOSITION(2147483640, 2147483645)", "I^GETPIXEL(2147483645, 2147483646)", "0"},
        {"", "I^GETALPHA(-2147483648, 0)", "0"},
        // Anchors at the far corner wrap; SETPOSITION then subtracts them (wrapping again).
        {"I^SETANCHOR(\"RIGHTLOWER\")", nullptr, nullptr},
        {"I^SETPOSITION(0, 0)", "I^GETPOSITIONX()", "2147483636"},
        {"", "I^GETPOSITIONY()", "2147483641"},
        {"I^SETANCHOR(\"CENTER\")", nullptr, nullptr},
        {"A^SETPOSITION(2147483647, 2147483647)", "A^GETPIXEL(2147483647, 2147483647)", "0"},
        {"", "A^GETALPHA(2147483647, 2147483647)", "0"},
        {"", "A^GETENDX()", nullptr},
        {"", "A^GETCENTERY()", nullptr},
        {"A^SETANCHOR(\"RIGHTLOWER\")", nullptr, nullptr},
        {"A^SETANCHOR(\"BOTTOM\")", nullptr, nullptr},
        // A stamp placed at the far corner marks a wrapped place dirty and stamps nothing.
        {"I^SETANCHOR(0, 0)", nullptr, nullptr},
        {"C^SETPOSITION(10, 10)", nullptr, nullptr},
        {"C^DRAW(\"I\", 2147483647, 2147483647)", "C^GETNUMVISIBLEPIXELS()", "0"},
        {"C^SETPOSITION(2147483647, 2147483647)", nullptr, nullptr},
        {"C^DRAW(\"I\", 2147483647, 2147483647)", "C^GETNUMVISIBLEPIXELS()", "0"},
        // A background whose top lies at the largest coordinate: its strip's bottom wraps.
        {"I^SETPOSITION(0, 2147483647)", nullptr, nullptr},
        {"D^SETBACKGROUND(\"I\")", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        if (row.line[0] != '\0') game().run(row.line);
        if (row.query == nullptr) continue;
        const std::string got = value(row.query);
        if (row.expected != nullptr) EXPECT_EQ(got, row.expected) << row.line << " / " << row.query;
    }
    auto* dialog = dynamic_cast<CMC_Dialog*>(game().scene()->CMC_ObjectsContainer::getObject(CXString("D")));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getDialog()->getDragBar(), nullptr);
    const CXRect strip = dialog->getDialog()->getDragBar()->getActiveRect();
    EXPECT_EQ(strip.top, 2147483647);
    EXPECT_EQ(strip.bottom, static_cast<int>(2147483647u + CXDialog::STRIP_HEIGHT));
    game().frame();
}

} // namespace
} // namespace tandrel::test
