#include "shell/CCommandLine6.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
        CCommandLine6 line(c.line);
        EXPECT_EQ(line.isToCode(), c.code) << c.line;
        EXPECT_EQ(line.isToDecode(), c.decode) << c.line;
        EXPECT_EQ(line.is2Bin(), c.binary) << c.line;
    }
    EXPECT_FALSE(CCommandLine6(nullptr).isToCode());
}

TEST(CCommandLine6Test, AWordEqualToItsPredecessorEndsTheList) {
    EXPECT_EQ(CCommandLine6("").getNoArgs(), 0);
    EXPECT_EQ(CCommandLine6("  a   b  ").getNoArgs(), 2);
    CCommandLine6 repeated("-res 800 800 -code");
    EXPECT_EQ(repeated.getNoArgs(), 2);
    EXPECT_FALSE(repeated.isToCode());
    EXPECT_EQ(CCommandLine6("-code -decode -code").getNoArgs(), 3);  // only neighbours count
}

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
    EXPECT_EQ(CCommandLine6("-path -window").getParameter(CXString("path")), "-window");
}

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
        SCOPED_TRACE(c.line);
        CCommandLine6 line(c.line);
        EXPECT_EQ(line.getPath(), c.path);
        EXPECT_EQ(line.getPlayer(), c.player);
        EXPECT_EQ(line.isForceCNV(), c.forceCnv);
    }
}

} // namespace
