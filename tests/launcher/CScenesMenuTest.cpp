// The scenes menu: its tables built from a game's episodes and scenes, the
// commands its items give, and the bar drawn over the game in a window (SDL's
// dummy driver; under a virtual X display too, where ctest runs it there).
#include "launcher/CScenesMenu.h"

#include "core/CXVersion.h"
#include "graphics/CDirectDrawSurface.h"
#include "graphics/CScreenSetup.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/EventPump.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"
#include "script/CMC_Application.h"
#include "script/CMC_StructureParser.h"
#include "shell/CCommandLine6.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"
#include "tests/support/RealWindowTest.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A game description parsed in a temporary folder; the application and the parser end in the engine's order.
class GameTree {
public:
    explicit GameTree(CWindow* window) : m_window(window) { CWindow::setCDPath(CWindow::rootPath); }
    ~GameTree() {
        end();
        CWindow::setCDPath(CXString());
    }
    CMC_Application* parse(const std::string& text) {
        end();
        m_dir.write("application.def", text);
        m_parser = std::make_unique<CMC_StructureParser>(m_window, CXString("application.def"));
        return m_parser->getMCApplication();
    }

private:
    void end() {
        if (m_parser != nullptr) delete m_parser->getMCApplication();
        m_parser.reset();
    }
    TempDir m_dir;
    CurrentFolderGuard m_folder{m_dir.path()};
    CWindow* m_window;
    std::unique_ptr<CMC_StructureParser> m_parser;
};

// Two episodes of three scenes each.
const char kTwoEpisodes[] =
    "OBJECT=DEMO\nDEMO:TYPE=APPLICATION\nDEMO:EPISODES=E1,E2\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:SCENES=S1,S2,S3\n"
    "OBJECT=E2\nE2:TYPE=EPISODE\nE2:SCENES=T1,T2,T3\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nOBJECT=S2\nS2:TYPE=SCENE\nOBJECT=S3\nS3:TYPE=SCENE\n"
    "OBJECT=T1\nT1:TYPE=SCENE\nOBJECT=T2\nT2:TYPE=SCENE\nOBJECT=T3\nT3:TYPE=SCENE\n";

struct Row {
    int id;
    std::string text;
    bool separator;
    bool checked;
    bool enabled = true;
};

std::vector<Row> rows(const std::vector<CScenesMenu::Item>& items) {
    std::vector<Row> out;
    for (const CScenesMenu::Item& item : items)
        out.push_back({item.id, item.text, item.separator, item.checked, item.enabled});
    return out;
}

bool operator==(const Row& a, const Row& b) {
    return a.id == b.id && a.text == b.text && a.separator == b.separator && a.checked == b.checked &&
           a.enabled == b.enabled;
}

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.id << " '" << r.text << "'" << (r.separator ? " sep" : "") << (r.checked ? " checked" : "")
               << (r.enabled ? "" : " disabled") << "}";
}

std::string versionText() { return CXVersion::getCurrentVersion()->toString().str(); }

class ScenesMenuModelTest : public testing::Test {
protected:
    CWindow window{nullptr, CXString("C:\\")};
    GameTree tree{&window};
    CScenesMenu menu;
};

// In the player's program (no host takes more than Redraw and Exit) the rest is shown disabled.
TEST_F(ScenesMenuModelTest, TheLaunchersOwnMenusComeAfterTheScenes) {
    ASSERT_EQ(menu.menus().size(), 2u);
    EXPECT_TRUE(menu.items().empty());
    EXPECT_EQ(menu.title(), "");
    menu.buildScenesMenu(nullptr);
    ASSERT_EQ(menu.menus().size(), 3u);
    EXPECT_EQ(menu.menus()[1].title, "Program");
    EXPECT_EQ(rows(menu.menus()[1].items), (std::vector<Row>{{40004, "Redraw", false, false},
                                                              {40007, "Message Box", false, false, false},
                                                              {40001, "Exit", false, false}}));
    EXPECT_EQ(menu.menus()[2].title, "Objects");
    EXPECT_EQ(rows(menu.menus()[2].items), (std::vector<Row>{{40002, "Bevaviours", false, false, false},
                                                              {40003, "Variables", false, false, false},
                                                              {40005, "Arrays", false, false, false},
                                                              {40006, "All", false, false, false}}));
    // A host that takes every command (the development edition) has them all offered.
    menu.setItemStates([](int) { return true; }, [](int id) { return id == CScenesMenu::MESSAGE_BOX_ID; });
    EXPECT_EQ(rows(menu.menus()[1].items), (std::vector<Row>{{40004, "Redraw", false, false},
                                                              {40007, "Message Box", false, true},
                                                              {40001, "Exit", false, false}}));
    for (const CScenesMenu::Item& item : menu.menus()[2].items) EXPECT_TRUE(item.enabled) << item.text;
}

TEST_F(ScenesMenuModelTest, WithoutEpisodesOnlyTheSeparatorAndTheVersion) {
    // The version only informs: never a command.
    const std::vector<Row> expected{{0, "", true, false}, {100, versionText(), false, false, false}};
    menu.buildScenesMenu(nullptr);
    EXPECT_EQ(rows(menu.items()), expected);

    CMC_Application* app = tree.parse("OBJECT=DEMO\nDEMO:TYPE=APPLICATION\n");
    ASSERT_NE(app, nullptr);
    menu.buildScenesMenu(app);  // the new pop-up takes the old one's place
    EXPECT_EQ(menu.menus().size(), 3u);
    EXPECT_EQ(menu.title(), app->getName().str());
    EXPECT_EQ(rows(menu.items()), expected);
}

TEST_F(ScenesMenuModelTest, EveryScenePerEpisodeWithItsPositionInTheEpisode) {
    CMC_Application* app = tree.parse(kTwoEpisodes);
    ASSERT_NE(app, nullptr);
    menu.buildScenesMenu(app);
    EXPECT_FALSE(versionText().empty());
    EXPECT_EQ(menu.title(), app->getName().str());
    EXPECT_EQ(menu.menus().front().title, menu.title());
    // The player's program goes to no scene: they are shown disabled, as is the version.
    EXPECT_EQ(rows(menu.items()), (std::vector<Row>{{0, "S1", false, false, false},
                                                     {1, "S2", false, false, false},
                                                     {2, "S3", false, false, false},
                                                     {0, "T1", false, false, false},
                                                     {1, "T2", false, false, false},
                                                     {2, "T3", false, false, false},
                                                     {0, "", true, false},
                                                     {100, versionText(), false, false, false}}));
    menu.setItemStates([](int) { return true; }, nullptr);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(menu.items()[i].enabled) << i;
    EXPECT_FALSE(menu.items().back().enabled);
}

TEST_F(ScenesMenuModelTest, TextsLoseTheirMnemonicMarksAndBecomeUtf8) {
    struct Case {
        const char* cp1250;
        const char* shown;
    };
    const Case cases[] = {{"&Program", "Program"}, {"A&ll", "All"},       {"Tom && Jerry", "Tom & Jerry"},
                          {"end&", "end"},          {"", ""},             {"\xA3\xF3" "d\x9F", "\xC5\x81\xC3\xB3" "d\xC5\xBA"}};
    for (const Case& c : cases) EXPECT_EQ(CScenesMenu::menuText(c.cp1250), c.shown) << c.cp1250;
}

// "Message Box" shows the host's setting: choosing it leaves the mark to the host, and a setting changed
// elsewhere (a box's "don't show again") shows at the next refresh.
TEST_F(ScenesMenuModelTest, ChosenItemsComeOutInOrderAndMessageBoxShowsTheSetting) {
    CMC_Application* app = tree.parse(kTwoEpisodes);
    menu.buildScenesMenu(app);
    bool boxes = true;
    menu.setItemStates([](int) { return true; }, [&boxes](int id) { return id == CScenesMenu::MESSAGE_BOX_ID && boxes; });
    EXPECT_TRUE(menu.takeCommands().empty());
    EXPECT_TRUE(menu.menus()[1].items[1].checked);
    menu.choose(0, 4);  // T2
    menu.choose(0, 6);  // the separator: nothing
    menu.choose(0, 7);  // the version: nothing
    menu.choose(1, 1);  // Message Box
    menu.choose(2, 3);  // All
    menu.choose(1, 2);  // Exit
    menu.choose(3, 0);  // no such menu
    menu.choose(1, 9);  // no such item
    EXPECT_EQ(menu.takeCommands(), (std::vector<int>{1, 40007, 40006, 40001}));
    EXPECT_TRUE(menu.takeCommands().empty());
    EXPECT_TRUE(menu.menus()[1].items[1].checked);  // the host has not handled it yet
    boxes = false;                                  // ... now it has: boxes off
    menu.refreshStates();
    EXPECT_FALSE(menu.menus()[1].items[1].checked);
    // A box's check box turned them back on, say: the mark follows without a click.
    boxes = true;
    menu.refreshStates();
    EXPECT_TRUE(menu.menus()[1].items[1].checked);
}

// The player's program: only Redraw and Exit give commands.
TEST_F(ScenesMenuModelTest, ThePlayersProgramOffersOnlyRedrawAndExit) {
    CMC_Application* app = tree.parse(kTwoEpisodes);
    menu.buildScenesMenu(app);
    for (std::size_t m = 0; m < menu.menus().size(); ++m)
        for (std::size_t i = 0; i < menu.menus()[m].items.size(); ++i) menu.choose(m, i);
    EXPECT_EQ(menu.takeCommands(), (std::vector<int>{40004, 40001}));
}

TEST_F(ScenesMenuModelTest, AttachNeedsASystemWindowWithADisplay) {
    EXPECT_FALSE(menu.attach(nullptr));
    EXPECT_FALSE(menu.attach(&window));  // headless: no system window
    EXPECT_FALSE(menu.isAttached());
}

// The engine's window on a real system window in window mode, with its display, a pump and a game frame of
// strong colours (never the grey of the menu bar).
class ScenesMenuDrawTest : public RealWindowTest {
protected:
    void SetUp() override {
        openWindow("Tandrel menu", kWidth, kHeight,
                   [](int x, int) { return static_cast<uint16_t>((x * 31 / kWidth) << 11 | 31); });
        if (HasFatalFailure()) return;
        tree = std::make_unique<GameTree>(window.get());
    }
    void TearDown() override {
        menu.reset();
        tree.reset();
        closeWindow();
    }

    // What the window shows now: the game's picture below the rows the window keeps for the bar.
    std::vector<uint32_t> shown() {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(display->readWindow(pixels, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight + system.topInset());
        shownHeight = h;
        return pixels;
    }
    // Whether the shown pixel at the window's point is the game frame's pixel that lies there (none above
    // the picture).
    bool isGame(const std::vector<uint32_t>& pixels, int x, int y) {
        const int gameY = y - system.topInset();
        if (gameY < 0) return false;
        const uint32_t p = pixels[y * kWidth + x];
        const uint32_t p565 = ((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31);
        return p565 == display->pixels()[gameY * display->pitch() + x];
    }
    // A click as the system delivers it, one frame between its steps.
    void click(int x, int y) {
        const uint32_t id = system.id();
        tandrel::test::pushMotion(id, x, y, 1, 1);
        pump->pump();
        pump->pump();
        tandrel::test::pushButton(id, SDL_BUTTON_LEFT, true, x, y);
        pump->pump();
        tandrel::test::pushButton(id, SDL_BUTTON_LEFT, false, x, y);
        pump->pump();
        pump->pump();
    }
    static int middleX(const CScenesMenu::Place& p) { return (p.left + p.right) / 2; }
    static int middleY(const CScenesMenu::Place& p) { return (p.top + p.bottom) / 2; }
    size_t buttonRecords() {
        std::vector<platform::DeviceRecord> records;
        window->getDIIfc()->mouse().read(records, 1000);
        size_t buttons = 0;
        for (const platform::DeviceRecord& r : records) buttons += r.offset >= 12 ? 1 : 0;
        return buttons;
    }
    // Writes what the window shows as a binary PPM picture.
    void savePicture(const std::vector<uint32_t>& pixels, const char* path) {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << kWidth << " " << pixels.size() / kWidth << "\n255\n";
        for (uint32_t p : pixels) {
            const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }


    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    int shownHeight = 0;
    platform::FakeClock clock{5000};
    std::unique_ptr<GameTree> tree;
    std::unique_ptr<CScenesMenu> menu = std::make_unique<CScenesMenu>();
};

// The bar has rows of its own above the game's picture, which it hides none of; a click at the picture's
// top-left corner is the game's (0, 0).
TEST_F(ScenesMenuDrawTest, TheBarSitsAboveTheWholeGame) {
    menu->buildScenesMenu(tree->parse(kTwoEpisodes));
    EXPECT_EQ(system.topInset(), 0);
    ASSERT_TRUE(menu->attach(window.get()));
    EXPECT_TRUE(menu->isAttached());
    pump->pump();
    const int barBottom = menu->barShown().bottom;
    EXPECT_EQ(menu->barShown().top, 0);
    EXPECT_EQ(menu->barShown().right, kWidth);
    EXPECT_GE(barBottom, menu->menus().front().shown.bottom);
    ASSERT_GT(barBottom, 8);
    ASSERT_LT(barBottom, 40);
    EXPECT_EQ(system.topInset(), barBottom);
    const std::vector<uint32_t> pixels = shown();
    for (int y = 0; y < shownHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(isGame(pixels, x, y), y >= barBottom) << x << "," << y;
    if (const char* path = std::getenv("TANDREL_MENU_BAR_SHOT")) savePicture(pixels, path);

    buttonRecords();
    click(0, barBottom);
    int x = -1, y = -1;
    window->getDIIfc()->cursor(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(buttonRecords(), 2u);
    click(kWidth / 2, barBottom - 1);  // on the bar: not the game's
    EXPECT_EQ(buttonRecords(), 0u);
}

// A panel asked for (the development edition's, for its debugger's windows) adds columns right of the game's
// picture: the picture stays whole where it was, the panel is the bar's and a click there is not the game's.
TEST_F(ScenesMenuDrawTest, APanelRightOfThePictureLeavesTheWholeGame) {
    constexpr int kPanel = 120;
    menu->buildScenesMenu(tree->parse(kTwoEpisodes));
    menu->setPanel(kPanel);
    ASSERT_TRUE(menu->attach(window.get()));
    pump->pump();
    EXPECT_EQ(system.rightInset(), kPanel);
    const int barBottom = system.topInset();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(display->readWindow(pixels, w, h));
    ASSERT_EQ(w, kWidth + kPanel);
    ASSERT_EQ(h, kHeight + barBottom);
    for (int y = barBottom; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[y * w + x] & 0xFFFFFFu;
            if (x < kWidth) {
                const uint32_t p565 = ((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31);
                ASSERT_EQ(p565, display->pixels()[(y - barBottom) * display->pitch() + x]) << x << "," << y;
            } else {
                ASSERT_EQ(p, 0u) << x << "," << y;  // nothing drawn in the panel yet: black
            }
        }
    buttonRecords();
    click(kWidth + kPanel / 2, barBottom + kHeight / 2);  // in the panel
    EXPECT_EQ(buttonRecords(), 0u);
    click(kWidth - 1, barBottom + kHeight / 2);  // the picture's last column
    int x = -1, y = -1;
    window->getDIIfc()->cursor(x, y);
    EXPECT_EQ(x, kWidth - 1);
    EXPECT_EQ(y, kHeight / 2);
    EXPECT_EQ(buttonRecords(), 2u);
}

// A host that goes to scenes (the development edition) gets the scene chosen.
TEST_F(ScenesMenuDrawTest, ClicksOpenTheScenesMenuAndChooseAScene) {
    menu->buildScenesMenu(tree->parse(kTwoEpisodes));
    menu->setItemStates([](int) { return true; }, nullptr);
    ASSERT_TRUE(menu->attach(window.get()));
    pump->pump();
    buttonRecords();
    const CScenesMenu::Place title = menu->menus().front().shown;
    click(middleX(title), middleY(title));
    const CScenesMenu::Place second = menu->items()[1].shown;
    ASSERT_GT(second.bottom, second.top) << "the scenes menu did not open";
    EXPECT_GE(second.top, title.bottom);
    EXPECT_EQ(buttonRecords(), 0u);  // the game never saw the clicks on the menu
    if (const char* path = std::getenv("TANDREL_MENU_SHOT")) savePicture(shown(), path);

    const std::vector<uint32_t> open = shown();
    EXPECT_FALSE(isGame(open, middleX(second), middleY(second)));
    click(middleX(second), middleY(second));
    EXPECT_EQ(menu->takeCommands(), (std::vector<int>{1}));
    EXPECT_EQ(buttonRecords(), 0u);
    EXPECT_EQ(menu->items()[1].shown.bottom, 0);  // closed again

    // A click in the game's area is the game's.
    click(kWidth / 2, kHeight - 20);
    EXPECT_EQ(buttonRecords(), 2u);
    EXPECT_TRUE(menu->takeCommands().empty());
}

TEST_F(ScenesMenuDrawTest, TheBarNeedsWindowModeWithAFrame) {
    pump.reset();
    window.reset();
    struct Case {
        const char* line;
        bool bar;
    };
    const Case cases[] = {{"", false}, {"-window -noframe", false}, {"-window", true}};
    for (const Case& c : cases) {
        CCommandLine6 line(c.line);
        CWindow other(&system, &line, nullptr, CXSize(kWidth, kHeight), nullptr, CXString("C:\\"), true);
        ASSERT_EQ(other.CreateSurface(nullptr), 0);
        CScenesMenu bare;
        EXPECT_EQ(bare.attach(&other), c.bar) << c.line;
    }
}

TEST_F(ScenesMenuDrawTest, TheMenuMayOutliveTheWindow) {
    ASSERT_TRUE(menu->attach(window.get()));
    pump->pump();
    pump.reset();
    window.reset();  // the display goes first: the menu lets go of it
    EXPECT_FALSE(menu->isAttached());
    EXPECT_EQ(platform::EventPump::hook(), nullptr);
    menu.reset();
}

} // namespace
} // namespace tandrel::test
