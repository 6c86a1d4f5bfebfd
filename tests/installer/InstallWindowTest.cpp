// The installer's window under a virtual X display: pushed clicks walk every
// page, each page's first frame is saved, and the game's picture shows
// exactly. Runs in its own CTest entry with an Xvfb fixture; skipped
// elsewhere (no INSTALLER_XVFB in the environment).
#include "installer/CDirectoryDlg.h"
#include "installer/CInstallDlg.h"
#include "installer/CInstallIni.h"
#include "installer/CInstallWindow.h"
#include "installer/CSourceDisc.h"
#include "platform/RegistryStore.h"
#include "InstallerFixtures.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace installer_test;
using tandrel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The picture's colour at a pixel: a pattern of eight colours over a gradient, different at neighbouring pixels.
uint32_t pictureColour(int x, int y) {
    const int k = (x / 7 + y / 5 + (x * y) % 3) % 8;
    const uint32_t r = k & 1 ? 0xFF : static_cast<uint32_t>(x * 255 / 349);
    const uint32_t g = k & 2 ? 0xFF : static_cast<uint32_t>(y * 255 / 249);
    const uint32_t b = k & 4 ? 0xFF : static_cast<uint32_t>((x + y) % 256);
    return r << 16 | g << 8 | b;
}

// A colour at the window's depth (the screen is 16-bit 5-6-5).
uint16_t to565(uint32_t p) {
    return static_cast<uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
}

// A 24-bit Windows bitmap of the picture.
std::string pictureBmp(int width, int height) {
    const int row = (width * 3 + 3) / 4 * 4;
    std::string out = "BM";
    putLe(out, static_cast<uint32_t>(54 + row * height), 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<uint32_t>(width), 4);
    putLe(out, static_cast<uint32_t>(height), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    putLe(out, 0, 4);
    putLe(out, static_cast<uint32_t>(row * height), 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pictureColour(x, y);
            line += static_cast<char>(c & 0xFF);
            line += static_cast<char>((c >> 8) & 0xFF);
            line += static_cast<char>((c >> 16) & 0xFF);
        }
        line.resize(static_cast<std::size_t>(row), '\0');
        out += line;
    }
    return out;
}

// Saves what the window shows as a binary PPM.
bool saveFrame(CInstallWindow& window, const fs::path& path) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!window.readWindow(pixels, width, height)) return false;
    std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (uint32_t p : pixels) {
        out += static_cast<char>((p >> 16) & 0xFF);
        out += static_cast<char>((p >> 8) & 0xFF);
        out += static_cast<char>(p & 0xFF);
    }
    writeFile(path, out);
    return true;
}

// Clicks through the window: on each frame, the control to press for what is showing.
class Walker {
public:
    Walker(const fs::path& frames) : m_frames(frames) {}

    void onFrame(CInstallWindow& window) {
        const std::string showing = window.showing();
        if (showing != m_last) {
            m_last = showing;
            m_seen.push_back(showing);
            m_wait = 3;  // let the page settle for a few frames
            if (saveFrame(window, m_frames / (std::to_string(m_seen.size()) + "-" + showing + ".ppm"))) ++m_saved;
            if (showing == "main" && !m_pictureChecked) checkPicture(window);
            return;
        }
        if (m_wait > 0) {
            --m_wait;
            return;
        }
        if (m_releasePending) {
            tandrel::test::pushButton(m_windowId, SDL_BUTTON_LEFT, false, m_x, m_y);
            m_releasePending = false;
            m_wait = 3;
            return;
        }
        const std::string control = controlFor(showing, window);
        if (control.empty()) return;
        const CInstallWindow::Place* place = window.placeOf(control);
        if (place == nullptr) return;
        SDL_Window* sdl = SDL_GetMouseFocus();
        m_windowId = sdl != nullptr ? SDL_GetWindowID(sdl) : 0;
        m_x = (place->left + place->right) / 2;
        m_y = (place->top + place->bottom) / 2;
        tandrel::test::pushMotion(m_windowId, m_x, m_y, 0, 0);
        tandrel::test::pushButton(m_windowId, SDL_BUTTON_LEFT, true, m_x, m_y);
        m_releasePending = true;
        m_clicked.push_back(showing + ":" + control);
    }

    const std::vector<std::string>& seen() const { return m_seen; }
    const std::vector<std::string>& clicked() const { return m_clicked; }
    int saved() const { return m_saved; }
    bool pictureExact() const { return m_pictureExact; }

private:
    std::string controlFor(const std::string& showing, CInstallWindow& window) {
        if (showing == "main") return "install";
        if (showing == "language") return "next";
        if (showing == "licence") return "accept";
        if (showing == "type") return "back";  // Cancel on the type page
        if (showing == "folder") return "next";
        if (showing == "box") return window.placeOf("yes") != nullptr ? (m_boxes++ == 0 ? "yes" : "no") : "ok";
        return "";
    }

    void checkPicture(CInstallWindow& window) {
        m_pictureChecked = true;
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        if (!window.readWindow(pixels, width, height) || width < 350 || height < 250) return;
        m_pictureExact = true;
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < 350; ++x)
                if (to565(pixels[static_cast<std::size_t>(y * width + x)]) != to565(pictureColour(x, y))) {
                    if (m_pictureExact)
                        ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex
                                      << pixels[static_cast<std::size_t>(y * width + x)] << " for " << pictureColour(x, y);
                    m_pictureExact = false;
                }
    }

    fs::path m_frames;
    std::string m_last;
    std::vector<std::string> m_seen, m_clicked;
    int m_wait = 0;
    bool m_releasePending = false;
    uint32_t m_windowId = 0;
    int m_x = 0, m_y = 0;
    int m_saved = 0;
    int m_boxes = 0;
    bool m_pictureChecked = false, m_pictureExact = false;
};

} // namespace

TEST(InstallWindowTest, ClicksWalkEveryPage) {
    if (std::getenv("INSTALLER_XVFB") == nullptr) GTEST_SKIP() << "runs under the Xvfb fixture";
    TempDir dir;
    const fs::path disc = dir / "disc";
    writeFile(disc / "install.ini",
              "[Language]\nNr=2\n0=English\n1=Polski\n[Option]\nPROGRAM_NAME=Demo\nshow_licence=true\nshow_install_mode=TRUE\n"
              "[std]\nfiles=1\n0=std.bin\n[min]\nfiles=1\n0=min.bin\n"
              "[English]\nBitmap=pic.bmp\nShortcuts=0\nIDS_DOMYSLNY_KATALOG=C:\\Games\\Demo\nIDS_DALEJ=Next >>\n"
              "IDS_WYJSCIE=Exit\nIDS_POWROT=<< Back\nIDS_AKCEPT_UMOWE=I accept\nIDS_NIE=No\nIDS_LICENCE_FILE_NAME=licence.txt\n"
              "IDS_NAZWA_GRY=Demo\nIDS_NAZWA_GRY2=Demo \xB3\xF3\xBF\nIDS_KONIEC_INST=Done\nIDS_COMPANY_NAME=Orvenstead\n"
              "IDS_PROGRAM_NAME=Demo\nIDS_E_DIR_DOESNOT_EXIST=Create the folder?\nIDS_KOPIOWANIE_PLIKOW=Copying\n"
              "OTHERFILES=1\nMessage0=Run it?\nExe0=tool.sh\n");
    writeFile(disc / "pic.bmp", pictureBmp(350, 250));
    writeFile(disc / "licence.txt", "Terms: \xB3\xF3\xBF\n");
    writeFile(disc / "std.bin", "standard");
    writeFile(disc / "min.bin", "minimal");
    CInstallIni ini;
    ASSERT_TRUE(ini.load((disc / "install.ini").string()));
    CSourceDisc source(disc.string());
    platform::RegistryStore registry((dir / "config").string());
    const fs::path home = dir.makeFolder("home");
    CInstallWindow window;
    std::string error;
    ASSERT_TRUE(window.open(&error)) << error;
    CInstallDlg dialog(ini, source, window, registry, {(home / "data").string(), "tandrel", home.string()});
    // The frames go to INSTALLER_FRAMES_DIR when set (to look at them), else into the test's folder.
    const char* framesDir = std::getenv("INSTALLER_FRAMES_DIR");
    Walker walker(framesDir != nullptr ? fs::path(framesDir) : dir.makeFolder("frames"));
    window.setFrameHook([&](CInstallWindow& w) {
        walker.onFrame(w);
        if (w.frames() > 3000) {  // never hang
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    const int status = window.runMain(dialog, "", "0c0c");  // a language "install.ini" does not list
    EXPECT_EQ(status, 0);
    std::set<std::string> pages(walker.seen().begin(), walker.seen().end());
    for (const char* page : {"language", "main", "licence", "type", "folder", "box", "copy"}) EXPECT_TRUE(pages.count(page)) << page;
    EXPECT_EQ(walker.saved(), static_cast<int>(walker.seen().size()));
    EXPECT_TRUE(walker.pictureExact());
    // Cancel on the type page installs the standard list.
    EXPECT_EQ(readFile(home / "Games" / "Demo" / "std.bin"), "standard");
    EXPECT_FALSE(fs::exists(home / "Games" / "Demo" / "min.bin"));
    EXPECT_EQ(registry.getString("Software\\Orvenstead\\Demo_English", "Lang"), "English");
    std::string walked;
    for (const std::string& click : walker.clicked()) walked += click + " ";
    SCOPED_TRACE(walked);
}

namespace {

// Steps run one per few frames from the window's frame hook: each waits until it can act (true when done).
class Script {
public:
    using Step = std::function<bool(CInstallWindow&)>;
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps)) {}
    void onFrame(CInstallWindow& window) {
        if (window.frames() > 3000) tandrel::test::pushQuit();  // never hang
        if (m_wait > 0) {
            --m_wait;
            return;
        }
        if (m_next < m_steps.size() && m_steps[m_next](window)) {
            ++m_next;
            m_wait = 3;
        }
    }
    std::size_t done() const { return m_next; }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    int m_wait = 3;
};

Script::Step key(SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NONE) {
    return [=](CInstallWindow&) {
        SDL_SetModState(static_cast<SDL_Keymod>(mod));
        tandrel::test::pushKey(0, scancode, down, mod);
        return true;
    };
}

} // namespace

// On the folder page the folder list takes Enter (its folder changes, the typed path does not), Tab and
// Shift+Tab (the focus moves on to the drive list and back) and Esc (the page ends as by its back button).
// A box takes Enter for its default button.
TEST(InstallWindowTest, TheFolderListTakesEnterEscAndTab) {
    if (std::getenv("INSTALLER_XVFB") == nullptr) GTEST_SKIP() << "runs under the Xvfb fixture";
    TempDir dir;
    for (const char* folder : {"tree/A", "tree/B2/deeper"}) dir.makeFolder(folder);
    const std::string root = dir.path().string() + "/tree";
    CInstallIni ini("[EN]\nIDS_DALEJ=Next\nIDS_POWROT=Back\n");
    CDirectoryDlg page(ini, "EN", root);
    page.init({}, "", [](const std::string&) { return true; });
    const int b2 = static_cast<int>(page.folders().items().size()) - 1;
    ASSERT_EQ(page.folders().items()[static_cast<std::size_t>(b2)].name, "B2");
    CInstallWindow window;
    std::string error;
    ASSERT_TRUE(window.open(&error)) << error;
    std::vector<std::string> seen;
    auto note = [&](CInstallWindow&) {
        seen.push_back(page.folders().GetPath() + " " + page.path() + " " + std::to_string(static_cast<int>(page.focus())));
        return true;
    };
    int x = 0, y = 0;
    Script script({
        [&](CInstallWindow& w) {
            const CInstallWindow::Place* place = w.placeOf("folder" + std::to_string(b2));
            if (place == nullptr) return false;
            x = (place->left + place->right) / 2;
            y = (place->top + place->bottom) / 2;
            tandrel::test::pushMotion(0, x, y, 0, 0);
            tandrel::test::pushButton(0, SDL_BUTTON_LEFT, true, x, y);
            return true;
        },
        [&](CInstallWindow&) {
            tandrel::test::pushButton(0, SDL_BUTTON_LEFT, false, x, y);
            return true;
        },
        note,
        key(SDL_SCANCODE_RETURN, true), key(SDL_SCANCODE_RETURN, false), note,
        key(SDL_SCANCODE_TAB, true), key(SDL_SCANCODE_TAB, false), note,
        key(SDL_SCANCODE_TAB, true, KMOD_LSHIFT), key(SDL_SCANCODE_TAB, false), note,
        key(SDL_SCANCODE_ESCAPE, true), key(SDL_SCANCODE_ESCAPE, false),
    });
    window.setFrameHook([&](CInstallWindow& w) { script.onFrame(w); });
    const bool ok = window.runDirectoryPage(page);
    SDL_SetModState(KMOD_NONE);
    EXPECT_FALSE(ok);
    EXPECT_LT(window.frames(), 3000u);
    const std::string folders = std::to_string(static_cast<int>(CDirectoryDlg::Control::Folders));
    const std::string drives = std::to_string(static_cast<int>(CDirectoryDlg::Control::Drives));
    EXPECT_EQ(seen, (std::vector<std::string>{root + "/ " + root + " " + folders, root + "/B2/ " + root + " " + folders,
                                              root + "/B2/ " + root + " " + drives, root + "/B2/ " + root + " " + folders}));

    // Enter in a box: its default button, at once.
    Script enter({key(SDL_SCANCODE_RETURN, true), key(SDL_SCANCODE_RETURN, false)});
    window.setFrameHook([&](CInstallWindow& w) { enter.onFrame(w); });
    const uint64_t before = window.frames();
    EXPECT_TRUE(window.askCreateFolder("Demo", "Create the folder?"));
    EXPECT_LT(window.frames() - before, 100u);
}

namespace {

// One click of a walk through the window: the control to press once the window shows that page ("close":
// the window is closed instead), and what to do just before.
struct Click {
    std::string page;
    std::string control;
    std::function<void()> before;
};

// Presses the controls in order, each once its page shows it; a press and its release on frames of their own.
class Clicker {
public:
    explicit Clicker(std::vector<Click> clicks) : m_clicks(std::move(clicks)) {}
    void onFrame(CInstallWindow& window) {
        if (window.frames() > 3000) tandrel::test::pushQuit();  // never hang
        if (m_wait > 0) {
            --m_wait;
            return;
        }
        if (m_releasePending) {
            tandrel::test::pushButton(0, SDL_BUTTON_LEFT, false, m_x, m_y);
            m_releasePending = false;
            m_wait = 3;
            return;
        }
        if (m_next >= m_clicks.size() || window.showing() != m_clicks[m_next].page) return;
        const Click& click = m_clicks[m_next];
        const CInstallWindow::Place* place = click.control == "close" ? nullptr : window.placeOf(click.control);
        if (click.control != "close" && place == nullptr) return;
        if (click.before) click.before();
        ++m_next;
        m_wait = 3;
        if (place == nullptr) {
            tandrel::test::pushQuit();
            return;
        }
        m_x = (place->left + place->right) / 2;
        m_y = (place->top + place->bottom) / 2;
        tandrel::test::pushMotion(0, m_x, m_y, 0, 0);
        tandrel::test::pushButton(0, SDL_BUTTON_LEFT, true, m_x, m_y);
        m_releasePending = true;
    }
    std::size_t done() const { return m_next; }

private:
    std::vector<Click> m_clicks;
    std::size_t m_next = 0;
    int m_wait = 3;
    bool m_releasePending = false;
    int m_x = 0, m_y = 0;
};

// A disc of one file, without the licence and install-type pages.
const char kPlainIni[] =
    "[Option]\nPROGRAM_NAME=Demo\n[std]\nfiles=1\n0=std.bin\n"
    "[EN]\nShortcuts=0\nIDS_DOMYSLNY_KATALOG=C:\\Games\\Demo\nIDS_DALEJ=Next\nIDS_WYJSCIE=Exit\nIDS_POWROT=Back\n"
    "IDS_NAZWA_GRY=Demo\nIDS_NAZWA_GRY2=Demo\nIDS_KONIEC_INST=Done\nIDS_COMPANY_NAME=Orvenstead\nIDS_PROGRAM_NAME=Demo\n"
    "IDS_E_DIR_DOESNOT_EXIST=Create the folder?\nIDS_E_CREATING_DIR=Cannot create the folder\n";

struct PlainDisc {
    PlainDisc() {
        writeFile(dir / "disc" / "install.ini", kPlainIni);
        writeFile(dir / "disc" / "std.bin", "standard");
        ini.load((dir / "disc" / "install.ini").string());
    }
    fs::path home() const { return dir / "home"; }
    fs::path target() const { return dir / "home" / "Games" / "Demo"; }
    fs::path record() const { return dir / "home" / "data" / "tandrel-install" / "Demo_EN.list"; }
    CInstallDlg::Environment environment() const { return {(home() / "data").string(), "tandrel", home().string()}; }
    TempDir dir;
    CInstallIni ini;
    CSourceDisc source{(dir / "disc").string()};
    platform::RegistryStore registry{(dir / "config").string()};
};

} // namespace

// Closing the window while it asks whether to create the folder is No: nothing is made (it used to count as
// Yes, and the folders then made were in no record, out of reach of the removal).
TEST(InstallWindowTest, ClosingTheWindowAtTheFolderQuestionCreatesNothing) {
    if (std::getenv("INSTALLER_XVFB") == nullptr) GTEST_SKIP() << "runs under the Xvfb fixture";
    PlainDisc disc;
    CInstallWindow window;
    std::string error;
    ASSERT_TRUE(window.open(&error)) << error;
    CInstallDlg dialog(disc.ini, disc.source, window, disc.registry, disc.environment());
    Clicker clicker({{"main", "install", {}}, {"folder", "next", {}}, {"box", "close", {}}});
    window.setFrameHook([&](CInstallWindow& w) { clicker.onFrame(w); });
    EXPECT_EQ(window.runMain(dialog, "EN", ""), 2);
    EXPECT_EQ(clicker.done(), 3u);
    EXPECT_LT(window.frames(), 3000u);
    EXPECT_FALSE(fs::exists(disc.target()));
    EXPECT_FALSE(fs::exists(disc.home() / "Games"));
    EXPECT_FALSE(fs::exists(disc.record()));
}

// A failed attempt leaves the main window open, and the next attempt in the same window installs.
TEST(InstallWindowTest, AnAttemptAfterAFailureInTheSameWindowInstalls) {
    if (std::getenv("INSTALLER_XVFB") == nullptr) GTEST_SKIP() << "runs under the Xvfb fixture";
    PlainDisc disc;
    writeFile(disc.home() / "Games", "a file where the folder should be");
    CInstallWindow window;
    std::string error;
    ASSERT_TRUE(window.open(&error)) << error;
    CInstallDlg dialog(disc.ini, disc.source, window, disc.registry, disc.environment());
    Clicker clicker({{"main", "install", {}},
                     {"folder", "next", {}},
                     {"box", "yes", {}},
                     {"box", "ok", {}},  // the folder cannot be created: back to the main window
                     {"main", "install", [&] { fs::remove(disc.home() / "Games"); }},
                     {"folder", "next", {}},
                     {"box", "yes", {}},
                     {"box", "ok", {}}});  // done
    window.setFrameHook([&](CInstallWindow& w) { clicker.onFrame(w); });
    EXPECT_EQ(window.runMain(dialog, "EN", ""), 0);
    EXPECT_EQ(clicker.done(), 8u);
    EXPECT_EQ(readFile(disc.target() / "std.bin"), "standard");
    EXPECT_TRUE(fs::exists(disc.record()));
    EXPECT_EQ(disc.registry.getString("Software\\Orvenstead\\Demo_EN", "Lang"), "EN");
}
