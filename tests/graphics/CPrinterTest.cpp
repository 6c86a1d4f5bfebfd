// Printing the window's picture: the page's maths, the print dialog's model,
// the picture taken from the screen, the page in memory against a golden, and
// the three ends of a job: cancelled, saved as a PDF document (never over
// another), and printed on a queue of a private print server.
#include "graphics/CPrintDialog.h"
#include "graphics/CPrintService.h"
#include "graphics/CPrinter.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"

#include "shell/CWindow.h"
#include "tests/graphics/PixelTestSupport.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/PrivateCupsServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using tandrel::test::PrivateCupsServer;
using tandrel::test::TempDir;

namespace {

// A presenter whose player answers as the test says, remembering the choices shown.
class ScriptedPresenter : public CPrintDialogPresenter {
public:
    explicit ScriptedPresenter(std::function<void(CPrintDialog&)> answer) : m_answer(std::move(answer)) {}
    void present(CPrintDialog& dialog) override {
        ++shown;
        choices.clear();
        for (int i = 0; i < dialog.getChoiceCount(); ++i) choices.push_back(dialog.getChoiceText(i));
        m_answer(dialog);
    }
    int shown = 0;
    std::vector<std::string> choices;

private:
    std::function<void(CPrintDialog&)> m_answer;
};

void saveAsPdf(CPrintDialog& dialog) {
    dialog.select(dialog.getChoiceCount() - 1);
    dialog.confirm();
}

// Four screen colours (RGB565) and what they print as.
const std::vector<uint16_t> kStrip = {0xF800, 0x07E0, 0x001F, 0x8410};
const std::vector<uint32_t> kStripPrinted = {0xFF0000, 0x00FF00, 0x0000FF, 0x848284};

// A headless window showing the strip (4 × 1) at (100, 50) on a black background.
class CPrinterTest : public testing::Test {
protected:
    void SetUp() override {
        CWindow::setScreenFactory(&CScreenSetup::instance());
        m_window = std::make_unique<CWindow>(nullptr, "");
        ASSERT_EQ(m_window->CreateSurface(nullptr), 0);
        m_strip.reset(pixeltest::makeObject(4, 1, 16, kStrip));
        m_strip->SetPosition(100, 50);
        CColor black(0, 0, 0);
        refresh()->SetBackground(&black);
        refresh()->put(m_strip.get(), 1);
        m_service.setSaveFolder(m_documents.path().string());
        // No print server unless a test starts one: the user's own is never asked.
        m_service.setServer((m_documents / "no-server.sock").string());
    }
    void TearDown() override {
        if (m_window != nullptr) *refresh() >> m_strip.get();
        m_strip.reset();
        m_window.reset();
        CWindow::setScreenFactory(nullptr);
    }
    CRefreshScreen* refresh() { return dynamic_cast<CRefreshScreen*>(m_window->GetRefreshScreenInterface()); }
    int savedFiles() const {
        int files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_documents.path())) ++files;
        return files;
    }

    std::unique_ptr<CWindow> m_window;
    std::unique_ptr<CGraphicsObject> m_strip;
    TempDir m_documents;
    CPrintService m_service;
};

} // namespace

// The picture is stretched as large as fits with its proportions kept (truncated) and centred.
TEST(CPrinterPageTest, PictureIsFittedAndCentredOnThePage) {
    struct Case {
        CXSize picture, page;
        CXRect expected;
    };
    const Case cases[] = {
        {CXSize(1600, 600), CXSize(4800, 3300), CXRect(0, 750, 4800, 2550)},   // wider: the page's width
        {CXSize(600, 1600), CXSize(4800, 3300), CXRect(1781, 0, 3018, 3300)},  // taller: the page's height
        {CXSize(1600, 1100), CXSize(4800, 3300), CXRect(0, 0, 4800, 3300)},    // the page's own proportions
        {CXSize(800, 600), CXSize(3508, 2480), CXRect(101, 0, 3407, 2480)},    // the screen on A4
        {CXSize(8, 155), CXSize(3508, 2480), CXRect(1690, 0, 1818, 2480)},
        {CXSize(1, 1), CXSize(3508, 2480), CXRect(514, 0, 2994, 2480)},
        {CXSize(0, 600), CXSize(3508, 2480), CXRect(0, 0, 0, 0)},
        {CXSize(800, -1), CXSize(3508, 2480), CXRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrinter::fitOnPage(c.picture, c.page), c.expected) << c.picture.width << "x" << c.picture.height;
}

// The dialog offers the queues, the default one chosen, and saving last; it is answered once.
TEST(CPrinterPageTest, DialogOffersTheQueuesAndSavingAndIsAnsweredOnce) {
    CPrintDialog dialog({{"Office", "", false}, {"Office", "duplex", true}});
    ASSERT_EQ(dialog.getChoiceCount(), 3);
    EXPECT_EQ(dialog.getChoiceText(0), "Office");
    EXPECT_EQ(dialog.getChoiceText(1), "Office/duplex");
    EXPECT_EQ(dialog.getChoiceText(2), "Save as PDF");
    EXPECT_EQ(dialog.getChoiceText(3), "");
    EXPECT_EQ(dialog.getSelected(), 1);
    EXPECT_STREQ(dialog.getConfirmText(), "Print");
    dialog.select(3);
    dialog.select(-1);
    EXPECT_EQ(dialog.getSelected(), 1);
    dialog.select(2);
    EXPECT_STREQ(dialog.getConfirmText(), "Save");
    EXPECT_EQ(dialog.getQueue(), nullptr);
    dialog.select(0);
    dialog.confirm();
    dialog.cancel();
    dialog.select(2);
    EXPECT_EQ(dialog.getAnswer(), CPrintDialog::Answer::PRINT);
    ASSERT_NE(dialog.getQueue(), nullptr);
    EXPECT_EQ(dialog.getQueue()->instance, "");

    CPrintDialog none({});
    EXPECT_EQ(none.getChoiceCount(), 1);
    EXPECT_TRUE(none.isSaveSelected());
    none.cancel();
    none.confirm();
    EXPECT_EQ(none.getAnswer(), CPrintDialog::Answer::CANCEL);
}

// The picture is what the screen shows after a redraw, in the rectangle clamped to the screen.
TEST_F(CPrinterTest, CaptureTakesTheRedrawnScreenInTheClampedRectangle) {
    CXRect rect(100, 50, 104, 51);
    EXPECT_EQ(CPrinter::capture(m_window.get(), rect), kStripPrinted);
    EXPECT_EQ(rect, CXRect(100, 50, 104, 51));
    // Clamped to the screen.
    m_strip->SetPosition(797, 599);
    CXRect corner(797, 599, 900, 700);
    EXPECT_EQ(CPrinter::capture(m_window.get(), corner),
              std::vector<uint32_t>(kStripPrinted.begin(), kStripPrinted.end() - 1));
    EXPECT_EQ(corner, CXRect(797, 599, 800, 600));
    CXRect before(-5, -5, 2, 1);
    EXPECT_EQ(CPrinter::capture(m_window.get(), before), std::vector<uint32_t>(2, 0));
    EXPECT_EQ(before, CXRect(0, 0, 2, 1));
    // Nothing left, or no screen: nothing.
    CXRect outside(900, 0, 950, 10);
    EXPECT_TRUE(CPrinter::capture(m_window.get(), outside).empty());
    CXRect inverted(10, 10, 5, 5);
    EXPECT_TRUE(CPrinter::capture(m_window.get(), inverted).empty());
    CXRect any(0, 0, 10, 10);
    EXPECT_TRUE(CPrinter::capture(nullptr, any).empty());
}

// The page in memory: white, with the picture stretched 16 times into the middle of the A4 page (8 × 155
// fills its 2480 dots of height). A power of two, which the renderer's fixed-point sampling holds exactly.
TEST_F(CPrinterTest, PageOfAPictureEqualsTheGolden) {
    const int w = 8, h = 155, scale = 16, left = (CPrinter::PAGE_WIDTH - w * scale) / 2;
    std::vector<uint16_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.push_back(static_cast<uint16_t>(i * 421 + 7));
    std::unique_ptr<CGraphicsObject> picture(pixeltest::makeObject(w, h, 16, pixels));
    picture->SetPosition(300, 200);
    refresh()->put(picture.get(), 2);
    CXRect rect(300, 200, 300 + w, 200 + h);
    std::vector<uint32_t> captured = CPrinter::capture(m_window.get(), rect);
    *refresh() >> picture.get();
    ASSERT_EQ(captured.size(), pixels.size());
    const std::vector<uint32_t> page = CPrinter::makePage(captured, CXSize(w, h)).render();
    const int pageWidth = CPrinter::PAGE_WIDTH;
    ASSERT_EQ(page.size(), static_cast<size_t>(pageWidth) * static_cast<size_t>(CPrinter::PAGE_HEIGHT));
    std::vector<uint32_t> golden(page.size(), 0xFFFFFF);
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            golden[static_cast<size_t>(y * pageWidth + left + x)] =
                captured[static_cast<size_t>(y / scale * w + x / scale)];
    const auto difference = std::mismatch(page.begin(), page.end(), golden.begin());
    EXPECT_TRUE(difference.first == page.end())
        << "first difference at " << (difference.first - page.begin()) % pageWidth << ","
        << (difference.first - page.begin()) / pageWidth << ": " << std::hex << *difference.first << " for "
        << *difference.second;
}

// Cancelling, or no dialog at all, prints and saves nothing.
TEST_F(CPrinterTest, CancelPrintsNothing) {
    ScriptedPresenter cancel([](CPrintDialog& dialog) {
        dialog.select(dialog.getChoiceCount() - 1);
        dialog.cancel();
    });
    ScriptedPresenter silent([](CPrintDialog&) {});
    const std::vector<CPrintDialogPresenter*> presenters = {&cancel, &silent, nullptr};
    for (CPrintDialogPresenter* presenter : presenters) {
        m_service.setPresenter(presenter);
        CPrinter printer(m_window.get(), CXRect(0, 0, 800, 600), m_service);
        EXPECT_EQ(printer.getOutcome(), CPrinter::Outcome::CANCELLED);
        EXPECT_EQ(printer.getSavedPath(), "");
    }
    EXPECT_EQ(cancel.shown, 1);
    EXPECT_EQ(silent.shown, 1);
    EXPECT_EQ(savedFiles(), 0);
}

// "Save as PDF" writes DocPrint.pdf, then DocPrint (2).pdf: one landscape page titled DocPrint each.
TEST_F(CPrinterTest, SaveAsPdfWritesOneLandscapePageNeverOverAnother) {
    ScriptedPresenter presenter(saveAsPdf);
    m_service.setPresenter(&presenter);
    CPrinter first(m_window.get(), CXRect(0, 0, 800, 600), m_service);
    EXPECT_EQ(presenter.choices.back(), "Save as PDF");
    ASSERT_EQ(first.getOutcome(), CPrinter::Outcome::SAVED);
    EXPECT_EQ(first.getSavedPath(), (m_documents / "DocPrint.pdf").string());
    const std::string firstBytes = m_documents.read("DocPrint.pdf");
    CPrinter second(m_window.get(), CXRect(100, 50, 104, 51), m_service);
    ASSERT_EQ(second.getOutcome(), CPrinter::Outcome::SAVED);
    EXPECT_EQ(second.getSavedPath(), (m_documents / "DocPrint (2).pdf").string());
    EXPECT_EQ(m_documents.read("DocPrint.pdf"), firstBytes);
    EXPECT_EQ(savedFiles(), 2);
    ASSERT_EQ(firstBytes.compare(0, 5, "%PDF-"), 0);

    if (!tandrel::test::havePdfinfo()) GTEST_SKIP() << "pdfinfo is not installed (package poppler-utils)";
    for (const std::string& path : {first.getSavedPath(), second.getSavedPath()}) {
        auto info = tandrel::test::pdfinfo(path);
        EXPECT_EQ(info["Title"], "DocPrint");
        EXPECT_EQ(info["Pages"], "1");
        double width = 0, height = 0;
        ASSERT_EQ(std::sscanf(info["Page size"].c_str(), "%lf x %lf", &width, &height), 2) << info["Page size"];
        EXPECT_GT(width, height);
        EXPECT_NE(info["Page size"].find("A4"), std::string::npos) << info["Page size"];
    }
}

// An empty rectangle, or a folder that cannot take the document, saves nothing.
TEST_F(CPrinterTest, NothingToPrintOrNowhereToSaveFails) {
    ScriptedPresenter presenter(saveAsPdf);
    m_service.setPresenter(&presenter);
    CPrinter empty(m_window.get(), CXRect(900, 700, 1000, 800), m_service);
    EXPECT_EQ(empty.getOutcome(), CPrinter::Outcome::FAILED);
    m_service.setSaveFolder((m_documents / "missing").string());
    CPrinter nowhere(m_window.get(), CXRect(0, 0, 10, 10), m_service);
    EXPECT_EQ(nowhere.getOutcome(), CPrinter::Outcome::FAILED);
    EXPECT_EQ(savedFiles(), 0);
}

// A private print server's queue is offered, and the job "DocPrint" it receives is the one-page document.
TEST_F(CPrinterTest, QueueOfAPrivateServerReceivesTheDocument) {
    const std::string missing = PrivateCupsServer::missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    PrivateCupsServer server;
    ASSERT_TRUE(server.started()) << server.log();
    m_service.setServer(server.socket());

    ScriptedPresenter cancel([](CPrintDialog& dialog) { dialog.cancel(); });
    m_service.setPresenter(&cancel);
    CPrinter cancelled(m_window.get(), CXRect(0, 0, 800, 600), m_service);
    EXPECT_EQ(cancelled.getOutcome(), CPrinter::Outcome::CANCELLED);
    EXPECT_EQ(cancel.choices, (std::vector<std::string>{PrivateCupsServer::QUEUE, "Save as PDF"}));

    ScriptedPresenter print([](CPrintDialog& dialog) {
        dialog.select(0);
        dialog.confirm();
    });
    m_service.setPresenter(&print);
    CPrinter printed(m_window.get(), CXRect(0, 0, 800, 600), m_service);
    ASSERT_EQ(printed.getOutcome(), CPrinter::Outcome::PRINTED);
    EXPECT_GT(printed.getJob(), 0);
    const std::string received = server.waitForJob(30000);
    ASSERT_EQ(received.compare(0, 5, "%PDF-"), 0) << server.log();
    EXPECT_EQ(server.finishedJobs(), 1);
    EXPECT_NE(server.log().find("argv[3]=\"DocPrint\""), std::string::npos);
    EXPECT_EQ(savedFiles(), 0);

    if (!tandrel::test::havePdfinfo()) GTEST_SKIP() << "pdfinfo is not installed (package poppler-utils)";
    const auto path = m_documents.write("received.pdf", received);
    auto info = tandrel::test::pdfinfo(path.string());
    EXPECT_EQ(info["Title"], "DocPrint");
    EXPECT_EQ(info["Pages"], "1");
}
