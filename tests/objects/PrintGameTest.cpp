// APPLICATION's PRINT in a running game: the rectangle the printer is given
// (the whole screen, four numbers, the box of what a named object shows) and
// the whole path to a saved document.
#include "graphics/CPrintDialog.h"
#include "graphics/CPrintService.h"
#include "script/CMC_Application_Runner.h"
#include "tests/objects/AnimoTestSupport.h"
#include "tests/objects/ImageTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// The printer service with its printing taken over: it remembers what it was asked to print.
class RecordingPrinter : public CPrintService {
public:
    void print(CWindow* window, const CXRect& rect) override {
        windows.push_back(window);
        rects.push_back(rect);
    }
    std::vector<CWindow*> windows;
    std::vector<CXRect> rects;
};

// A presenter whose player always saves.
class SavingPresenter : public CPrintDialogPresenter {
public:
    void present(CPrintDialog& dialog) override {
        dialog.select(dialog.getChoiceCount() - 1);
        dialog.confirm();
    }
};

const char kPicture[] = "OBJECT=A\nA:TYPE=IMAGE\nA:FILENAME=pic.img\nA:TOCANVAS=TRUE\nA:VISIBLE=TRUE\nA:PRIORITY=10\n";

class PrintGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        game().writeFile("GAME/Dane/S1/pic.img", testImageBytes(50, 20, 0x1000));
    }
    void TearDown() override {
        CMC_Application_Runner::setPrintIfc(nullptr);
        AnimoGameFixture::TearDown();
    }
};

TEST_F(PrintGameTest, PrintOfANamePrintsItsBox) {
    RecordingPrinter printer;
    CMC_Application_Runner::setPrintIfc(&printer);
    ASSERT_TRUE(enter(kPicture));
    game().run("A^SETPOSITION(30, 40)");
    struct Case {
        const char* line;
        CXRect expected;
    };
    const Case cases[] = {
        {"GAME^PRINT(\"A\")", CXRect(30, 40, 80, 60)},
        {"GAME^PRINT()", CXRect(0, 0, 800, 600)},
        {"GAME^PRINT(5, 6, 70, 80)", CXRect(5, 6, 70, 80)},
        {"GAME^PRINT(\"NOTHING\")", CXRect(0, 0, 800, 600)},
        {"GAME^PRINT(\"A\", \"A\")", CXRect(0, 0, 800, 600)},
    };
    for (const Case& c : cases) {
        printer.rects.clear();
        EXPECT_EQ(value(c.line), "") << c.line;
        ASSERT_EQ(printer.rects.size(), 1u) << c.line;
        EXPECT_EQ(printer.rects[0], c.expected) << c.line;
        EXPECT_EQ(printer.windows.back(), game().window());
    }
    // The box follows the object.
    game().run("A^SETPOSITION(100, 200)");
    printer.rects.clear();
    game().run("GAME^PRINT(\"A\")");
    ASSERT_EQ(printer.rects.size(), 1u);
    EXPECT_EQ(printer.rects[0], CXRect(100, 200, 150, 220));
}

// Without a registered printer PRINT does nothing.
TEST_F(PrintGameTest, PrintWithoutAPrinterDoesNothing) {
    ASSERT_TRUE(enter(kPicture));
    EXPECT_EQ(value("GAME^PRINT(\"A\")"), "");
}

// The whole path: the named object's box taken from the screen and saved as a document.
TEST_F(PrintGameTest, PrintOfANameSavesItsPicture) {
    TempDir documents;
    SavingPresenter presenter;
    CPrintService printer;
    printer.setPresenter(&presenter);
    printer.setSaveFolder(documents.path().string());
    printer.setServer((documents / "no-server.sock").string());
    CMC_Application_Runner::setPrintIfc(&printer);
    ASSERT_TRUE(enter(kPicture));
    game().run("GAME^PRINT(\"A\")");
    const std::string saved = documents.read("DocPrint.pdf");
    EXPECT_EQ(saved.compare(0, 5, "%PDF-"), 0);
    game().frame();
}

} // namespace
} // namespace tandrel::test
