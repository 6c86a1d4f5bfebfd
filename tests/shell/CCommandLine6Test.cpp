/*
 * Builds CCommandLine6 objects from literal text and checks the state that their constructor
 * leaves behind. The text is split into words at blanks, words with a "-" or "/" prefix act as
 * switches, and a value is the word that follows its name. The first tests take one rule at a
 * time, while EdgeTable compares a wide set of getters against an expected record, so that a
 * switch with a side effect on another field shows up. The later tests change an object through
 * its setters and pass one to a CWindow.
 */
#include "shell/CCommandLine6.h"

#include "shell/CWindow.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// One prefix character is taken off and the rest must equal the switch name as a whole. So
// "--code" fails because "-code" is left, and "-codex" fails because of its extra letter.
// "-window\t-code" is one single word, since a tab does not split, and it matches neither switch.
TEST(CCommandLine6Test, SwitchesNeedTheirPrefixAndExactCase) {
    struct Case {
        const char* line;
        bool code;
        bool decode;
        bool binary;
    };
    const std::vector<Case> cases = {
        {"", false, false, false},
        {"     ", false, false, false},
        {"-code", true, false, false},
        {"/decode", false, true, false},
        {"-2bin -code /decode", true, true, true},
        {"code decode 2bin", false, false, false},  // bare words are no switches
        {"-Code -DECODE -2BIN", false, false, false},
        {"--code -codex", false, false, false},
        {"-window\t-code", false, false, false},  // only blanks separate words
        {"-path x -code", true, false, false},
    };
    for (const Case& c : cases) {
        // The words are evaluated in the constructor, so each case needs an object of its own.
        CCommandLine6 line(c.line);
        EXPECT_EQ(line.isToCode(), c.code) << c.line;
        EXPECT_EQ(line.isToDecode(), c.decode) << c.line;
        EXPECT_EQ(line.is2Bin(), c.binary) << c.line;
    }
    // A null text is accepted as well and leaves the switch off.
    EXPECT_FALSE(CCommandLine6(nullptr).isToCode());
}

// A word that equals the one before it stops the reading, and that word and all after it are lost.
// In "-res 800 800 -code" the list is "-res" and "800", so the count is 2 and the code switch is
// never seen. A repeated word with another between, as in "-code -decode -code", is kept.
TEST(CCommandLine6Test, AWordEqualToItsPredecessorEndsTheList) {
    EXPECT_EQ(CCommandLine6("").getNoArgs(), 0);
    // Runs of blanks, also at the start and the end, make no empty words: only "a" and "b" count.
    EXPECT_EQ(CCommandLine6("  a   b  ").getNoArgs(), 2);
    CCommandLine6 repeated("-res 800 800 -code");
    EXPECT_EQ(repeated.getNoArgs(), 2);
    EXPECT_FALSE(repeated.isToCode());
    EXPECT_EQ(CCommandLine6("-code -decode -code").getNoArgs(), 3);  // only neighbours count
}

// The two lookups differ. isParameter wants the prefix, so the plain value "1024" is no parameter,
// while getParameter takes the first word that matches with or without a prefix and returns the
// word after it. A name that is missing and a name with nothing after it both give an empty
// string, so only isParameter can tell them apart.
TEST(CCommandLine6Test, ParametersAndTheirValues) {
    CCommandLine6 line("-res 1024 768 /player Ala -path game -game x -last");
    EXPECT_TRUE(line.isParameter(CXString("res")));
    EXPECT_TRUE(line.isParameter(CXString("player")));
    EXPECT_FALSE(line.isParameter(CXString("Res")));
    EXPECT_FALSE(line.isParameter(CXString("1024")));
    EXPECT_EQ(line.getParameter(CXString("res")), "1024");
    EXPECT_EQ(line.getParameter(CXString("player")), "Ala");
    // The bare word "game" comes before "-game": its follower is the value.
    EXPECT_EQ(line.getParameter(CXString("game")), "-game");
    EXPECT_EQ(line.getParameter(CXString("last")), "");
    EXPECT_EQ(line.getParameter(CXString("missing")), "");
    // The following word is returned as it stands, even when it looks like a switch itself.
    EXPECT_EQ(CCommandLine6("-path -window").getParameter(CXString("path")), "-window");
}

// getValue searches the line for the prefixed form first and turns to the bare word only if there
// is none. In "-player stack -stack 4" the bare "stack" comes earlier, yet the result is "4";
// getParameter would stop at the bare word and return "-stack".
TEST(CCommandLine6Test, AValueFollowsTheSwitchFormFirstThenTheBareWord) {
    struct Case {
        const char* line;
        const char* value;
    };
    // "stack 6 /stack 2" shows that the order in the line does not matter between the two forms:
    // the switch wins with "2". A bare name counts anywhere, as in "-window stack 20 -noframe",
    // but "-stacks" is another word and gives nothing.
    const Case cases[] = {{"-stack 5", "5"}, {"/stack 5", "5"}, {"stack 5", "5"}, {"-window stack 20 -noframe", "20"},
                          {"-player stack -stack 4", "4"}, {"stack 6 /stack 2", "2"}, {"-stack", ""}, {"stack", ""},
                          {"-stacks 3", ""}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(CCommandLine6(c.line).getValue(CXString("stack")), c.value) << c.line;
    // Reading it changes none of the switches.
    CCommandLine6 line("-player stack -stack 4 -window");
    // The player keeps the word "stack", although getValue treats the same word as a possible
    // name.
    EXPECT_EQ(line.getPlayer(), "stack");
    EXPECT_TRUE(line.isWindowMode());
}

// A game name takes the place of the path whichever of the two comes first: "-path a -game b" and
// "-game b -path a" both give "b". A "-player" at the end of the line has no value and leaves the
// name empty, and "-forcecnv" misses because of its case.
TEST(CCommandLine6Test, GamePathPlayerAndForcedText) {
    struct Case {
        const char* line;
        const char* path;
        const char* player;
        bool forceCnv;
    };
    for (const Case& c : {Case{"", "", "", false}, Case{"-path a", "a", "", false}, Case{"-path a -game b", "b", "", false},
                          Case{"-game b -path a", "b", "", false}, Case{"/player Ann -forceCNV", "", "Ann", true},
                          Case{"-forcecnv -player", "", "", false}}) {
        // The checks below carry no text of their own, so this trace is what names the failing
        // line.
        SCOPED_TRACE(c.line);
        CCommandLine6 line(c.line);
        EXPECT_EQ(line.getPath(), c.path);
        EXPECT_EQ(line.getPlayer(), c.player);
        EXPECT_EQ(line.isForceCNV(), c.forceCnv);
    }
}

// Everything the constructor evaluates, with the defaults of an empty line.
struct Parsed {
    // The rows of EdgeTable fill this struct with designated initializers, which must follow the
    // order of declaration. Moving a member here can therefore stop rows from compiling.
    int words = 0;
    int width = 800;
    int height = 600;
    // Music and sound start as true because their switches turn them off; the other flags start as
    // false and are turned on.
    bool music = true, sound = true, window = false, params = false, gfx = false, server = false, client = false,
         code = false, decode = false, remove = false, pageFlipping = false, vmem = false, cheat = false,
         binary = false, forceCnv = false, debug = false, bigFile = false, log = false, noFrame = false;
    // The delay and the secondary display are separate results of one switch: "-delay -2" stores
    // -2 but leaves the display off, and "-delay 3" sets both.
    int delay = 0;
    bool secondary = false, game = false, pack = false;
    const char* path = "";
    const char* packDir = "";
    // Empty only while there is no "-pack". With it the name is built from the path, so a lone
    // "-pack" gives ".qar".
    const char* packFile = "";
    const char* player = "";
    const char* serverAddress = "";
};

// Compares one parsed line with a full record instead of only the fields a row names, so a switch
// that also changes something else fails here.
void expectParsed(const char* text, const Parsed& e) {
    SCOPED_TRACE(std::string("line: \"") + text + "\"");
    const CCommandLine6 c(text);
    EXPECT_EQ(c.getNoArgs(), e.words);
    EXPECT_EQ(c.getResolution().width, e.width);
    EXPECT_EQ(c.getResolution().height, e.height);
    // The three arrays are read by one index, so a new flag has to go into the same place in each
    // of them. The loop takes its bound from this one alone.
    const bool flags[] = {c.isMusicEnabled(), c.isSoundEnabled(), c.isWindowMode(), c.isRunWithParams(),
                          c.isGFXEnabled(), c.isServer(), c.isClient(), c.isToCode(), c.isToDecode(), c.isToRemove(),
                          c.isPageFlippingEnabled(), c.isVMem(), c.isCheatMode(), c.is2Bin(), c.isForceCNV(),
                          c.isDebugMode(), c.isCreateBigFile(), c.isLogEnabled(), c.isNoFrame()};
    const bool expected[] = {e.music, e.sound, e.window, e.params, e.gfx, e.server, e.client, e.code, e.decode,
                             e.remove, e.pageFlipping, e.vmem, e.cheat, e.binary, e.forceCnv, e.debug, e.bigFile,
                             e.log, e.noFrame};
    const char* names[] = {"music", "sound", "window", "params", "gfx", "server", "client", "code", "decode",
                           "remove", "pf", "vmem", "cheat", "2bin", "forceCNV", "debug", "bigfile", "log",
                           "noframe"};
    for (std::size_t i = 0; i < std::size(flags); ++i) EXPECT_EQ(flags[i], expected[i]) << names[i];
    EXPECT_EQ(c.getDelay(), e.delay);
    EXPECT_EQ(c.isSecondaryDisplayEnabled(), e.secondary);
    EXPECT_EQ(c.isGame(), e.game);
    EXPECT_EQ(c.isToPack(), e.pack);
    EXPECT_EQ(c.getPath(), e.path);
    EXPECT_EQ(c.getPackDir(), e.packDir);
    EXPECT_EQ(c.getPackFile(), e.packFile);
    EXPECT_EQ(c.getPlayer(), e.player);
    EXPECT_EQ(c.getServer(), e.serverAddress);
}

// A row lists only what differs from the defaults in Parsed; what it leaves out is still compared.
TEST(CCommandLine6Test, EdgeTable) {
    struct Row {
        const char* line;
        Parsed expected;
    };
    // Width and height are judged separately, each against 320..8192: "-res 99999999999 640" keeps
    // the default width of 800 and takes the height of 640. "-res 800 800" has the width 800 and
    // the default height 600, because the second number never enters the list. In "-res 1024
    // -window" the same word fails as a height and still works as a switch. Quotes are ordinary
    // characters, so a quoted "-window" has no prefix at its start and switches nothing on.
    const Row rows[] = {
        // No words: every default.
        {"", {}},
        {"    ", {}},
        // Prefix and case.
        {"-window", {.words = 1, .window = true}},
        {"/window", {.words = 1, .window = true}},
        {"window", {.words = 1}},
        {"-Window", {.words = 1}},
        // The resolution.
        {"-res 1024 768", {.words = 3, .width = 1024, .height = 768}},
        {"-res 1024", {.words = 2, .width = 1024}},
        {"-res", {.words = 1}},
        {"-res 800 800", {.words = 2}},  // the second 800 ends the list
        {"-res 1024 -window", {.words = 3, .width = 1024, .window = true}},  // "-window" reads as 0: default kept
        {"-res 100 100000", {.words = 3}},                                   // outside 320..8192: defaults kept
        {"-res 320 8192", {.words = 3, .width = 320, .height = 8192}},
        {"-res 319 8193", {.words = 3}},
        {"-res -5 -600", {.words = 3}},
        {"-res 99999999999 640", {.words = 3, .height = 640}},
        {"-res 640x480 480", {.words = 3, .width = 640, .height = 480}},  // leading digits only
        {"/res 1280 720", {.words = 3, .width = 1280, .height = 720}},
        // Path and game: "game" comes after "path".
        {"-path a -game b", {.words = 4, .game = true, .path = "b"}},
        {"-game b -path a", {.words = 4, .game = true, .path = "b"}},
        {"-path -window", {.words = 2, .window = true, .path = "-window"}},
        {"-game", {.words = 1}},  // no value: an empty game
        // Pack: the folder is the game path; "file" counts only with "pack".
        {"-pack -path d", {.words = 3, .pack = true, .path = "d", .packDir = "d", .packFile = "d.qar"}},
        {"-pack -path d -file f", {.words = 5, .pack = true, .path = "d", .packDir = "d", .packFile = "f"}},
        {"-path d -file f", {.words = 4, .path = "d"}},
        {"-pack", {.words = 1, .packFile = ".qar"}},
        // Delay and the secondary display.
        {"-delay 0", {.words = 2}},
        {"-delay 3", {.words = 2, .delay = 3, .secondary = true}},
        {"-delay x", {.words = 2}},
        {"-delay -2", {.words = 2, .delay = -2}},
        // Flags that name their switch's presence or absence.
        {"-nogfx", {.words = 1, .gfx = true}},
        {"-nomusic /nosound", {.words = 2, .music = false, .sound = false}},
        {"-wombflaxer", {.words = 1, .cheat = true}},
        {"/cheat -pf -vmem -remove -client -params -noframe -debug -bigfile -log",
         {.words = 10, .params = true, .client = true, .remove = true, .pageFlipping = true, .vmem = true,
          .cheat = true, .debug = true, .bigFile = true, .log = true, .noFrame = true}},
        // The server flag and address.
        {"-server", {.words = 1, .server = true, .serverAddress = ""}},
        {"-server http://x.example", {.words = 2, .server = true, .serverAddress = "http://x.example"}},
        {"-player Ala -server", {.words = 3, .server = true, .player = "Ala", .serverAddress = ""}},
        // Only blanks separate words.
        {"-window\t-log", {.words = 1}},
        {"\"-window\"", {.words = 1}},
    };
    for (const Row& row : rows) expectParsed(row.line, row.expected);
}

// Each underscore of the full name becomes one blank, so the doubled one gives two blanks. The
// name needs its prefix: the bare "fullname a_b" gives nothing.
TEST(CCommandLine6Test, NamedValuesAndChanges) {
    CCommandLine6 line("-fullname Jan_Maria__Kowalski -version 1.0.5 -path game -game x");
    EXPECT_EQ(line.getFullName(), "Jan Maria  Kowalski");
    EXPECT_EQ(line.getVersion(), "1.0.5");
    // The bare word "game" comes first, so its follower is the value, though only "-game" makes it a parameter.
    EXPECT_TRUE(line.isParameter(CXString("game")));
    EXPECT_EQ(line.getParameter(CXString("game")), "-game");
    EXPECT_EQ(CCommandLine6("fullname a_b").getFullName(), "");  // a bare word is no switch
    EXPECT_EQ(CCommandLine6("-fullname").getFullName(), "");

    // runInWindow and setAsWindow write the same flag, so the second call takes back the first.
    line.runInWindow(true);
    EXPECT_TRUE(line.isWindowMode());
    line.setAsWindow(false);
    EXPECT_FALSE(line.isWindowMode());
    line.setAsShowDbg(true);
    EXPECT_TRUE(line.isDebugMode());
    // Replaces only the path. Whether there is a game was decided from its own name, so isGame
    // stays true.
    line.setPath(CXString("other"));
    EXPECT_EQ(line.getPath(), "other");
    EXPECT_TRUE(line.isGame());  // the game name is not the path
}

// The window reads both settings from the command line it is given, and the two switches work
// independently: "-nosound" leaves the music on.
TEST(CCommandLine6Test, TheWindowTakesItsSoundAndMusicSwitches) {
    struct Row {
        const char* line;
        bool sound, music;
    };
    for (const Row& row : {Row{"", true, true}, Row{"-nosound", false, true}, Row{"/nomusic -nosound", false, false}}) {
        // Declared before the window, so it is destroyed after it; the window hands out this very
        // address in the last check and not a copy.
        CCommandLine6 line(row.line);
        CWindow window(nullptr, &line, nullptr, CXSize(800, 600), nullptr, CXString(), true);
        EXPECT_EQ(window.IsSoundOn(), row.sound) << row.line;
        EXPECT_EQ(window.isMusicOn(), row.music) << row.line;
        EXPECT_EQ(window.getCommandLineIfc(), &line);
    }
}

} // namespace
