/*
 * Feeds cut and falsified binary files to the game and to the object reader and checks how far
 * each is accepted. A genuine pair of files is made first with "-2bin"; the tests then shorten it,
 * splice it, or build a form by hand from little-endian numbers and length-prefixed texts. The two
 * files follow different rules: an application.bin that breaks off or has impossible counts is
 * dropped as a whole and the game starts from text, while an object file gives the entries that
 * stand before the damage.
 */
#include "TestGame.h"

#include "core/CFile_Stream.h"
#include "core/CXArchive.h"
#include "script/CMC_Application.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "script/CMC_SceneBinary.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A little-endian byte builder for stored forms made by hand.
class Bytes {
public:
    // The low byte comes first: 2 is written as 02 00 00 00. Going through the unsigned type gives
    // negative numbers their two's complement bytes, so -1 becomes FF FF FF FF.
    Bytes& i32(int32_t value) {
        const auto v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return *this;
    }
    // The length comes first and no terminator follows: "B" is 01 00 00 00 and then the letter. An
    // empty text is four zero bytes.
    Bytes& str(const std::string& text) {
        i32(static_cast<int32_t>(text.size()));
        m_bytes += text;
        return *this;
    }
    // An object head: the name and no bindings.
    Bytes& head(const std::string& name) { return str(name).i32(0); }
    // A scene part: the head and the PATH.
    Bytes& part(const std::string& name, const std::string& path) { return head(name).str(path); }
    // Adds bytes without a length, either to splice in stored pieces or to follow a length that
    // does not match the text.
    Bytes& raw(const std::string& bytes) {
        m_bytes += bytes;
        return *this;
    }
    // The reference points into the builder. On a temporary it is gone at the end of the full
    // expression, so the result has to be copied or used up within it.
    const std::string& data() const { return m_bytes; }

private:
    std::string m_bytes;
};

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E\n"
    "OBJECT=E\nE:TYPE=EPISODE\nE:PATH=E\nE:SCENES=S\n"
    "OBJECT=S\nS:TYPE=SCENE\nS:PATH=S\n";

// GAME has a binding without arguments and one with two, so a stored head covers both forms. IS
// names OK as its success behaviour and OK names IS as its condition, so the stored scene holds
// references in both directions. The tests below count on its six objects.
void writeGame(TestGame& game) {
    game.writeDefinition("G", kDefinition);
    game.writeCnv("G", "GAME", "GAME",
                  "OBJECT=GAME\nGAME:ONINIT={LOG^ADD(\"i\");}\nGAME:ONRESTART=TWICE(1,2)\n"
                  "OBJECT=LOG\nLOG:TYPE=STRING\n"
                  "OBJECT=TWICE\nTWICE:TYPE=BEHAVIOUR\nTWICE:CODE={LOG^ADD($1);LOG^ADD($2);}\n");
    game.writeCnv("G", "E", "E", "OBJECT=EV\nEV:TYPE=INTEGER\nEV:VALUE=3\n");
    game.writeCnv("G", "S", "S",
                  "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n"
                  "OBJECT=B\nB:TYPE=INTEGER\nB:VALUE=2\n"
                  "OBJECT=C\nC:TYPE=INTEGER\nC:VALUE=3\n"
                  "OBJECT=IS\nIS:TYPE=CONDITION\nIS:OPERAND1=A\nIS:OPERATOR=EQUAL\nIS:OPERAND2=1\n"
                  "IS:ONRUNTIMESUCCESS=OK\n"
                  "OBJECT=OK\nOK:TYPE=BEHAVIOUR\nOK:CONDITION=IS\nOK:CODE={A^SET(5);}\n"
                  "OBJECT=SUM\nSUM:TYPE=EXPRESSION\nSUM:OPERAND1=A\nSUM:OPERATOR=ADD\nSUM:OPERAND2=B\n");
}

std::filesystem::path dane(TestGame& game) { return std::filesystem::path(game.root().path()) / "G" / "Dane"; }

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Truncating matters, since a short form often replaces a longer file. The stream is a
    // temporary, so the file is closed and complete when the statement ends.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A game stored with "2bin": its application.bin and its scene's object file, as our writer made them.
struct Stored {
    std::string application;
    std::string scene;
};

Stored storeGame(TestGame& game) {
    writeGame(game);
    // An ASSERT cannot be used in a function that returns a value, so a failed start is recorded
    // and the callers go on to check what they were given.
    EXPECT_TRUE(game.start("G", "-2bin"));
    return {readFile(dane(game) / "application.bin"), readFile(dane(game) / "S" / "S.bin")};
}

// Reads an object file's bytes into a fresh scene S; the number of objects read. The scene is then
// emptied and destroyed.
int readInto(TestGame& game, const std::string& bytes) {
    // The stream takes a writable pointer into this copy, so the copy has to outlive both the
    // stream and the archive. The game must be running, because the scene is built on its window.
    std::string held = bytes;
    CFile_Stream file(held.data(), static_cast<int>(held.size()));
    CXArchive archive(&file, false);
    auto* scene = new CMC_Scene(game.window(), CMC_ObjectTypes::SCENE);
    scene->setName(CXString("S"));
    const int read = CMC_SceneBinary::readObjects(scene, &archive);
    scene->unload();
    delete scene;
    return read;
}

TEST(BinaryFormHostileInputTest, EveryPrefixOfAnApplicationBinStartsTheGameFromText) {
    TestGame game;
    const Stored stored = storeGame(game);
    // Keeps the loop below from passing with hardly any prefixes to try.
    ASSERT_GT(stored.application.size(), 20u);
    const auto file = dane(game) / "application.bin";
    // The loop runs from the empty file to the one that lacks a single byte, and every one of them
    // has to be noticed as incomplete. The complete file afterwards shows that the cut was the
    // reason.
    for (std::size_t cut = 0; cut < stored.application.size(); ++cut) {
        writeBytes(file, stored.application.substr(0, cut));
        ASSERT_TRUE(game.start("G")) << cut;
        ASSERT_NE(game.application(), nullptr) << cut;
        EXPECT_FALSE(game.application()->isBinary()) << cut;
    }
    writeBytes(file, stored.application);
    ASSERT_TRUE(game.start("G"));
    EXPECT_TRUE(game.application()->isBinary());
}

TEST(BinaryFormHostileInputTest, AnApplicationBinThatLiesStartsTheGameFromText) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // After the application's part come the number of episodes and the start index, then the
    // episodes, each with its own scene count and start index. A head has a name, a number of
    // bindings, and for each binding an event, a behaviour and its arguments. Each case states a
    // count or length that the few bytes after it cannot fill, or a negative one.
    const std::vector<Case> cases = {
        {"2^31-1 episodes", Bytes().part("GAME", "GAME").i32(INT_MAX).i32(0).data()},
        {"a negative episode count", Bytes().part("GAME", "GAME").i32(-1).i32(0).data()},
        {"2^31-1 scenes of an episode",
         Bytes().part("GAME", "GAME").i32(1).i32(0).part("E", "E").i32(INT_MAX).i32(0).data()},
        {"2^31-1 bindings in the head", Bytes().str("GAME").i32(INT_MAX).str("GAME").i32(0).i32(0).data()},
        {"2^31-1 arguments of a binding",
         Bytes().str("GAME").i32(1).str("ONINIT").str("X").i32(INT_MAX).str("a").data()},
        {"a text 2^31-1 long", Bytes().str("GAME").i32(0).i32(INT_MAX).raw("GAME").data()},
        {"a negative text length", Bytes().str("GAME").i32(0).i32(INT_MIN).i32(1).i32(0).data()},
        {"an episode of negative name length and nothing after",
         Bytes().part("GAME", "GAME").i32(1).i32(0).i32(-5).data()},
    };
    TestGame game;
    storeGame(game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(dane(game) / "application.bin", c.bytes);
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.application(), nullptr);
        EXPECT_FALSE(game.application()->isBinary());
        // From text the game plays.
        game.frames(2);
        // A single "i" means that ONINIT ran once: the abandoned binary attempt left no event
        // behind in the game started from text.
        EXPECT_EQ(game.text("LOG"), "i");
    }
}

TEST(BinaryFormHostileInputTest, AStartIndexOutsideTheListEntersNothing) {
    TestGame game;
    storeGame(game);
    // An application of one episode E with the one scene S, made by hand; only the start index changes.
    auto application = [](int start) {
        // In order: the application, one episode, the start index, then E with one scene and its
        // own start index 0, then S.
        return Bytes().part("GAME", "GAME").i32(1).i32(start).part("E", "E").i32(1).i32(0).part("S", "S").data();
    };
    writeBytes(dane(game) / "application.bin", application(0));
    ASSERT_TRUE(game.start("G"));
    ASSERT_TRUE(game.application()->isBinary());
    ASSERT_NE(game.episode(), nullptr) << "the hand-made file is a valid one";
    // With one episode the sole valid index is 0, so 1 is the first value past the end. The file
    // still counts as binary; the game merely enters no episode and has to bear frames in that
    // state.
    for (int start : {1, -1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(start);
        writeBytes(dane(game) / "application.bin", application(start));
        ASSERT_TRUE(game.start("G"));
        EXPECT_TRUE(game.application()->isBinary());
        EXPECT_EQ(game.episode(), nullptr);
        game.frames(3);
    }
}

TEST(BinaryFormHostileInputTest, EveryPrefixOfAnObjectFileReadsNoMoreThanItHolds) {
    TestGame game;
    const Stored stored = storeGame(game);
    ASSERT_TRUE(game.start("G"));
    const int all = readInto(game, stored.scene);
    // OK, A, B, C, IS, SUM.
    EXPECT_EQ(all, 6);
    // A longer prefix may not give fewer objects than a shorter one, and no prefix may reach the
    // full six, since even the last byte belongs to an entry that is then incomplete.
    int last = 0;
    for (std::size_t cut = 0; cut < stored.scene.size(); ++cut) {
        const int read = readInto(game, stored.scene.substr(0, cut));
        EXPECT_LT(read, all) << cut;
        EXPECT_GE(read, last) << cut;
        last = read;
    }
}

TEST(BinaryFormHostileInputTest, AnObjectFileThatLiesKeepsTheEntriesBeforeTheDamage) {
    TestGame game;
    const Stored stored = storeGame(game);
    ASSERT_TRUE(game.start("G"));
    // The stored entry of B: its type (INTEGER) and its name.
    const std::string entryB = Bytes().i32(CMC_ObjectTypes::INTEGER).str("B").data();
    const std::size_t atB = stored.scene.find(entryB);
    ASSERT_NE(atB, std::string::npos);
    const std::string objects = stored.scene.substr(atB);  // B onwards
    // The three folder texts before the entry count, and the whole entries before B's.
    const std::string folders = Bytes().str("").str("").str("").data();
    // Three empty texts take 12 bytes, so the entry count stands at 12 and the entries begin at
    // 16. The assertion below confirms this before the file is cut by these offsets.
    const std::size_t atCount = folders.size();
    ASSERT_EQ(stored.scene.substr(0, atCount), folders);
    const std::string entries = stored.scene.substr(atCount + 4);
    const std::string beforeB = stored.scene.substr(atCount + 4, atB - atCount - 4);
    // Read with an exaggerated count, the piece gives as many entries as it holds. The number is
    // measured, so the test does not depend on the order in which the objects were written.
    const int kept = readInto(game, Bytes().raw(folders).i32(INT_MAX).raw(beforeB).data());
    ASSERT_GE(kept, 1);

    std::string unknownMidFile = stored.scene;
    // Just the four type bytes change, so sound entries still follow. The expected number shows
    // that reading ends at the unknown type and does not pick up again after it.
    unknownMidFile.replace(atB, 4, Bytes().i32(0x7ffe0000).data());

    struct Case {
        const char* what;
        std::string bytes;
        int read;
    };
    // The entries before B, then a damaged entry of that type.
    const auto damaged = [&](int type) { return Bytes().raw(folders).i32(kept + 1).raw(beforeB).i32(type); };
    const int integer = CMC_ObjectTypes::INTEGER;
    // A count that is too high gives the six real entries, a negative one gives none. For the
    // container type B's own bytes follow without their type, so nothing else about the entry is
    // wrong. A negative folder length reads as an empty text and uses up just its four bytes, so
    // the count after it is still found and all six entries are read.
    const std::vector<Case> cases = {
        {"an unknown type number mid-file", unknownMidFile, kept},
        {"2^31-1 entries", Bytes().raw(folders).i32(INT_MAX).raw(entries).data(), 6},
        {"a negative entry count", Bytes().raw(folders).i32(-1).raw(entries).data(), 0},
        {"2^31-1 bindings in an entry's head", damaged(integer).str("X").i32(INT_MAX).str("ONINIT").data(), kept},
        {"2^31-1 arguments of a binding",
         damaged(integer).str("X").i32(1).str("ONINIT").str("Y").i32(INT_MAX).str("a").str("b").data(), kept},
        {"a negative name length", damaged(integer).i32(-3).raw(objects).data(), kept},
        {"a text 2^31-1 long", damaged(integer).i32(INT_MAX).raw("B").data(), kept},
        {"a container type as an entry", damaged(CMC_ObjectTypes::SCENE).raw(objects.substr(4)).data(), kept},
        {"a negative folder text length", Bytes().i32(-1).str("").str("").i32(6).raw(entries).data(), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readInto(game, c.bytes), c.read);
    }
}

} // namespace
} // namespace tandrel::test
