// PATH objects in a running headless game: NODES and the creation passes,
// ADD, GETNODE, GETSIZE, DENSITY, the text form, the binary form (names
// kept, DENSITY dropped, a count the bytes cannot hold refused) and nodes
// whose objects are released.
#include "core/CFile_Stream.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "objects/graphic/CMC_Path.h"
#include "script/CMC_Application.h"
#include "tests/objects/AnimoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace tandrel::test {
namespace {

// Vectors defined after the PATH (they are made in an earlier pass), a TIMER before it and one after it
// (made in the PATH's own pass).
const char kScene[] =
    "OBJECT=EARLY\nEARLY:TYPE=TIMER\n"
    "OBJECT=P\nP:TYPE=PATH\nP:NODES=V1, V2 V3,EARLY,LATE\n"
    "OBJECT=V1\nV1:TYPE=VECTOR\nV1:SIZE=2\nV1:VALUE=3,4\n"
    "OBJECT=V2\nV2:TYPE=VECTOR\nV2:SIZE=2\nV2:VALUE=-1,0\n"
    "OBJECT=V3\nV3:TYPE=VECTOR\nV3:SIZE=2\nV3:VALUE=0,5\n"
    "OBJECT=LATE\nLATE:TYPE=TIMER\n";

std::string stored(CMC_Object* object) {
    CWholeFileWriter memory{CXString()};
    {
        CXArchive archive(&memory, true);
        object->serialize(&archive);
    }
    return memory.data();
}

// Little-endian bytes of a stored head (name, no bindings) followed by a node count.
std::string headAndCount(const std::string& name, int32_t count) {
    std::string bytes;
    auto i32 = [&bytes](int32_t v) {
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    };
    i32(static_cast<int32_t>(name.size()));
    bytes += name;
    i32(0);
    i32(count);
    return bytes;
}

class PathGameTest : public AnimoGameFixture {
protected:
    CMC_Path* path(const char* name) {
        return dynamic_cast<CMC_Path*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
    // A PATH of the scene read back from bytes; null when the read failed.
    std::unique_ptr<CMC_Path> readBack(const std::string& bytes) {
        auto copy = std::make_unique<CMC_Path>(game().scene());
        CFile_Stream file(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
        CXArchive archive(&file, false);
        copy->serialize(&archive);
        if (archive.failed()) return nullptr;
        return copy;
    }
};

// NODES splits at commas, blanks and line breaks; a VECTOR (an earlier creation pass) is found wherever it
// is defined, an object of the PATH's own pass only when it is defined before the PATH.
TEST_F(PathGameTest, NodesAreSplitAndResolvedByCreationPass) {
    ASSERT_TRUE(enter(kScene));
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"P^GETSIZE()", "5"},
        {"P^GETNODE(0)", "V1"},
        {"P^GETNODE(1)", "V2"},
        {"P^GETNODE(2)", "V3"},
        {"P^GETNODE(3)", "EARLY"},
        {"P^GETNODE(4)", ""},  // LATE was made after the PATH: an empty node
        {"P^GETNODE(5)", ""},
        {"P^GETNODE(-1)", ""},
        {"P^ADD(\"LATE\")", ""},
        {"P^ADD(\"NOBODY\")", ""},
        {"P^GETSIZE()", "7"},
        {"P^GETNODE(5)", "LATE"},
        {"P^GETNODE(6)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), c.expected) << c.line;
    // The text form: each node's own text in brackets (a VECTOR's values, a plain object's name, nothing for an
    // empty node).
    const std::string vectors = "[" + game().text("V1") + "][" + game().text("V2") + "][" + game().text("V3") + "]";
    EXPECT_EQ(game().text("P"), vectors + "[EARLY][][LATE][]");
}

TEST_F(PathGameTest, DensityIsTheOnlyProperty) {
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=PATH\n"));
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"P^GETPROPERTY(\"DENSITY\")", "1.00000"},
        {"P^SETPROPERTY(\"DENSITY\", 2.5)", ""},
        {"P^GETPROPERTY(\"DENSITY\")", "2.50000"},
        {"P^SETPROPERTY(\"density\", 7)", ""},
        {"P^GETPROPERTY(\"DENSITY\")", "2.50000"},
        {"P^GETPROPERTY(\"density\")", ""},
        {"P^GETPROPERTY(\"SPEED\")", ""},
        {"P^SETPROPERTY(\"SPEED\", 3)", ""},
        {"P^GETSIZE()", "0"},
        {"P^GETNODE(0)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.line), c.expected) << c.line;
    EXPECT_DOUBLE_EQ(path("P")->getDensity(), 2.5);
}

TEST_F(PathGameTest, TheTextFormOfPlainNodesIsTheirNamesInBrackets) {
    ASSERT_TRUE(enter("OBJECT=A\nA:TYPE=TIMER\nOBJECT=B\nB:TYPE=TIMER\nOBJECT=P\nP:TYPE=PATH\nP:NODES=A,B\n"));
    EXPECT_EQ(game().text("P"), "[A][B]");
    // A PATH among its own nodes, at any depth, stands there by its name: the text form ends.
    game().run("P^ADD(\"P\")");
    EXPECT_EQ(game().text("P"), "[A][B][P]");
}

// The binary form keeps the node names (an empty node as ""), not DENSITY; names are found among the objects
// read before the PATH.
TEST_F(PathGameTest, TheStoredFormKeepsNamesAndDropsDensity) {
    ASSERT_TRUE(enter(kScene));
    game().run("P^SETPROPERTY(\"DENSITY\", 2.5)");
    const std::string bytes = stored(path("P"));
    auto copy = readBack(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSize(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(copy->getNodeName(i).str(), path("P")->getNodeName(i).str()) << i;
    EXPECT_DOUBLE_EQ(copy->getDensity(), 1.0);
    EXPECT_EQ(stored(copy.get()), bytes);
}

// A node count read from the binary form is checked before it sizes anything: a count the bytes left cannot
// hold (four bytes at least per name) fails the read, and nothing is kept.
TEST_F(PathGameTest, ANodeCountBeyondTheBytesLeftFailsTheRead) {
    ASSERT_TRUE(enter(""));
    for (int32_t count : {1, 2, 1000000, INT32_MAX, -1}) {
        SCOPED_TRACE(count);
        std::string bytes = headAndCount("P", count) + std::string(4, '\0');  // one empty name
        auto copy = readBack(bytes);
        if (count == 1) {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->getSize(), 1);
            continue;
        }
        EXPECT_EQ(copy, nullptr);
    }
}

// A node whose object is released counts as an empty node from then on: every method, the text form and the
// binary form go on without it.
TEST_F(PathGameTest, AReleasedNodeBecomesAnEmptyNode) {
    game().writeCnv("GAME", "S1", "part", "OBJECT=V\nV:TYPE=VECTOR\nV:SIZE=1\nV:VALUE=7\nOBJECT=T\nT:TYPE=TIMER\n");
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=PATH\nOBJECT=A\nA:TYPE=TIMER\n"));
    game().run("CNVLOADER^LOAD(\"part.cnv\")");
    for (const char* name : {"V", "A", "T"}) game().run(std::string("P^ADD(\"") + name + "\")");
    EXPECT_EQ(value("P^GETNODE(2)"), "T");
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    auto check = [this] {
        EXPECT_EQ(value("P^GETSIZE()"), "3");
        EXPECT_EQ(value("P^GETNODE(0)"), "");
        EXPECT_EQ(value("P^GETNODE(1)"), "A");
        EXPECT_EQ(value("P^GETNODE(2)"), "");
        EXPECT_EQ(game().text("P"), "[][A][]");
        auto copy = readBack(stored(path("P")));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getNodeName(1).str(), "A");
        EXPECT_EQ(copy->getNode(0), nullptr);
    };
    check();
    game().frames(2);  // the released objects are destroyed
    check();
}

TEST_F(PathGameTest, CloneMakesNothing) {
    ASSERT_TRUE(enter("OBJECT=P\nP:TYPE=PATH\n"));
    const int objects = game().scene()->getElementsNo();
    game().run("P^CLONE(2)");
    EXPECT_EQ(game().scene()->getElementsNo(), objects);
}

// A scene stored with "-2bin" and started from it: the PATH's nodes come back by name.
TEST_F(PathGameTest, ASceneRoundTripsThroughItsBinaryForm) {
    ASSERT_TRUE(enter(kScene));
    const std::string text = game().text("P");
    ASSERT_TRUE(game().start("GAME", "-2bin"));
    const auto dane = std::filesystem::path(game().root().path()) / "GAME" / "Dane";
    std::filesystem::remove(dane / "S1" / "S1.cnv");
    ASSERT_TRUE(game().start("GAME"));
    ASSERT_TRUE(game().application()->isBinary());
    ASSERT_EQ(game().window()->CreateSurface(nullptr), 0);
    game().run("E1^GOTO(\"S1\")");
    game().frame();
    ASSERT_NE(path("P"), nullptr);
    EXPECT_EQ(game().text("P"), text);
    EXPECT_EQ(value("P^GETSIZE()"), "5");
    EXPECT_EQ(value("P^GETNODE(2)"), "V3");
}

} // namespace
} // namespace tandrel::test
