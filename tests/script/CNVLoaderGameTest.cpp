// The CNV loader through scripts: LOAD adds a file's objects to the calling
// scene one by one (each initialised before the next is made), RELEASE
// finalises and removes them, their clones, their anonymous behaviours and
// the group again; names stay inside the game's folder.
#include "tests/script/TestGame.h"

#include "script/CMC_Application.h"
#include "script/CMC_CNVLoader.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"

#include <memory>

#include <gtest/gtest.h>

#include <string>

namespace tandrel::test {
namespace {

const char kDefinition[] =
    "OBJECT=GAME\nGAME:TYPE=APPLICATION\nGAME:PATH=GAME\nGAME:EPISODES=E1\nGAME:STARTWITH=E1\n"
    "OBJECT=E1\nE1:TYPE=EPISODE\nE1:PATH=E1\nE1:SCENES=S1\n"
    "OBJECT=S1\nS1:TYPE=SCENE\nS1:PATH=S1\n";

const char kScene[] = "OBJECT=L\nL:TYPE=STRING\nL:VALUE=\n"
                      "OBJECT=DONE\nDONE:TYPE=BEHAVIOUR\nDONE:CODE={L^ADD(\"done|\");}\n";

// A value whose ONINIT asks for the behaviour defined after it, the behaviour, and a behaviour that
// releases the file it came from.
const char kPart[] =
    "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=1\n"
    "A:ONINIT={L^ADD(\"A|\");B^RUN();}\n"
    "A:ONDONE=DONE\n"
    "OBJECT=B\nB:TYPE=BEHAVIOUR\nB:CODE={L^ADD(\"B|\");}\n"
    "OBJECT=REL\nREL:TYPE=BEHAVIOUR\nREL:CODE={CNVLOADER^RELEASE(\"part.cnv\");L^ADD(\"after|\");}\n";

class CNVLoaderGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.writeDefinition("G", kDefinition);
        game.writeCnv("G", "E1", "E1", "OBJECT=EV\nEV:TYPE=INTEGER\n");
        game.writeCnv("G", "S1", "S1", kScene);
        game.writeCnv("G", "S1", "part", kPart);
        game.writeCnv("G", "S1", "empty", "# nothing\n");
        game.writeCnv("G", "", "up", "OBJECT=U\nU:TYPE=INTEGER\nU:VALUE=7\n");
        game.writeFile("outside.cnv", "OBJECT=O\nO:TYPE=INTEGER\n");
        game.writeFile("G/top.cnv", "OBJECT=T\nT:TYPE=INTEGER\n");
        ASSERT_TRUE(game.start("G"));
        ASSERT_NE(game.scene(), nullptr);
    }
    bool exists(const char* name) { return game.scene()->getObject(CXString(name)) != nullptr; }

    TestGame game;
};

TEST_F(CNVLoaderGameTest, LoadCreatesInDefinitionOrderAndOnlyOnce) {
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    // B does not exist yet while A initialises.
    EXPECT_EQ(game.text("L"), "A|");
    EXPECT_TRUE(exists("A"));
    EXPECT_TRUE(exists("B"));
    // The anonymous behaviour bound to A, A itself, then the behaviours.
    EXPECT_EQ(game.text("part.cnv"), "beh_A_ONINIT,1,B,REL");
    EXPECT_TRUE(exists("part.cnv"));
    game.run("A^SET(5)");
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_EQ(game.text("A"), "5") << "a second LOAD changes nothing";
    EXPECT_EQ(game.text("L"), "A|");
}

// Every LOAD reads the file as it is on disk: changed between a release and the next load, the new text's
// objects come; the same text loaded again makes fresh objects of its own.
TEST_F(CNVLoaderGameTest, EveryLoadReadsTheFileAsItIsOnDisk) {
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_EQ(game.text("A"), "1");
    game.run("A^SET(5)");
    game.run("CNVLOADER^RELEASE(\"part.cnv\")");
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_EQ(game.text("A"), "1");
    game.run("CNVLOADER^RELEASE(\"part.cnv\")");
    game.writeCnv("G", "S1", "part", "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=2\nOBJECT=N\nN:TYPE=STRING\nN:VALUE=new\n");
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_EQ(game.text("A"), "2");
    EXPECT_EQ(game.text("N"), "new");
    EXPECT_FALSE(exists("B"));
}

TEST_F(CNVLoaderGameTest, ReleaseFinalisesAndRemovesEverything) {
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    game.run("A^CLONE(2)");
    ASSERT_TRUE(exists("A_2"));
    game.run("L^SET(\"\")");
    game.run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_EQ(game.text("L"), "done|done|done|");
    for (const char* name : {"part.cnv", "A", "A_1", "A_2", "B", "REL"}) EXPECT_FALSE(exists(name)) << name;
    game.frames(2);
    // Released names and things that are no group leave everything alone.
    game.run("CNVLOADER^RELEASE(\"part.cnv\")");
    game.run("CNVLOADER^RELEASE(\"L\")");
    game.run("CNVLOADER^RELEASE()");
    EXPECT_TRUE(exists("L"));
    // It loads anew.
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    EXPECT_TRUE(exists("A"));
}

TEST_F(CNVLoaderGameTest, ReleaseFromALoadedBehaviour) {
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    game.run("L^SET(\"\")");
    game.run("REL^RUN()");
    EXPECT_EQ(game.text("L"), "done|after|");
    EXPECT_FALSE(exists("REL"));
    EXPECT_FALSE(exists("part.cnv"));
    game.frames(3);
}

TEST_F(CNVLoaderGameTest, AMemberReplacedMeanwhileIsSkipped) {
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    // A new A replaces the loaded one, which leaves the group when the trash destroys it.
    game.writeCnv("G", "S1", "other", "OBJECT=A\nA:TYPE=INTEGER\nA:VALUE=9\n");
    game.run("CNVLOADER^LOAD(\"other.cnv\")");
    game.run("L^SET(\"\")");
    game.run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_EQ(game.text("L"), "") << "the replaced A is not finalised again";
    EXPECT_EQ(game.text("A"), "9");
    game.frames(2);
}

TEST_F(CNVLoaderGameTest, AnEmptyFileMakesNoGroup) {
    game.run("CNVLOADER^LOAD(\"empty.cnv\")");
    EXPECT_FALSE(exists("empty.cnv"));
    game.run("CNVLOADER^LOAD(\"missing.cnv\")");
    EXPECT_FALSE(exists("missing.cnv"));
}

TEST_F(CNVLoaderGameTest, NamesStayInsideTheGame) {
    game.run("CNVLOADER^LOAD(\"..\\up.cnv\")");
    EXPECT_EQ(game.text("U"), "7");
    game.run("CNVLOADER^LOAD(\"..\\..\\top.cnv\")");
    EXPECT_TRUE(exists("T")) << "the game's own folder is inside";
    const std::string outside = (game.root().path() / "outside.cnv").string();
    for (const std::string& name : {std::string("..\\..\\..\\outside.cnv"), std::string("C:\\x"), std::string("/x"),
                                    outside, std::string("\\x"), std::string("$..\\outside.cnv")}) {
        SCOPED_TRACE(name);
        game.run("CNVLOADER^LOAD(\"" + name + "\")");
        EXPECT_FALSE(exists("O"));
        EXPECT_FALSE(exists(name.c_str()));
    }
}

TEST_F(CNVLoaderGameTest, AContainerThatWentAwayIsNotKept) {
    auto* loader = dynamic_cast<CMC_CNVLoader*>(game.application()->getObject(CXString("CNVLOADER")));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getType(), 12000);
    auto gone = std::make_unique<CMC_ObjectsContainer>(game.window(), nullptr, CXString("X"), CMC_ObjectTypes::SCENE);
    loader->setScene(gone.get());
    EXPECT_EQ(loader->getScene(), gone.get());
    gone.reset();
    EXPECT_EQ(loader->getScene(), game.application());
    // The next LOAD moves it to the calling scene again.
    game.run("CNVLOADER^LOAD(\"part.cnv\")");
    game.run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(exists("A"));
}

TEST_F(CNVLoaderGameTest, AFileThatLoadsItselfWhileItLoadsEnds) {
    game.writeCnv("G", "S1", "self", "OBJECT=R\nR:TYPE=INTEGER\nR:ONINIT={L^ADD(\"r\");CNVLOADER^LOAD(\"self.cnv\");}\n");
    game.run("CNVLOADER^LOAD(\"self.cnv\")");
    EXPECT_TRUE(exists("self.cnv"));
    EXPECT_FALSE(game.text("L").empty());
    game.run("CNVLOADER^RELEASE(\"self.cnv\")");
    game.frames(2);
}

} // namespace
} // namespace tandrel::test
