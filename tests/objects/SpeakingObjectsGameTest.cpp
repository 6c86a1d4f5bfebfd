// A speaking animation over a scene's ANIMO object in a running headless
// game: the object's animation drives the talk, a new animation the object
// loads reaches the talk, and the object released under a talk is let go of
// and never touched again.
#include "core/CWholeFileWriter.h"
#include "media/CAnimo6.h"
#include "media/CSpeakingAnimation.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "tests/objects/AnimoFile.h"
#include "tests/objects/AnimoTestSupport.h"

#include <gtest/gtest.h>

namespace tandrel::test {
namespace {

// Counts a playable's ends.
struct Ends : CPlayableObserver {
    int finished = 0;
    bool onPlayableFinished(CPlayable*) override { return ++finished, false; }
};

class SpeakingObjectsGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        // A long opening (30 positions) and one mouth event.
        game().writeFile("GAME/Dane/S1/talk.ann", talkingAnimationBytes(30));
        ASSERT_TRUE(enter("OBJECT=KEEP\nKEEP:TYPE=ANIMO\nKEEP:FILENAME=walk.ann\nKEEP:TOCANVAS=TRUE\n"));
        game().writeCnv("GAME", "S1", "part",
                        "OBJECT=GUY\nGUY:TYPE=ANIMO\nGUY:FILENAME=talk.ann\nGUY:TOCANVAS=TRUE\nGUY:FPS=10\n");
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
    }
    CWindow* window() { return game().window(); }
    CMC_Animo* animo(const char* name) {
        return dynamic_cast<CMC_Animo*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
};

TEST_F(SpeakingObjectsGameTest, TheTalkPlaysTheObjectsAnimationAndFollowsItsLoads) {
    auto talk = std::make_unique<CSpeakingAnimation>(window(), nullptr);
    talk->setAnimation("GUY");
    ASSERT_NE(animo("GUY"), nullptr);
    EXPECT_EQ(talk->getAnimation(), static_cast<CAnimo*>(animo("GUY")->getAnimo()));
    talk->setPrefix("TALK");
    talk->setStarting(true);
    talk->play();
    EXPECT_EQ(std::string(talk->getAnimation()->getCurrentEventName().c_str()), "TALK_START");
    game().frames(3);
    // The object takes another file: the talk hears of its new animation.
    game().run("GUY^LOAD(\"walk.ann\")");
    EXPECT_EQ(talk->getAnimation(), static_cast<CAnimo*>(animo("GUY")->getAnimo()));
    talk->stop(false);
    talk.reset();
    // The object no longer hands its animation to the talk that is gone.
    game().run("GUY^LOAD(\"third.ann\")");
    game().frame();
    EXPECT_NE(animo("GUY")->getAnimo(), nullptr);
}

TEST_F(SpeakingObjectsGameTest, AnObjectReleasedUnderATalkIsLetGo) {
    auto talk = std::make_unique<CSpeakingAnimation>(window(), nullptr);
    talk->setAnimation("GUY");
    talk->setPrefix("TALK");
    talk->setStarting(true);
    Ends ends;
    talk->addNotifier(&ends);
    CMC_ObjectHandle guy(animo("GUY"));
    ASSERT_TRUE(guy);
    talk->play();
    game().frames(2);
    ASSERT_TRUE(talk->isPlaying());  // still in the opening
    // The object goes during the opening: from then on the talk touches nothing of it.
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(guy);
    game().frame();
    CMC_Behaviour::flushTrash();
    game().frames(5);
    EXPECT_EQ(talk->getAnimation(), nullptr);
    EXPECT_FALSE(talk->isPlaying());
    talk->pause();
    talk->resume();
    talk->setPosition(1, 2);
    talk->stop(true);
    EXPECT_EQ(ends.finished, 1);
    talk->play();
    game().frame();
    talk.reset();
}

} // namespace
} // namespace tandrel::test
