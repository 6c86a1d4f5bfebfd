#include "script/CTextCoder.h"

#include "core/CFile.h"
#include "script/CTextFileReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A coder over text in memory (the text must outlive it).
CTextCoder* coderOver(const std::string& text, bool noAutoDecode = true) {
    return new CTextCoder(nullptr, new CTextFileReader(nullptr, text.data(), static_cast<int>(text.size())), noAutoDecode);
}

// Every line a coder hands out until its end.
std::string readAll(CTextCoder& coder) {
    std::string out;
    while (!coder._eof()) out += coder.getLine().str();
    return out;
}

// The coded form of a plain text, "" when it is refused.
std::string codedOf(const std::string& plain, int cycle) {
    std::unique_ptr<CTextCoder> source(coderOver(plain));
    std::string out;
    const bool made = CTextCoder::codedCopy(*source, cycle, out);
    EXPECT_EQ(made, !out.empty());
    return out;
}

// The plain form of a coded text.
std::string decodedOf(const std::string& coded) {
    std::unique_ptr<CTextCoder> source(coderOver(coded));
    std::string out;
    EXPECT_TRUE(CTextCoder::plainCopy(*source, out));
    return out;
}

// The coded file form written out by its published rule: the header, then
// groups of cycle lines each followed by "<E>", every character shifted by
// 0x7F, 0x68 or 0x7D as the running counter modulo 3 says.
std::string codedByTheRule(const std::vector<std::string>& lines, int cycle) {
    static const unsigned char offsets[3] = {0x7F, 0x68, 0x7D};
    std::string out = "{<C:" + std::to_string(cycle) + ">}\n";
    int counter = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (unsigned char c : lines[i]) {
            out += static_cast<char>(static_cast<unsigned char>(c + offsets[counter % 3]));
            counter = (counter + 1) % cycle;
        }
        out += "<E>";
        if ((i + 1) % cycle == 0 || i + 1 == lines.size()) out += '\n';
    }
    return out;
}

TEST(CTextCoderTest, TheFirstLineDecidesTheForm) {
    struct Case {
        const char* text;
        bool coded;
        const char* firstLine;
    };
    const std::vector<Case> cases = {
        {"{<C:3>}\n", true, "\n"},
        {"{<D:3>}x\n", true, "\n"},
        {" {<C:3>}\nA\n", false, " {<C:3>}\n"},
        {"{<c:3>}\nA\n", false, "{<c:3>}\n"},
        {"{<C3>}\nA\n", false, "{<C3>}\n"},
        {"OBJECT=A\n", false, "OBJECT=A\n"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        std::unique_ptr<CTextCoder> coder(coderOver(text));
        EXPECT_EQ(coder->LastError(), 0) << c.text;
        EXPECT_EQ(coder->isCoded(), c.coded) << c.text;
        EXPECT_EQ(coder->getLine(), c.firstLine) << c.text;
    }
}

TEST(CTextCoderTest, AnUnusableHeaderMakesTheTextUnreadable) {
    const std::vector<std::string> bad = {"{<C:0>}\n",     "{<C:-1>}\n",          "{<C:>}\n",   "{<C:x>}\n",
                                          "{<C:3}\nA\n",   "{<D:1001>}\n",        "{<C:99999999999>}\n",
                                          "{<C:4294967297>}\n"};
    for (const std::string& text : bad) {
        std::unique_ptr<CTextCoder> coder(coderOver(text));
        EXPECT_EQ(coder->LastError(), CTextCoder::BAD_HEADER) << text;
        EXPECT_TRUE(coder->_eof()) << text;
        EXPECT_EQ(coder->getLine(), "\n") << text;
        std::string out;
        EXPECT_FALSE(CTextCoder::plainCopy(*coder, out)) << text;
    }
    for (const std::string text : {"{<C:1>}\n", "{<C:1000>}\n", "{<C: +7>}\n", "{<C:3x>}\n"}) {
        std::unique_ptr<CTextCoder> coder(coderOver(text));
        EXPECT_EQ(coder->LastError(), 0) << text;
    }
}

TEST(CTextCoderTest, PlainTextComesLineByLine) {
    const std::string text = "A\n\tB \n\nC";
    std::unique_ptr<CTextCoder> coder(coderOver(text));
    EXPECT_FALSE(coder->isCoded());
    EXPECT_EQ(readAll(*coder), "A\n\tB \n\n\n");  // the last byte ends the final line
    EXPECT_EQ(coder->codeLine(), "\n");             // no cycle set: nothing to code
}

TEST(CTextCoderTest, CodingFollowsThePublishedRule) {
    const std::string plain = "OBJECT=A\n  A:X=1\t\n\nA:Y=\xB9\xE6\n";
    EXPECT_EQ(codedOf(plain, 3), codedByTheRule({"OBJECT=A", "A:X=1", "", "A:Y=\xB9\xE6"}, 3));
    EXPECT_EQ(codedOf(plain, 2), codedByTheRule({"OBJECT=A", "A:X=1", "", "A:Y=\xB9\xE6"}, 2));
    EXPECT_EQ(codedOf(plain, 1), codedByTheRule({"OBJECT=A", "A:X=1", "", "A:Y=\xB9\xE6"}, 1));
    EXPECT_EQ(codedOf("", 4), "{<C:4>}\n");
}

TEST(CTextCoderTest, DecodingGivesBackTheStoredLines) {
    // Tabs go and spaces at both ends go; empty lines stay; one empty line ends the copy.
    const std::string plain = "  OBJECT=A  \n\tA:X = 1\t\n\n \t x\n<E>:{<C:3>}\nA:T=\xA3\xF3\x64\xBC ~\n";
    const std::string expected = "OBJECT=A\nA:X = 1\n\nx\n<E>:{<C:3>}\nA:T=\xA3\xF3\x64\xBC ~\n\n";
    for (int cycle : {1, 2, 3, 5, 6, 7, 1000}) {
        const std::string coded = codedOf(plain, cycle);
        ASSERT_FALSE(coded.empty()) << cycle;
        EXPECT_EQ(coded.rfind("{<C:" + std::to_string(cycle) + ">}\n", 0), 0u) << cycle;
        EXPECT_EQ(decodedOf(coded), expected) << cycle;
    }
}

TEST(CTextCoderTest, CodingRefusesWhatItCannotCode) {
    const std::string plain = "OBJECT=A\n";
    EXPECT_EQ(codedOf(plain, 0), "");
    EXPECT_EQ(codedOf(plain, -3), "");
    EXPECT_EQ(codedOf(plain, CTextCoder::MAX_CYCLE + 1), "");
    EXPECT_EQ(codedOf(codedOf(plain, 3), 3), "");  // already coded
    // 0x8B shifted by 0x7F is a line feed, 0x81 a zero: such text cannot be coded faithfully.
    EXPECT_EQ(codedOf("A:X=\x8B\n", 1), "");
    EXPECT_EQ(codedOf("\x81\n", 1), "");
    std::unique_ptr<CTextCoder> unreadable(coderOver("{<C:0>}\n"));
    std::string out = "old";
    EXPECT_FALSE(CTextCoder::codedCopy(*unreadable, 3, out));
    EXPECT_EQ(out, "");
    std::unique_ptr<CTextCoder> plainSource(coderOver(plain));
    EXPECT_FALSE(CTextCoder::plainCopy(*plainSource, out));
}

TEST(CTextCoderTest, ShortGroupsAndLinesWithoutMarkers) {
    // The last physical line holds fewer than cycle lines: the text ends after its last marker.
    const std::string shortGroup = codedByTheRule({"A", "B", "C", "D"}, 3);
    std::unique_ptr<CTextCoder> coder(coderOver(shortGroup));
    EXPECT_EQ(coder->getLine(), "A\n");
    EXPECT_EQ(coder->getLine(), "B\n");
    EXPECT_EQ(coder->getLine(), "C\n");
    EXPECT_EQ(coder->getLine(), "D\n");
    EXPECT_FALSE(coder->_eof());
    EXPECT_EQ(coder->getLine(), "\n");
    EXPECT_TRUE(coder->_eof());
    EXPECT_EQ(coder->getLine(), "\n");

    // A physical line without any marker, read in the same call, comes back unchanged.
    const std::string noMarker = "{<C:2>}\nraw text\n";
    std::unique_ptr<CTextCoder> raw(coderOver(noMarker));
    EXPECT_EQ(raw->getLine(), "raw text\n");
    EXPECT_TRUE(raw->_eof());
    EXPECT_EQ(raw->codeLine(), "\n");  // a coded text is never coded again
}

// --- Copies on disk ---------------------------------------------------------------

class CTextCoderFilesTest : public ::testing::Test {
protected:
    CTextCoderFilesTest() : here(dir.path()) {}

    // The names of the entries in a folder of the temporary tree.
    std::vector<std::string> entries(const std::string& folder = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    tandrel::test::TempDir dir;
    tandrel::test::CurrentFolderGuard here;
};

TEST_F(CTextCoderFilesTest, CodedAndDecodedCopiesLandBesideTheSource) {
    dir.write("Dane/Scene/a.cnv", "OBJECT=A\r\n\tA:X=1 \r\n");
    CTextCoder::code(nullptr, CXString("dane\\scene\\A.CNV"), 4);
    EXPECT_EQ(entries("Dane/Scene"), (std::vector<std::string>{"a.cnv", "a.cnv.coded"}));
    EXPECT_EQ(entries(), (std::vector<std::string>{"Dane"}));
    const std::string coded = dir.read("Dane/Scene/a.cnv.coded");
    EXPECT_EQ(coded.rfind("{<C:4>}\r\n", 0), 0u);  // written in text mode

    CTextCoder::decode(nullptr, CXString("Dane\\Scene\\a.cnv.coded"));
    EXPECT_EQ(dir.read("Dane/Scene/a.cnv.coded.decoded"), "OBJECT=A\r\nA:X=1\r\n\r\n");

    // The coded copy reads back as the source's lines.
    CTextCoder reader(nullptr, CXString("Dane\\Scene\\a.cnv.coded"), true);
    EXPECT_TRUE(reader.isCoded());
    EXPECT_EQ(readAll(reader), "OBJECT=A\nA:X=1\n\n");
}

TEST_F(CTextCoderFilesTest, NothingIsWrittenForTheWrongSource) {
    dir.write("plain.cnv", "OBJECT=A\n");
    dir.write("coded.cnv", codedOf("OBJECT=A\n", 2));
    CTextCoder::code(nullptr, CXString("plain.cnv"), 0);
    CTextCoder::code(nullptr, CXString("plain.cnv"), CTextCoder::MAX_CYCLE + 1);
    CTextCoder::code(nullptr, CXString("coded.cnv"), 3);
    CTextCoder::code(nullptr, CXString("missing.cnv"), 3);
    CTextCoder::decode(nullptr, CXString("plain.cnv"));
    CTextCoder::decode(nullptr, CXString("missing.cnv"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"coded.cnv", "plain.cnv"}));
}

TEST_F(CTextCoderFilesTest, ADecodeHeaderWritesItsPlainCopyOnEveryOpen) {
    std::string coded = codedOf("OBJECT=B\nB:Y=2\n", 2);
    coded[2] = 'D';  // "{<D:2>}"
    dir.write("b.cnv", coded);

    { CTextCoder quiet(nullptr, CXString("b.cnv"), true); }
    EXPECT_EQ(entries(), (std::vector<std::string>{"b.cnv"}));

    {
        CTextCoder coder(nullptr, CXString("b.cnv"), false);
        EXPECT_TRUE(coder.isCoded());
        EXPECT_EQ(readAll(coder), "OBJECT=B\nB:Y=2\n\n");
    }
    EXPECT_EQ(dir.read("b.cnv.decoded"), "OBJECT=B\r\nB:Y=2\r\n\r\n");

    dir.write("b.cnv.decoded", "stale");
    { CTextCoder again(nullptr, CXString("b.cnv"), false); }
    EXPECT_EQ(dir.read("b.cnv.decoded"), "OBJECT=B\r\nB:Y=2\r\n\r\n");
}

TEST_F(CTextCoderFilesTest, AMissingFileGivesTheOpenError) {
    CTextCoder coder(nullptr, CXString("nowhere.cnv"), false);
    EXPECT_EQ(coder.LastError(), CFile::OPEN_FAILED);
    EXPECT_TRUE(coder._eof());
    EXPECT_EQ(coder.getLine(), "\n");
}

} // namespace
