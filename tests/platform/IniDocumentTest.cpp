/*
 * Checks an INI text held in memory: how it is read, and what setting and removing do to it byte
 * for byte. One fixture carries the odd lines, and each test builds its own document from it or
 * from a short text, so no edit leaks into another test. Edits are judged on the whole text, which
 * also proves that the untouched lines kept their spacing, comments and order.
 */
#include "platform/IniDocument.h"

#include <gtest/gtest.h>

using platform::IniDocument;

namespace {

// The line order matters to the expected texts below: a key before any header, padded and quoted
// values, a line without an equals sign, a comment holding one, a key repeated in another case and
// a section that comes back later.
const char* const kGameIni = "; settings of the game\r\n"
                             "stray=before any section\r\n"
                             "[Main]\r\n"
                             "  Name = Tandrel Quest  \r\n"
                             "Quoted=\"  spaced  \"\r\n"
                             "Single='x'\r\n"
                             "Half=\"open\r\n"
                             "no equals sign here\r\n"
                             "; a comment = not a key\r\n"
                             "\r\n"
                             "[ Scores ]   trailing text\r\n"
                             "scene1=10\r\n"
                             "Scene1=20\r\n"
                             "[main]\r\n"
                             "Name=second block\r\n";

} // namespace

TEST(IniDocumentTest, ReadsWithTheWindowsRules) {
    // Names match without regard to case or surrounding blanks, and the first match wins, so Name
    // comes from [Main] and not from the later [main]. A pair of quotes is taken off and the
    // blanks inside it stay; a lone opening quote is part of the value.
    const IniDocument ini(kGameIni);
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"Main", "Name", "Tandrel Quest"},  {"MAIN", "name", "Tandrel Quest"},  {" main ", " NAME ", "Tandrel Quest"},
        {"Main", "Quoted", "  spaced  "},   {"Main", "Single", "x"},            {"Main", "Half", "\"open"},
        {"scores", "SCENE1", "10"},          {"Main", "stray", std::nullopt},    {"Main", "no equals sign here", std::nullopt},
        {"Main", "; a comment", std::nullopt}, {"Main", "scene1", std::nullopt}, {"Nothing", "Name", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ini.get(c.section, c.key), c.value) << c.section << "/" << c.key;
    // A repeated section or key is listed once, in its first spelling.
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Main", "Scores"}));
    EXPECT_EQ(ini.keyNames("main"), (std::vector<std::string>{"Name", "Quoted", "Single", "Half"}));
    EXPECT_EQ(ini.keyNames("Scores"), (std::vector<std::string>{"scene1"}));
    EXPECT_TRUE(ini.keyNames("none").empty());
}

TEST(IniDocumentTest, EditsTouchOnlyTheirOwnLines) {
    IniDocument ini(kGameIni);
    // A set replaces the whole line, so the padding around Name goes too, and only the first block
    // changes. A new key goes after the section's last key line, which puts Added before the line
    // without an equals sign; a new section goes at the end.
    ASSERT_TRUE(ini.set("MAIN", "name", "New"));
    ASSERT_TRUE(ini.set("main", "Added", "1"));
    ASSERT_TRUE(ini.set("Scores", "scene2", "30"));
    ASSERT_TRUE(ini.set("Fresh", "k", "v"));
    EXPECT_EQ(ini.text(), "; settings of the game\r\n"
                          "stray=before any section\r\n"
                          "[Main]\r\n"
                          "Name=New\r\n"
                          "Quoted=\"  spaced  \"\r\n"
                          "Single='x'\r\n"
                          "Half=\"open\r\n"
                          "Added=1\r\n"
                          "no equals sign here\r\n"
                          "; a comment = not a key\r\n"
                          "\r\n"
                          "[ Scores ]   trailing text\r\n"
                          "scene1=10\r\n"
                          "Scene1=20\r\n"
                          "scene2=30\r\n"
                          "[main]\r\n"
                          "Name=second block\r\n"
                          "[Fresh]\r\n"
                          "k=v\r\n");
    EXPECT_EQ(IniDocument(ini.text()).get("main", "name"), "New");
}

TEST(IniDocumentTest, KeepsTheFilesLineEnds) {
    IniDocument unix("[A]\nx=1");
    // The last line has no line end, so one is added before y; it is a bare newline, as in the
    // rest of the text.
    ASSERT_TRUE(unix.set("A", "y", "2"));
    ASSERT_TRUE(unix.set("B", "z", "3"));
    EXPECT_EQ(unix.text(), "[A]\nx=1\ny=2\n[B]\nz=3\n");

    IniDocument empty;
    // A document without lines to copy from gets CRLF, and an empty value still counts as present.
    ASSERT_TRUE(empty.set("A", "x", ""));
    EXPECT_EQ(empty.text(), "[A]\r\nx=\r\n");
    EXPECT_EQ(empty.get("a", "X"), "");
}

TEST(IniDocumentTest, RemovesKeysAndWholeSections) {
    IniDocument ini(kGameIni);
    // One call removes both scene1 and Scene1, or the second call would still find a key. The
    // header stays, so the section exists without keys.
    EXPECT_TRUE(ini.removeKey("SCORES", "scene1"));
    EXPECT_FALSE(ini.removeKey("Scores", "scene1"));
    EXPECT_FALSE(ini.removeKey("Nothing", "x"));
    EXPECT_TRUE(ini.keyNames("Scores").empty());
    EXPECT_TRUE(ini.hasSection("Scores"));

    // Both [Main] and [main] go, with the comment and the blank line that stood inside the first.
    EXPECT_TRUE(ini.removeSection("main"));
    EXPECT_FALSE(ini.removeSection("main"));
    EXPECT_EQ(ini.text(), "; settings of the game\r\n"
                          "stray=before any section\r\n"
                          "[ Scores ]   trailing text\r\n");
}

// A name or value is refused when the written line would read back as something else: a=b with
// value 1 would come back as key a with value b=1.
TEST(IniDocumentTest, RefusesWritesThatWouldForgeLines) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } forgeries[] = {
        {"Main", "Name", "x\r\n[Admin]\r\nrights=all"},
        {"Main", "Name", "x\nEvil=1"},
        {"Main", "Name", "x\rEvil=1"},
        {"Main]\r\n[Admin", "k", "v"},
        {"Ma]in", "k", "v"},
        {"Main\n", "k", "v"},
        {"Main", "k=v\r\nEvil", "1"},
        {"Main", "a=b", "1"},
        {"Main", "key\n", "1"},
        {"Main", " [Admin", "1"},
        {"Main", ";hidden", "1"},
    };
    for (const auto& f : forgeries) {
        // A fresh document for each case, so that the comparison shows a refused set changed
        // nothing.
        IniDocument ini(kGameIni);
        EXPECT_FALSE(ini.set(f.section, f.key, f.value)) << f.section << "/" << f.key << "/" << f.value;
        EXPECT_EQ(ini.text(), kGameIni);
    }
}
