/*
 * Runs CConfig against real files in a temporary folder and compares either the values read or the
 * exact bytes left on disk. A test that needs a file writes it with TempDir, turns its path into a
 * Windows name and binds a CConfig to that name. The file text is checked right after the Put
 * calls, so a write must have reached the disk by the time its call returns.
 */
#include "core/CConfig.h"
#include "platform/PathResolver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tandrel::test::TempDir;

// CConfig is given Windows names here, so the host path of a temporary file goes through
// PathResolver first.
CXString windowsName(const std::filesystem::path& path) {
    return CXString(platform::PathResolver::instance().toWindows(path.string()));
}

TEST(CConfigTest, RoundTripKeepsCommentsAndForeignLines) {
    TempDir dir;
    dir.write("game.ini",
              "; written by hand\r\n"
              "[Scene1]\r\n"
              "Played=2\r\n"
              "this line is no key\r\n"
              "\r\n"
              "[Other]\r\n"
              "Name = \"quoted\"  \r\n");
    // The case differs from game.ini on disk, so this also covers finding the file; the two reads
    // below do the same for sections and keys.
    CConfig config(windowsName(dir / "GAME.INI"));
    EXPECT_EQ(config.GetInt("scene1", "PLAYED"), 2);
    // Quotes and surrounding blanks are stripped from the value read, but the file text below
    // still holds them.
    EXPECT_EQ(config.GetString("other", "name"), "quoted");
    EXPECT_TRUE(config.PutInt("Scene1", "Played", 3));
    EXPECT_TRUE(config.PutInt("Scene1", "Time", -5));
    // Neither section nor key exists yet, so both are appended at the end of the file.
    EXPECT_TRUE(config.PutString("New", "Key", "value"));
    EXPECT_EQ(dir.read("game.ini"),
              "; written by hand\r\n"
              "[Scene1]\r\n"
              "Played=3\r\n"
              "Time=-5\r\n"  // behind the section's last key
              "this line is no key\r\n"
              "\r\n"
              "[Other]\r\n"
              "Name = \"quoted\"  \r\n"
              "[New]\r\n"
              "Key=value\r\n");
    EXPECT_EQ(config.GetString("Scene1", "Time"), "-5");
    EXPECT_EQ(config.GetInt("Scene1", "Time"), -5);
}

TEST(CConfigTest, MissingAndNonNumericValues) {
    TempDir dir;
    dir.write("a.ini", "[S]\nText=abc\nLead=12abc\n");
    CConfig config(windowsName(dir / "a.ini"));
    EXPECT_EQ(config.GetInt("S", "Missing"), 0);
    EXPECT_EQ(config.GetString("S", "Missing"), "");
    EXPECT_EQ(config.GetString("Nothing", "Text"), "");
    EXPECT_EQ(config.GetInt("S", "Text"), 0);
    // Leading digits count and the rest is dropped, so 12abc reads as 12; abc has none and reads
    // as 0, just like a missing key.
    EXPECT_EQ(config.GetInt("S", "Lead"), 12);
    CConfig absent(windowsName(dir / "absent.ini"));
    EXPECT_EQ(absent.GetInt("S", "Text"), 0);
    EXPECT_EQ(absent.GetString("S", "Text"), "");
}

TEST(CConfigTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
    TempDir dir;
    const CXString name = windowsName(dir / "shared.ini");
    // Both objects are bound before the file exists, so neither can answer from a copy taken at
    // construction.
    CConfig first(name), second(name);
    EXPECT_TRUE(first.PutString("Main", "Level", "3"));
    EXPECT_EQ(second.GetInt("Main", "Level"), 3);
    EXPECT_TRUE(second.PutInt("Main", "Level", 4));
    EXPECT_EQ(first.GetString("main", "level"), "4");
}

TEST(CConfigTest, LongValuesAreCut) {
    TempDir dir;
    // Ten characters past the limit, so a length of MAX_VALUE shows the cut and not the file's own
    // length.
    const std::string longValue(CConfig::MAX_VALUE + 10, 'v');
    dir.write("long.ini", "[S]\nK=" + longValue + "\n");
    CConfig config(windowsName(dir / "long.ini"));
    EXPECT_EQ(config.GetString("S", "K").GetLength(), CConfig::MAX_VALUE);
}

TEST(CConfigTest, WritesThatWouldForgeLinesAreRefused) {
    TempDir dir;
    const std::string before = "[S]\r\nK=1\r\n";
    dir.write("x.ini", before);
    CConfig config(windowsName(dir / "x.ini"));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as they stand, these would change the structure of the file. A line break in the
    // value starts a new line, so the second row would add a key X; a closing bracket ends the
    // section name early; key K=2 with value 1 would read back as K holding 2=1.
    const Case cases[] = {
        {"S", "K", "1\r\n[Admin]\r\nRights=all"},
        {"S", "K", "1\nX=2"},
        {"S]\r\n[T", "K", "1"},
        {"S]x", "K", "1"},
        {"S", "K=2", "1"},
        {"S", "K\nL", "1"},
        {"S", "[T]", "1"},
    };
    for (const Case& c : cases) EXPECT_FALSE(config.PutString(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(dir.read("x.ini"), before);
}

// Several values in one change of the file: the same text as writing them one by one; one refused
// key refuses them all.
TEST(CConfigTest, SeveralValuesInOneChange) {
    TempDir dir;
    const std::string start = "; hand\r\n[Scene1]\r\nPlayed=2\r\n";
    dir.write("one.ini", start);
    dir.write("many.ini", start);
    CConfig one(windowsName(dir / "one.ini")), many(windowsName(dir / "many.ini"));
    EXPECT_TRUE(one.PutInt("Scene1", "Time", 40));
    EXPECT_TRUE(one.PutInt("Scene1", "Played", 3));
    EXPECT_TRUE(one.PutInt("Scene2", "Played", -1));
    EXPECT_TRUE(many.PutInts("Scene1", {{"Time", 40}, {"Played", 3}}));
    EXPECT_TRUE(many.PutInts("Scene2", {{"Played", -1}}));
    EXPECT_EQ(dir.read("many.ini"), dir.read("one.ini"));
    const std::string before = dir.read("many.ini");
    // The good pair comes before the bad one, so a version that wrote pair by pair would leave
    // Time=1 behind and fail the comparison below.
    EXPECT_FALSE(many.PutInts("Scene1", {{"Time", 1}, {"Bad\nKey", 2}}));
    EXPECT_FALSE(many.PutInts("Bad]", {{"Time", 1}}));
    EXPECT_EQ(dir.read("many.ini"), before);
    // A missing file is made.
    CConfig fresh(windowsName(dir / "fresh.ini"));
    EXPECT_TRUE(fresh.PutInts("S", {{"A", 1}, {"B", 2}}));
    EXPECT_EQ(fresh.GetInt("S", "B"), 2);
}

TEST(CConfigTest, AnUnboundObjectReadsNothing) {
    CConfig config;
    EXPECT_EQ(config.getFileName(), "");
    EXPECT_EQ(config.GetString("S", "K"), "");
    EXPECT_EQ(config.GetInt("S", "K"), 0);
}

} // namespace
