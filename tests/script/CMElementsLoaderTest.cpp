#include "script/CMElementsLoader.h"

#include "DefinitionDump.h"
#include "core/CXArray.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "script/CMProperties.h"
#include "script/CTextCoder.h"
#include "script/CTextFileReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using tandrel::test::dumpElements;

// The elements of a text in memory, as their dump.
// The text followed by a long comment line, when that changes nothing it
// defines (it ends with a line feed and its last line joins nothing).
std::optional<std::string> withLongComment(const std::string& text) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    const std::size_t lastLine = text.find_last_of('\n', text.size() - 2);
    const std::size_t from = lastLine == std::string::npos ? 0 : lastLine + 1;
    if (text.find('/', from) != std::string::npos) return std::nullopt;
    return text + "# " + std::string(100, 'c') + "\n";
}

std::string parse(const std::string& text) {
    std::unique_ptr<CMElements> list(
        CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size()))));
    return dumpElements(list.get());
}

TEST(CMElementsLoaderTest, Statements) {
    struct Case {
        const char* text;
        const char* dump;
    };
    const std::vector<Case> cases = {
        // Declarations: OBJECT once, IMPORT once with its TYPE, DEF always.
        {"OBJECT=A\nOBJECT=A\n", "element 0 \"A\"\n"},
        {"OBJECT=A\nDEF:A(B=1)\n", "element 0 \"A\"\nelement 1 \"A\"\n  property \"B\" = \"1\"\n"},
        {"IMPORT=S\nIMPORT=S:S:X=1\n",
         "element 0 \"S\"\n  property \"TYPE\" = \"SEQUENCE\"\n  property \"X\" = \"1\"\n"},
        {"OBJECT=B:C\n", "element 0 \"B\"\n"},
        {"OBJECT=C\nOBJECT=B:C:X=1\n", "element 0 \"C\"\n  property \"X\" = \"1\"\nelement 1 \"B\"\n"},
        {"OBJECT=A\nOBJECT=A:OBJECT=B\n", "element 0 \"A\"\n"},  // a repeated OBJECT ends the line
        {"OBJECT\nIMPORT\n", ""},
        // Properties: repeats kept, bare keys once, the rest of the line is the value.
        {"OBJECT=A\nA:PRIORITY=1\nA:PRIORITY=2\n",
         "element 0 \"A\"\n  property \"PRIORITY\" = \"1\"\n  property \"PRIORITY\" = \"2\"\n"},
        {"OBJECT=A\nA:VISIBLE\nA:VISIBLE\nA:VISIBLE=\n", "element 0 \"A\"\n  property \"VISIBLE\" = \"\"\n"},
        {"OBJECT=A\nA:TEXT=x:y=z\nA:TEXT=x::\nA:TEXT=x = y\n",
         "element 0 \"A\"\n  property \"TEXT\" = \"x y z\"\n  property \"TEXT\" = \"x\"\n"
         "  property \"TEXT\" = \"x   y\"\n"},
        {"OBJECT=A:A:X=1:OBJECT=Q\n", "element 0 \"A\"\n  property \"X\" = \"1 OBJECT Q\"\n"},
        {"OBJECT=A\nA=K:V\n", "element 0 \"A\"\n  property \"K\" = \"V\"\n"},
        {"OBJECT=A\nA:ONCLICK^LEFT=BEH_L\nA:K=#1\n",
         "element 0 \"A\"\n  property \"ONCLICK^LEFT\" = \"BEH_L\"\n  property \"K\" = \"#1\"\n"},
        {"OBJECT=B\nB:CODE={A^PLAY(\"X\");V^SET(\"a=b\");}\n",
         "element 0 \"B\"\n  property \"CODE\" = \"{A^PLAY(\\\"X\\\");V^SET(\\\"a b\\\");}\"\n"},
        // Children: ADD and APPLY need an existing target; a missing one ends the line.
        {"OBJECT=A\nOBJECT=B\nA:ADD=B\nA:APPLY=B\nB:ADD=B\n",
         "element 0 \"A\"\n  child 1 \"B\"\nelement 1 \"B\"\n  child 0 \"A\"\n  child 1 \"B\"\n"},
        {"OBJECT=B\nB:ADD=C:OBJECT=D\n", "element 0 \"B\"\n"},
        {"OBJECT=A\nA:ADD\nA:APPLY\nA\n", "element 0 \"A\"\n"},
        // Unknown elements and keywords are exact.
        {"A:ONINIT=X\nOBJECT=A\n", "element 0 \"A\"\n"},
        {"object=A\nOBJECT = A\nDef:P(X=1)\n", ""},
        {"OBJECT=A\nA : KEY = 1\n", "element 0 \"A\"\n"},
        // DEF: items split at '|', keys and values trimmed; malformed lines and items ignored.
        {"DEF:P(A = 1 | B=x:y=z)\n", "element 0 \"P\"\n  property \"A\" = \"1\"\n  property \"B\" = \"x:y=z\"\n"},
        {"DEF:S(X=1|noequals||Y=|Z=(a))\n",
         "element 0 \"S\"\n  property \"X\" = \"1\"\n  property \"Y\" = \"\"\n  property \"Z\" = \"(a)\"\n"},
        {"DEF:Q(X=1\nDEF:R)X=1(\nDEF\n", ""},
        {"DEF:T()\n", "element 0 \"T\"\n"},
        // A value that must keep its colons (a time, a URL's scheme) is written in the DEF form; in the
        // KEY=VALUE form its colons only separate tokens.
        {"DEF:CLOCK(TYPE=TEXT|TEXT=12:30 = noon|URL=http:example.com)\nCLOCK:TEXT=12:30\n",
         "element 0 \"CLOCK\"\n  property \"TYPE\" = \"TEXT\"\n  property \"TEXT\" = \"12:30 = noon\"\n"
         "  property \"URL\" = \"http:example.com\"\n  property \"TEXT\" = \"12 30\"\n"},
        {"DEF=T (X=1)\n", "element 0 \"T \"\n  property \"X\" = \"1\"\n"},
        // Comments and the end of the definitions.
        {"\t\t# comment\nOBJECT=A\n!\nOBJECT=B\n", "element 0 \"A\"\n"},
        {"OBJECT=A\n\t !stop\nOBJECT=B\n", "element 0 \"A\"\n"},
        {"!\nOBJECT=A\n", ""},
        // A value of many tokens (more than a line read in place keeps) is joined by blanks all the same.
        {"OBJECT=A\nA:K=1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20\n",
         "element 0 \"A\"\n  property \"K\" = \"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\"\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text), c.dump) << c.text;
        // Again with the lines far from the text's end, where the reader looks ahead 64 bytes at a time.
        if (const std::optional<std::string> longer = withLongComment(c.text)) EXPECT_EQ(parse(*longer), c.dump) << c.text;
    }
}

TEST(CMElementsLoaderTest, PhysicalLines) {
    struct Case {
        const char* text;
        const char* dump;
    };
    const std::vector<Case> cases = {
        // Tabs vanish, spaces at the ends of a line go, inner ones stay.
        {"\t OBJECT=A \t\n  A:K=  v  \nA:T\t=\tx\n",
         "element 0 \"A\"\n  property \"K\" = \"  v\"\n  property \"T\" = \"x\"\n"},
        // A '/' joins the next line; every '/' is dropped.
        {"OBJECT=A\nA:FILENAME=dir/file.img\nA:X=1\n", "element 0 \"A\"\n  property \"FILENAME\" = \"dirfile.imgA X 1\"\n"},
        {"OBJECT=A\nA:K=a/\n   b\n", "element 0 \"A\"\n  property \"K\" = \"a   b\"\n"},
        {"OBJECT=A\nA:K=1/\nZ\nA:Y=2\n", "element 0 \"A\"\n  property \"K\" = \"1Z\"\n  property \"Y\" = \"2\"\n"},
        // A line of one character keeps its line feed, which then separates tokens.
        {"OBJECT=A\nA:K=x/\n\nA:Y=1\n", "element 0 \"A\"\n  property \"K\" = \"x\"\n  property \"Y\" = \"1\"\n"},
        {"OBJECT=A\nA:K=x/\nq/\n\nA:Y=1\n", "element 0 \"A\"\n  property \"K\" = \"xq\"\n  property \"Y\" = \"1\"\n"},
        // The last byte ends the final line, whatever it is.
        {"OBJECT=A\nA:K=TRUE", "element 0 \"A\"\n  property \"K\" = \"TRU\"\n"},
        {"OBJECT=A\nA:K=x/", "element 0 \"A\"\n  property \"K\" = \"x\"\n"},
        // A wrapped block keeps its carriage returns.
        {"OBJECT=A\r\nA:K=1\r\n", "element 0 \"A\\r\"\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text), c.dump) << c.text;
        // Again with the lines far from the text's end, where the reader looks ahead 64 bytes at a time.
        if (const std::optional<std::string> longer = withLongComment(c.text)) EXPECT_EQ(parse(*longer), c.dump) << c.text;
    }
}

TEST(CMElementsLoaderTest, BlanksCommentsZerosAndLongLines) {
    using namespace std::string_literals;
    const std::string name(70, 'N');
    const std::string key(60, 'k');
    const std::string tail(61, 'w');
    struct Case {
        std::string text;
        std::string dump;
    };
    const std::vector<Case> cases = {
        // A tab inside a line is deleted, so the bytes around it meet; at either end it goes with the spaces.
        {"OBJECT=A\nA:K=a\tb\nA:L=\tc\nA:M=d \t \n",
         "element 0 \"A\"\n  property \"K\" = \"ab\"\n  property \"L\" = \"c\"\n  property \"M\" = \"d\"\n"},
        // A comment ending in '/' swallows the next line; a tab in a comment changes nothing.
        {"OBJECT=A\n# note / more\nA:K=1\n#\tx\nA:L=2\n", "element 0 \"A\"\n  property \"L\" = \"2\"\n"},
        // '!' after blanks still ends the definitions.
        {"OBJECT=A\n  \t!\nA:K=1\n", "element 0 \"A\"\n"},
        // A zero byte ends its line's text.
        {"OBJECT=A\nA:K=ab\0cd:EF\nA:L=2\n"s,
         "element 0 \"A\"\n  property \"K\" = \"ab\"\n  property \"L\" = \"2\"\n"},
        // Lines of blanks do nothing; a value of blanks is empty.
        {"OBJECT=A\n \t \n\t\nA:K= \t\nA:L\n", "element 0 \"A\"\n  property \"K\" = \"\"\n  property \"L\" = \"\"\n"},
        // Names, keys and values longer than the blocks the search reads.
        {"OBJECT=" + name + "\n" + name + ":" + key + "=vvv:" + tail + "\n" + name + ":Q\tR=1\n",
         "element 0 \"" + name + "\"\n  property \"" + key + "\" = \"vvv " + tail + "\"\n  property \"QR\" = \"1\"\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text), c.dump) << c.text;
        // Again with the lines far from the text's end, where the reader looks ahead 64 bytes at a time.
        if (const std::optional<std::string> longer = withLongComment(c.text)) EXPECT_EQ(parse(*longer), c.dump) << c.text;
    }
}

// A plain text is read in place while its coded form goes line by line;
// texts whose lines have no tabs and no blanks at either end (which the coded
// form would drop) must load alike either way.
TEST(CMElementsLoaderTest, PlainTextsLoadAsTheirCodedForm) {
    const std::vector<std::string> pieces = {
        "OBJECT=", "IMPORT=", "DEF:", "A", "B", "OBJ_1", ":", "=", ":ADD=", ":APPLY=", "KEY", "(", ")", "|", " ",
        "/", "#", "!", "x", "\r", "\x01", std::string(70, 'n'), ":K=" + std::string(50, 'v')};
    std::mt19937 random(22);
    int compared = 0;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        const int lines = 1 + static_cast<int>(random() % 24);
        for (int l = 0; l < lines; ++l) {
            std::string line;
            const int count = static_cast<int>(random() % 8);
            for (int p = 0; p < count; ++p) line += pieces[random() % pieces.size()];
            const std::size_t first = line.find_first_not_of(' ');
            line = first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(' ') - first + 1);
            text += line + "\n";
        }
        // Lines far from the end are read 64 bytes at a time.
        if (i % 3 == 0) text += std::string(70, '#') + "\n";
        CTextCoder source(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size())), true);
        std::string coded;
        if (!CTextCoder::codedCopy(source, 1 + i % 8, coded)) continue;
        EXPECT_EQ(parse(coded), parse(text)) << text;
        ++compared;
    }
    EXPECT_GT(compared, 250);
}

TEST(CMElementsLoaderTest, TheLinesAfterTheEndMarkStayUnread) {
    const std::string text = "OBJECT=A\n\t!\nOBJECT=B\n";
    CTextCoder coder(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size())), true);
    std::unique_ptr<CMElements> list(CMElementsLoader::load(&coder));
    EXPECT_EQ(list->getSize(), 1);
    EXPECT_EQ(coder.getLine(), "OBJECT=B\n");
    EXPECT_TRUE(coder._eof());
}

TEST(CMElementsLoaderTest, LogicalLinesOneByOne) {
    const std::string text = " A:B=1/\n\t C \nD\n\n";
    CTextCoder coder(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size())), true);
    EXPECT_EQ(CMElementsLoader::getLine(&coder), "A:B=1 C");
    EXPECT_EQ(CMElementsLoader::getLine(&coder), "D");
    EXPECT_FALSE(coder._eof());
    EXPECT_EQ(CMElementsLoader::getLine(&coder), "\n");
    EXPECT_TRUE(coder._eof());
}

TEST(CMElementsLoaderTest, LookupsFindTheFirstOfRepeatedNames) {
    const std::string text = "OBJECT=A\nDEF:A(B=1)\nA:C=2\n";
    std::unique_ptr<CMElements> list(
        CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size()))));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getSize(), 2);
    EXPECT_EQ(list->get(CXString("A")), list->getAt(0));
    EXPECT_EQ(list->getAt(0)->getPropertyIntValue(CXString("C")), 2);
    EXPECT_FALSE(list->getAt(1)->isPropertyAvailable(CXString("C")));
}

TEST(CMElementsLoaderTest, CodedTextParsesAsItsPlainForm) {
    const std::string plain = "# scene\nOBJECT=A\n\tA:TYPE=IMAGE\nA:FILENAME=a/\n.img\nDEF:P(X=1|Y=a:b)\nA:ADD=A\n";
    CTextCoder source(nullptr, new CTextFileReader(nullptr, plain.data(), static_cast<int>(plain.size())), true);
    std::string coded;
    ASSERT_TRUE(CTextCoder::codedCopy(source, 3, coded));
    EXPECT_EQ(parse(coded), parse(plain));
    EXPECT_NE(parse(plain), "");
}

TEST(CMElementsLoaderTest, UnreadableTextGivesNull) {
    EXPECT_EQ(parse("{<C:0>}\n<E>\n"), "null\n");
    EXPECT_EQ(parse("{<C:7\n"), "null\n");
    EXPECT_EQ(CMElementsLoader::load(nullptr, CXString("no such file.cnv")), nullptr);

    std::unique_ptr<CMElements> fromNothing(CMElementsLoader::load(static_cast<CTextCoder*>(nullptr)));
    ASSERT_NE(fromNothing, nullptr);
    EXPECT_EQ(fromNothing->getSize(), 0);
    EXPECT_TRUE(CMElementsLoader::save(CXString("x.cnv"), fromNothing.get()));
}

TEST(CMElementsLoaderTest, FilesByName) {
    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here(dir.path());
    dir.write("empty.cnv", "");
    dir.write("stop.cnv", "!\r\nOBJECT=A\r\n");
    dir.write("crlf.cnv", "OBJECT=A\r\nA:K=1\r\n");
    dir.write("lf.cnv", "OBJECT=A\nA:K=1\n");

    for (const char* name : {"empty.cnv", "stop.cnv"}) {
        std::unique_ptr<CMElements> list(CMElementsLoader::load(nullptr, CXString(name)));
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(list->getSize(), 0) << name;
    }
    std::unique_ptr<CMElements> crlf(CMElementsLoader::load(nullptr, CXString("CRLF.CNV")));
    std::unique_ptr<CMElements> lf(CMElementsLoader::load(nullptr, CXString("lf.cnv")));
    EXPECT_EQ(dumpElements(crlf.get()), "element 0 \"A\"\n  property \"K\" = \"1\"\n");
    EXPECT_EQ(dumpElements(crlf.get()), dumpElements(lf.get()));
}

TEST(CMElementsLoaderTest, LongValuesArriveWhole) {
    const std::string value(300000, 'v');
    std::string text = "OBJECT=A\nA:K=" + value + "\n";
    for (int i = 0; i < 2000; ++i) text += "A:L=" + std::to_string(i) + "/\n";
    text += "\n";
    std::unique_ptr<CMElements> list(
        CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size()))));
    ASSERT_EQ(list->getSize(), 1);
    EXPECT_EQ(list->getAt(0)->getPropertyValue(CXString("K")).str(), value);
    const std::string joined = list->getAt(0)->getPropertyValue(CXString("L")).str();
    EXPECT_EQ(joined.substr(0, 12), "0A L 1A L 2A");
}

} // namespace

namespace {

// Every answer an element gives about a key, as one line of text.
std::string answers(CMElement* element, const CXString& key) {
    std::string out = element->getPropertyValue(key).str() + '|' +
                      std::to_string(element->getPropertyValue(key).GetCapacity()) + '|' +
                      std::to_string(element->getPropertyIntValue(key)) + '|' +
                      std::to_string(element->getPropertyBoolValue(key)) + '|' +
                      std::to_string(element->getPropertyDoubleValue(key)) + '|' +
                      std::to_string(element->isPropertyAvailable(key)) + std::to_string(element->hasProperty(key));
    const CXRect rect = element->getPropertyRectValue(key);
    const CXSize size = element->getPropertySizeValue(key);
    const CXPoint point = element->getPropertyPointValue(key);
    for (int n : {rect.left, rect.top, rect.right, rect.bottom, size.width, size.height, point.x, point.y})
        out += '|' + std::to_string(n);
    if (CXArray* list = element->getPropertyListValue(key)) {
        out += "|list " + std::to_string(list->getSize());
        CXString::releaseToVector(list);
    }
    return out;
}

} // namespace

TEST(CMElementsLoaderTest, LoadedElementsAnswerAlikeBeforeAndAfterTheirListIsMade) {
    const std::string text =
        "OBJECT=A\nOBJECT=B\nA:POS=1, 2, 3, 4\nB:K=x\nA:K=TRUE\nA:K=second\nA:FLAG\nB:FLAG\nB:FLAG\n"
        "A:POS\nIMPORT=S\nS:type=7.5\nDEF:D(K = v w | POS=5,6 | =x | bad)\nA:ADD=D\n\tA:TAB=1\nA:LONG=a/\nb\n";
    const std::vector<const char*> keys = {"POS", "K", "FLAG", "TYPE", "type", "TAB", "LONG", "pos", "", "NONE"};
    std::unique_ptr<CMElements> loaded(
        CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size()))));
    ASSERT_NE(loaded, nullptr);
    std::vector<std::string> before;
    for (int i = 0; i < loaded->getSize(); ++i)
        for (const char* key : keys) before.push_back(answers(loaded->getAt(i), CXString(key)));
    // Asking for the lists changes no answer; the lists hold the properties in the order of their lines.
    EXPECT_EQ(dumpElements(loaded.get()),
              "element 0 \"A\"\n"
              "  property \"POS\" = \"1, 2, 3, 4\"\n  property \"K\" = \"TRUE\"\n  property \"K\" = \"second\"\n"
              "  property \"FLAG\" = \"\"\n  property \"TAB\" = \"1\"\n  property \"LONG\" = \"ab\"\n"
              "element 1 \"B\"\n  property \"K\" = \"x\"\n  property \"FLAG\" = \"\"\n"
              "element 2 \"S\"\n  property \"TYPE\" = \"SEQUENCE\"\n  property \"type\" = \"7.5\"\n"
              "element 3 \"D\"\n  property \"K\" = \"v w\"\n  property \"POS\" = \"5,6\"\n  property \"\" = \"x\"\n"
              "  child 0 \"A\"\n");
    std::vector<std::string> after;
    for (int i = 0; i < loaded->getSize(); ++i)
        for (const char* key : keys) after.push_back(answers(loaded->getAt(i), CXString(key)));
    EXPECT_EQ(before, after);
    EXPECT_EQ(before[0], "1, 2, 3, 4|32|1|0|1.000000|11|1|2|3|4|1|2|1|2|list 4");
}

TEST(CMElementsLoaderTest, LoadedElementsChangeLikeAnyOther) {
    const std::string text = "OBJECT=A\nA:K=1\nA:K=2\nA:L=3\nOBJECT=B\nB:K=4\n";
    std::unique_ptr<CMElements> loaded(
        CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size()))));
    ASSERT_NE(loaded, nullptr);
    CMElement* a = loaded->getAt(0);
    a->setProperty(CXString("K"), CXString("9"));
    a->addProperty(CXString("L"));
    a->addProperty(CXString("M"));
    CMElement* b = loaded->getAt(1);
    b->removeProperty(CXString("K"));
    b->addProperty(CXString("N"), CXString("5"));
    EXPECT_EQ(dumpElements(loaded.get()),
              "element 0 \"A\"\n  property \"K\" = \"9\"\n  property \"K\" = \"2\"\n  property \"L\" = \"3\"\n"
              "  property \"M\" = \"\"\n"
              "element 1 \"B\"\n  property \"N\" = \"5\"\n");
    a->removeAll();
    EXPECT_EQ(a->getProperties()->getSize(), 0);
    EXPECT_EQ(a->getProperties()->getCapacity(), 101);
    EXPECT_FALSE(a->isPropertyAvailable(CXString("K")));
}

TEST(CMElementsLoaderTest, AnElementTakenOutOutlivesItsList) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "OBJECT=O" + std::to_string(i) + "\nO" + std::to_string(i) + ":K=v" + std::to_string(i) + "\n";
    std::unique_ptr<CMElements> loaded(
        CMElementsLoader::load(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size()))));
    ASSERT_NE(loaded, nullptr);
    std::unique_ptr<CMElement> kept(loaded->getAt(1500));
    loaded->removeAt(1500);
    loaded.reset();
    EXPECT_EQ(kept->getPropertyValue(CXString("K")), "v1500");
    EXPECT_EQ(kept->getProperties()->getSize(), 1);
}
