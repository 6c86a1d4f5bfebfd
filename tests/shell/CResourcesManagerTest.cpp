#include "shell/CResourcesManager.h"

#include "core/CFileResolver.h"
#include "shell/CApplication.h"
#include "shell/CResourceHider.h"
#include "shell/CUnit6.h"
#include "shell/CWindow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tandrel::test::CurrentFolderGuard;
using tandrel::test::TempDir;

// A loaded resource that writes its name to a log when it is deleted.
class Resource : public CFileResolver {
public:
    Resource(const char* name, std::vector<std::string>* deleted) : m_deleted(deleted) { setFilename(CXString(name)); }
    ~Resource() override { m_deleted->push_back(getFileName().str()); }

private:
    std::vector<std::string>* m_deleted;
};

// Records what the manager hides, with the window it names.
class RecordingHider : public CResourceHider {
public:
    void hideResource(CWindow* window, CFileResolver* resource) override {
        hidden.push_back(resource->getFileName().str());
        windows.push_back(window);
    }
    std::vector<std::string> hidden;
    std::vector<CWindow*> windows;
};

using Names = std::vector<std::string>;

class CResourcesManagerTest : public ::testing::Test {
protected:
    Resource* make(const char* name) { return new Resource(name, &deleted); }

    Names deleted;
};

TEST_F(CResourcesManagerTest, NamesInAnyCaseShareOneEntryAndUsesCountDown) {
    RecordingHider hider;
    CResourcesManager::setHider(&hider);
    CWindow headless(nullptr, CXString());
    CWindow* window = &headless;
    CResourcesManager manager(window);
    Resource* walk = make("Anims\\Walk.ANN");
    manager.add(walk);
    EXPECT_EQ(manager.getUseCount(walk), 1);
    EXPECT_EQ(manager.get(CXString("anims\\walk.ann")), walk);
    EXPECT_EQ(manager.get(CXString("ANIMS\\WALK.ANN")), walk);
    EXPECT_EQ(manager.getUseCount(walk), 3);
    EXPECT_EQ(manager.get(CXString("Anims\\Run.ANN")), nullptr);
    EXPECT_EQ(manager.getUseCount(walk), 3);
    // Polish letters count as the same in either case (Windows-1250: "\xA3\xD3D\xAF" is "ŁÓDŻ").
    Resource* boat = make("\xA3\xD3" "D\xAF.IMG");
    manager.add(boat);
    EXPECT_EQ(manager.get(CXString("\xB3\xF3" "d\xBF.img")), boat);

    EXPECT_FALSE(manager.remove(walk));
    EXPECT_FALSE(manager.remove(walk));
    EXPECT_TRUE(manager.contains(walk));
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(manager.remove(walk));
    EXPECT_EQ(deleted, Names{"Anims\\Walk.ANN"});
    EXPECT_EQ(hider.hidden, Names{"Anims\\Walk.ANN"});
    EXPECT_EQ(hider.windows, std::vector<CWindow*>{window});
    EXPECT_EQ(manager.getSize(), 1);
    EXPECT_EQ(manager.get(CXString("Anims\\Walk.ANN")), nullptr);

    // What the manager does not hold changes nothing.
    std::vector<std::string> elsewhere;
    Resource stranger("Anims\\Walk.ANN", &elsewhere);
    EXPECT_FALSE(manager.remove(&stranger));
    EXPECT_FALSE(manager.remove(static_cast<CFileResolver*>(nullptr)));
    EXPECT_FALSE(manager.contains(&stranger));
    EXPECT_EQ(manager.getUseCount(boat), 2);
    CResourcesManager::setHider(nullptr);
}

TEST_F(CResourcesManagerTest, EntriesKeepTheNameTheyWereRegisteredUnderAndTheirPlace) {
    CResourcesManager manager(nullptr);
    Resource* a = make("a.wav");
    Resource* b = make("b.wav");
    Resource* first = make("x.wav");
    Resource* last = make("x.wav");
    manager.add(a);
    manager.add(b);
    manager.insertAt(first, 0);
    manager.insertAt(last, 99);  // outside the list: appended, so it is owned all the same
    a->setFilename(CXString("renamed.wav"));
    EXPECT_EQ(manager.get(CXString("a.wav")), a);
    EXPECT_EQ(manager.get(CXString("renamed.wav")), nullptr);
    EXPECT_EQ(manager.get(CXString("X.WAV")), first);  // the first in list order
    manager.add(static_cast<CFileResolver*>(nullptr));
    EXPECT_EQ(manager.getSize(), 4);
    manager.flush();
    EXPECT_EQ(deleted, (Names{"x.wav", "renamed.wav", "b.wav", "x.wav"}));
    EXPECT_EQ(manager.getSize(), 0);
}

TEST_F(CResourcesManagerTest, TheGeneralManagerFindsWhatAChildHoldsAndFlushDeletesWhateverIsInUse) {
    RecordingHider hider;
    CResourcesManager::setHider(&hider);
    {
        CResourcesManager general(nullptr);
        CResourcesManager scene(nullptr);
        general.add(&scene);
        EXPECT_EQ(scene.getParent(), &general);
        Resource* own = make("own.ann");
        Resource* shared = make("scene.ann");
        general.add(own);
        scene.add(shared);
        EXPECT_EQ(scene.get(CXString("own.ann")), nullptr);  // a child does not look up
        EXPECT_EQ(scene.get(CXString("SCENE.ANN")), shared);
        EXPECT_EQ(scene.getUseCount(shared), 2);
        EXPECT_FALSE(general.contains(shared));
        // The scene is done: its resources go, used or not; nothing is hidden by a flush.
        scene.flush();
        EXPECT_EQ(deleted, Names{"scene.ann"});
        EXPECT_TRUE(hider.hidden.empty());
        EXPECT_EQ(scene.getParent(), &general);
        // The general manager's flush takes its children with it and lets them go.
        Resource* later = make("later.ann");
        scene.add(later);
        general.flush();
        EXPECT_EQ(deleted, (Names{"scene.ann", "later.ann", "own.ann"}));
        EXPECT_EQ(scene.getParent(), nullptr);
        EXPECT_EQ(general.getChildrenNo(), 0);
    }
    CResourcesManager::setHider(nullptr);
}

// A holder outside the scene that took a scene's resource through the general manager keeps it when the
// scene's manager flushes, and gives it back to the general manager.
TEST_F(CResourcesManagerTest, AResourceLentThroughTheGeneralManagerOutlivesTheScenesFlush) {
    CResourcesManager general(nullptr);
    CResourcesManager scene(nullptr);
    general.add(&scene);
    Resource* music = make("music.wav");
    scene.add(music);                                     // the scene's own object: 1 use
    EXPECT_EQ(general.get(CXString("Music.wav")), music);  // a holder outside the scene: 1 lent use
    EXPECT_EQ(scene.get(CXString("music.wav")), music);    // another scene object: 3 uses
    EXPECT_FALSE(scene.remove(music));
    scene.flush();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(scene.getSize(), 0);
    EXPECT_EQ(general.getUseCount(music), 1);
    EXPECT_EQ(general.get(CXString("MUSIC.WAV")), music);
    EXPECT_FALSE(general.remove(music));
    EXPECT_TRUE(general.remove(music));
    EXPECT_EQ(deleted, Names{"music.wav"});

    // Given back before the flush, the lent use is taken back from the child.
    Resource* step = make("step.wav");
    scene.add(step);
    EXPECT_EQ(general.get(CXString("step.wav")), step);
    EXPECT_FALSE(general.remove(step));
    EXPECT_EQ(scene.getUseCount(step), 1);
    EXPECT_FALSE(general.remove(step));  // nothing lent any more: the scene's own use is not the general's to drop
    EXPECT_TRUE(scene.remove(step));
    EXPECT_EQ(deleted, (Names{"music.wav", "step.wav"}));

    // A child that leaves hands up what is still lent; what is its own goes with it.
    auto* leaving = new CResourcesManager(nullptr);
    general.add(leaving);
    Resource* kept = make("kept.img");
    Resource* dropped = make("dropped.img");
    leaving->add(kept);
    leaving->add(dropped);
    EXPECT_EQ(general.get(CXString("kept.img")), kept);
    delete leaving;
    EXPECT_EQ(general.getChildrenNo(), 1);
    EXPECT_EQ(deleted, (Names{"music.wav", "step.wav", "dropped.img"}));
    EXPECT_TRUE(general.contains(kept));
    EXPECT_TRUE(general.remove(kept));
}

TEST_F(CResourcesManagerTest, ChildLinksStayConsistent) {
    auto* general = new CResourcesManager(nullptr);
    CResourcesManager other(nullptr);
    CResourcesManager scene(nullptr);
    general->add(&scene);
    general->add(general);  // itself: refused
    scene.add(general);     // its own parent: refused (lookups would go round for ever)
    EXPECT_EQ(general->getChildrenNo(), 1);
    EXPECT_EQ(scene.getChildrenNo(), 0);
    other.add(&scene);  // a child has one parent: it moves
    EXPECT_EQ(general->getChildrenNo(), 0);
    EXPECT_EQ(scene.getParent(), &other);
    general->remove(&scene);  // not its child: nothing
    EXPECT_EQ(scene.getParent(), &other);
    general->add(&scene);
    delete general;  // the child is let go, not deleted
    EXPECT_EQ(scene.getParent(), nullptr);
    scene.add(make("a.ann"));
}

// The scene unit hangs its manager under the application's general one, flushes it when the scene is
// done and takes it out when it goes.
TEST_F(CResourcesManagerTest, TheSceneUnitsManagerHangsUnderTheGeneralOne) {
    TempDir dir;
    CurrentFolderGuard here(dir.path());
    const CXString cdPathBefore = CWindow::getCDPath();
    CWindow window(nullptr, CXString());
    CApplication application(&window, nullptr);
    application.preinitializeApplication(true);  // no game here: only the manager is of interest
    CWindow::setCDPath(cdPathBefore);
    CResourcesManager* general = application.getGeneralResourcesManager();
    ASSERT_NE(general, nullptr);
    {
        CUnit6 unit(&window, CXString("Default"));
        CResourcesManager* own = unit.getResourcesManager();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->getParent(), general);
        Resource* image = make("back.img");
        own->add(image);
        EXPECT_EQ(general->get(CXString("BACK.IMG")), image);
        own->add(make("front.img"));
        unit.done(nullptr, nullptr);
        EXPECT_EQ(deleted, Names{"front.img"});
        EXPECT_EQ(general->getUseCount(image), 1);
    }
    EXPECT_EQ(general->getChildrenNo(), 0);
    EXPECT_EQ(CUnit6(nullptr, CXString("x")).getResourcesManager()->getParent(), nullptr);
}

} // namespace
