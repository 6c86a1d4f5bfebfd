// The download dialog's model on the loopback test server, driven without
// drawing; then the drawn dialog in a window of the dummy video driver.

#include "launcher/CDownloadDialog.h"
#include "launcher/CDownloadManager.h"
#include "net/CInternet.h"
#include "platform/Cp1250.h"
#include "platform/DialogWindow.h"
#include "platform/HttpGet.h"
#include "tests/support/HttpFixture.h"
#include "tests/support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#ifndef TANDREL_LAUNCHER_FIXTURES
#define TANDREL_LAUNCHER_FIXTURES "."
#endif

namespace tandrel::test {
namespace {

std::string status(const CDownloadManager& manager) { return platform::Cp1250::toUtf8(manager.statusText().view()); }
std::string button(const CDownloadManager& manager) { return platform::Cp1250::toUtf8(manager.buttonText().view()); }

// Each turn runs one step and only then asks the condition, so the condition sees texts and counts
// as that step left them. False means the deadline passed first; with the default that is 30
// seconds.
bool stepUntil(CDownloadManager& manager, const std::function<bool()>& done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        manager.step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A request for release/ with a key lets the answer held under the same key go on, as "half" does
// below. The sink accepts and drops what arrives, and go stays true so that nothing cuts the
// request short.
void release(const HttpFixture& server, const std::string& key) {
    class Drop : public platform::HttpGet::Sink {
        bool onStart(int64_t) override { return true; }
        bool onData(const char*, std::size_t) override { return true; }
    } drop;
    std::atomic<bool> go{true};
    platform::HttpGet get;
    get.run(server.base() + "release/" + key, "test", drop, go);
}

class CDownloadManagerTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test's body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.ok()); }
    TempDir dir;
    // Must stay below dir: it is built from that folder's path, and members are destroyed in
    // reverse order, so the guard goes before the folder does.
    CurrentFolderGuard inside{dir.path()};
    HttpFixture server;
};

TEST_F(CDownloadManagerTest, ProgressThenInstall) {
    CDownloadManager manager;
    manager.setDownloadBase(CXString((server.base() + "pause/1024/512/half/").c_str()));
    bool result = false;
    // download() calls this view in place of the drawn dialog. A failed ASSERT in it leaves only
    // the lambda; download() then still returns and the checks after it still run.
    manager.setView([&](CDownloadManager& m) {
        m.open();
        EXPECT_TRUE(m.timerRunning());
        EXPECT_EQ(button(m), "Anuluj");
        ASSERT_TRUE(stepUntil(m, [&] { return m.getInternet()->getDataBytes() == 512; }));
        // The byte count can reach 512 after the last step took its texts, so one more step brings
        // the status and the progress up to it: 512 of 1024 is 50 percent.
        m.step();
        EXPECT_EQ(status(m), "Wczytuję plik game.qar( 512/1024) ");
        EXPECT_EQ(m.progress(), 50);
        EXPECT_EQ(button(m), "Anuluj");
        release(server, "half");
        ASSERT_TRUE(stepUntil(m, [&] { return button(m) == "Instaluj >>"; }));
        EXPECT_FALSE(m.ended());  // a finished download does not close the dialog
        // Pressed while the button offers to install, this makes download() return true; the same
        // press on the cancel or finish button gives false in the tests below.
        m.press();
    });
    result = manager.download(CXString("game.qar"), CXString(server.base().c_str()));
    EXPECT_TRUE(result);
    EXPECT_EQ(std::filesystem::file_size(dir / "temp" / "game.qar"), 1024u);
}

TEST_F(CDownloadManagerTest, FailuresShowTheirTextAndTheFinishButton) {
    struct Case {
        std::string server;
        std::string base;
        std::string text;
    };
    // The last two cases keep a working download base, so their failure comes from the server
    // address alone: once empty, once a local port where no server is expected to listen.
    const Case cases[] = {
        {server.base(), server.base() + "status/404/", "Wystąpił błąd: Plik game.qar nie zostal znaleziony na serwerze."},
        {"", server.base(), "Nie moge połączyć z serwerem Orvenstead."},
        {"http://127.0.0.1:1/", server.base(), "Nie moge połączyć z serwerem Orvenstead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CDownloadManager manager;
        manager.setDownloadBase(CXString(c.base.c_str()));
        manager.setView([&](CDownloadManager& m) {
            m.open();
            ASSERT_TRUE(stepUntil(m, [&] { return button(m) == "Zakończ"; }));
            EXPECT_EQ(status(m), c.text);
            EXPECT_EQ(m.progress(), 0);
            m.press();
        });
        EXPECT_FALSE(manager.download(CXString("game.qar"), CXString(c.server.c_str())));
    }
}

TEST_F(CDownloadManagerTest, CancelStopsAndJoinsTheDownload) {
    for (int round = 0; round < 5; ++round) {
        CDownloadManager manager;
        manager.setDownloadBase(CXString((server.base() + "stall/").c_str()));
        manager.setView([&](CDownloadManager& m) {
            m.open();
            EXPECT_EQ(status(m), "Łączę się z serwerem Orvenstead....");
            // Rounds 0, 2 and 4 cancel after the first bytes have come, rounds 1 and 3 right after
            // the opening, so both moments are tried. The result is not checked: a wait that runs
            // out still goes on to the cancel.
            if (round % 2 == 0) stepUntil(m, [&] { return m.getInternet()->getDataBytes() > 0; });
            m.press();
            EXPECT_TRUE(m.ended());
        });
        EXPECT_FALSE(manager.download(CXString("100000"), CXString(server.base().c_str())));
        // A cancelled download must leave no partial file behind in temp.
        EXPECT_FALSE(std::filesystem::exists(dir / "temp" / "100000"));
    }
}

TEST(CDownloadManagerPercentTest, WholePartOfThePercentage) {
    // 1 of 3 is 33.3 and is cut to 33. A total of 0 gives 0 instead of a division by zero. The
    // largest int times 100 does not fit in 32 bits, so the calculation must not be done in int.
    const int cases[][3] = {{512, 1024, 50}, {1, 3, 33}, {0, 0, 0}, {5, 0, 0}, {1024, 1024, 100}, {2147483647, 2147483647, 100}};
    for (const auto& c : cases) EXPECT_EQ(CDownloadManager::getPercent(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

// The dialog drawn by the software renderer of the dummy video driver, compared with the stored picture
// (TANDREL_UPDATE_REFERENCE=1 writes it anew).
TEST(CDownloadDialogTest, TheDrawnDialogMatchesItsReference) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || std::string(driver) != "dummy") GTEST_SKIP() << "the reference is the dummy driver's";
    TempDir dir;
    CurrentFolderGuard inside(dir.path());
    CDownloadManager manager;
    manager.prepare(CXString("game.qar"), CXString());
    manager.open();  // no server: the no-connection text and "Zakończ"
    // The start value stays if the draw callback never runs, and the comparison with the empty
    // string then fails.
    std::string missing = "(not drawn)";
    platform::DialogWindow window;
    ASSERT_TRUE(window.open(CDownloadManager::title().view(), CDownloadDialog::WIDTH, CDownloadDialog::HEIGHT, 300,
                            200, [&] {
                                CDownloadDialog::draw(manager);
                                missing = CDownloadDialog::missingGlyphs("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
                            }));
    // ImGui can need more than one frame to settle a layout, so the picture is read back only
    // after the third.
    for (int i = 0; i < 3; ++i) {
        window.pump();
        window.present();
    }
    EXPECT_EQ(missing, "");
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(window.readBack(pixels, width, height));
    ASSERT_EQ(width, CDownloadDialog::WIDTH);
    ASSERT_EQ(height, CDownloadDialog::HEIGHT);

    // The reference: width, height, then the pixels as 0x00RRGGBB, little-endian.
    const std::string path = std::string(TANDREL_LAUNCHER_FIXTURES) + "/download_dialog.rgb";
    std::string bytes;
    // Shifting out one byte at a time, lowest first, gives the same file on every host: a width of
    // 300 (0x12C) becomes 2C 01 00 00, and a pixel its blue, green, red and a zero.
    for (int v : {width, height}) for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFF);
    for (uint32_t p : pixels) for (int i = 0; i < 4; ++i) bytes += static_cast<char>(p >> (8 * i) & 0xFF);
    if (std::getenv("TANDREL_UPDATE_REFERENCE") != nullptr) {
        // The unnamed stream is closed at the end of this statement, so the read below already
        // finds the new file, and an update run compares the picture with itself.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string reference((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(reference.empty()) << "no reference at " << path;
    // Compared inside EXPECT_TRUE, so a difference prints the message and not two whole pictures.
    EXPECT_TRUE(reference == bytes) << "the drawn dialog differs from " << path;
}

// The drawn dialog's own loop: the system's quit (as the close box) ends it like the button.
TEST(CDownloadDialogTest, ClosingTheDrawnDialogCancels) {
    TempDir dir;
    CurrentFolderGuard inside(dir.path());
    HttpFixture server;
    ASSERT_TRUE(server.ok());
    CDownloadManager manager;
    manager.setDownloadBase(CXString((server.base() + "stall/").c_str()));
    // With no view set, download() runs the dialog's loop and blocks this thread, so the quit has
    // to come from another one; SDL_PushEvent may be called from any thread. Keep ASSERT out of
    // the lines before the join: an early return would destroy a joinable thread and end the
    // program.
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    EXPECT_FALSE(manager.download(CXString("100000"), CXString(server.base().c_str())));
    closer.join();
    EXPECT_TRUE(manager.ended());
    EXPECT_FALSE(std::filesystem::exists(dir / "temp" / "100000"));
}

} // namespace
} // namespace tandrel::test
