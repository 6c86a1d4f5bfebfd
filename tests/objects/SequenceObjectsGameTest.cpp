// The sequence players' lookup of scene objects in a running headless game:
// the current scene's ANIMO found by name and held through a handle, a
// proxy that plays its animation, and the object released under a playing
// proxy, which then lets go of it and plays nothing.
#include "media/CAnimo6.h"
#include "media/CProxyPlayable.h"
#include "media/CSequenceObjectsIfc.h"
#include "objects/graphic/CMC_Animo.h"
#include "objects/graphic/CMC_SequenceObjects.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectHandle.h"
#include "tests/objects/AnimoTestSupport.h"

#include <gtest/gtest.h>

namespace tandrel::test {
namespace {

class SequenceObjectsGameTest : public AnimoGameFixture {
protected:
    void SetUp() override {
        AnimoGameFixture::SetUp();
        CMC_InteractiveTypes::registerAll();
        ASSERT_TRUE(enter("OBJECT=KEEP\nKEEP:TYPE=ANIMO\nKEEP:FILENAME=walk.ann\nKEEP:TOCANVAS=TRUE\n"));
        game().writeCnv("GAME", "S1", "part",
                        "OBJECT=HERO\nHERO:TYPE=ANIMO\nHERO:FILENAME=other.ann\nHERO:TOCANVAS=TRUE\nHERO:FPS=10\n");
        game().run("CNVLOADER^LOAD(\"part.cnv\")");
    }
    CWindow* window() { return game().window(); }
    CMC_Animo* animo(const char* name) {
        return dynamic_cast<CMC_Animo*>(game().scene()->CMC_ObjectsContainer::getObject(CXString(name)));
    }
};

TEST_F(SequenceObjectsGameTest, TheCurrentScenesAnimoIsFoundByName) {
    CSequenceObjectsIfc* lookup = CSequenceObjectsIfc::get();
    ASSERT_EQ(lookup, CMC_SequenceObjects::instance());
    auto watch = lookup->watchAnimo(window(), CXString("HERO"));
    ASSERT_NE(watch, nullptr);
    ASSERT_NE(animo("HERO"), nullptr);
    EXPECT_TRUE(watch->alive());
    EXPECT_EQ(watch->lendAnimation().get(), static_cast<CAnimo*>(animo("HERO")->getAnimo()));
    EXPECT_EQ(watch->lendSound().get(), nullptr);
    // What the object lends is lent until it takes another file.
    CLentHandle<CAnimo> lent = watch->lendAnimation();
    ASSERT_TRUE(lent);
    game().run("HERO^LOAD(\"walk.ann\")");
    EXPECT_FALSE(lent);
    EXPECT_EQ(watch->lendAnimation().get(), static_cast<CAnimo*>(animo("HERO")->getAnimo()));
    EXPECT_EQ(lookup->watchAnimo(window(), CXString("LOG")), nullptr);   // no ANIMO
    EXPECT_EQ(lookup->watchAnimo(window(), CXString("NONE")), nullptr);
    EXPECT_EQ(lookup->watchSound(window(), CXString("HERO")), nullptr);  // no SOUND
    EXPECT_EQ(lookup->watchAnimo(nullptr, CXString("HERO")), nullptr);
}

TEST_F(SequenceObjectsGameTest, AProxyLetsGoOfAnAnimoReleasedUnderIt) {
    auto proxy = std::make_unique<CProxyPlayable>(window(), CSequenceObjectsIfc::get()->watchAnimo(window(), CXString("HERO")));
    CMC_ObjectHandle hero(animo("HERO"));
    ASSERT_TRUE(hero);
    ASSERT_NE(proxy->getAnimation(), nullptr);
    proxy->play();
    EXPECT_TRUE(proxy->isPlaying());
    game().frame();
    // The object goes while the proxy plays: from then on the proxy touches nothing of it.
    game().run("CNVLOADER^RELEASE(\"part.cnv\")");
    EXPECT_FALSE(hero);
    game().frame();
    CMC_Behaviour::flushTrash();
    EXPECT_EQ(proxy->getAnimation(), nullptr);
    EXPECT_FALSE(proxy->isPlaying());
    proxy->play();
    proxy->pause();
    proxy->resume();
    proxy->stop(true);
    game().frame();
    proxy.reset();
}

TEST_F(SequenceObjectsGameTest, AProxyDeletedFirstIsForgottenByItsAnimo) {
    auto proxy = std::make_unique<CProxyPlayable>(window(), CSequenceObjectsIfc::get()->watchAnimo(window(), CXString("KEEP")));
    proxy->play();
    proxy.reset();
    // The object no longer hands its animation to the proxy that is gone.
    game().run("KEEP^LOAD(\"third.ann\")");
    game().run("KEEP^PLAY(\"0\")");
    game().frame();
    EXPECT_NE(animo("KEEP")->getAnimo(), nullptr);
}

} // namespace
} // namespace tandrel::test
