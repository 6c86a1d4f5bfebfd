// Reading sequence files into trees of playables: the file's edges, the
// root, the bounds on what a file may build, the playables a load leaves
// behind, file names, scene objects found through the lookup, and trees
// built from definition elements.
#include "media/CMElementCreator.h"
#include "media/CMediaSetup.h"
#include "media/CMultimediaSequenceCreator.h"
#include "media/CProxyPlayable.h"
#include "media/CSequenceObjectsIfc.h"
#include "media/CSequencedPlayable.h"
#include "media/CSound4.h"
#include "media/CSpeakingAnimation.h"
#include "core/CLog.h"
#include "core/CXArray.h"
#include "media/CTreeSequenceElements.h"
#include "script/CMElement.h"
#include "script/CMElements.h"
#include "shell/CResourcesManager.h"
#include "tests/media/AnimationFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tandrel::test {
namespace {

// A scene of ANIMO "objects" for the lookup: each a shared animation and a life flag that its removal clears.
class FakeSceneObjects : public CSequenceObjectsIfc {
public:
    struct Object {
        CAnimo* animation;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        // How many hold the animation now (the object lends it to nobody else).
        int borrowers() const { return animation != nullptr ? animation->getLoanCount() : 0; }
    };
    class FakeWatch : public Watch {
    public:
        FakeWatch(Object* object) : m_object(object), m_alive(object->alive) {}
        bool alive() const override { return *m_alive; }
        CLentHandle<CAnimo> lendAnimation() const override {
            return CLentHandle<CAnimo>(*m_alive ? m_object->animation : nullptr, m_object);
        }
        CLentHandle<CSound4> lendSound() const override { return CLentHandle<CSound4>(); }

    private:
        Object* m_object;
        std::shared_ptr<bool> m_alive;
    };

    std::unique_ptr<Watch> watchAnimo(CWindow*, const CXString& name) override {
        auto it = objects.find(name.str());
        return it != objects.end() ? std::make_unique<FakeWatch>(&it->second) : nullptr;
    }
    std::unique_ptr<Watch> watchSound(CWindow*, const CXString&) override { return nullptr; }
    // The object goes with its animation, as an ANIMO's destruction takes it.
    void destroy(const std::string& name) {
        Object& object = objects.at(name);
        *object.alive = false;
        delete object.animation;
        objects.erase(name);
    }

    std::map<std::string, Object> objects;
};

class SequenceFileTest : public AnimationFixture {
protected:
    void SetUp() override {
        std::unique_ptr<CAnimo> walk(frames(3));
        addEvent(*walk, "GO", {0, 1, 2});
        addEvent(*walk, "BACK", {2, 1});
        dir.write("walk.ann", bytesOf(*walk, COMPRESSION_RLE));
        dir.write("hello.wav", "");
        inDir = std::make_unique<CurrentFolderGuard>(dir.path());
    }
    void TearDown() override {
        CSequenceObjectsIfc::set(nullptr);
        inDir.reset();
    }
    // Writes the file and loads it without a resources manager.
    CPlayable* load(const char* name, const std::string& text, CResourcesManager* resources = nullptr) {
        dir.write(name, text);
        return CMultimediaSequenceCreator::load(&m_window, CXString(name), resources, &observer);
    }
    static CSequencedPlayable* seq(CPlayable* p) { return dynamic_cast<CSequencedPlayable*>(p); }

    TempDir dir;
    std::unique_ptr<CurrentFolderGuard> inDir;
    CPlayableObserver observer;
};

TEST_F(SequenceFileTest, TheEdgesOfTheFileFormat) {
    struct Case {
        const char* what;
        std::string text;
        int children;  // of the root INTRO; -1: no root
    };
    const Case cases[] = {
        {"plain", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SEQUENCE\nA:ADD=INTRO\n", 1},
        {"comments and empty lines", "# NAME=X\nNAME=INTRO\n\n#INTRO:TYPE=SIMPLE\nINTRO:TYPE=SEQUENCE\n\nNAME=A\n"
                                     "A:TYPE=SEQUENCE\n#A:ADD=INTRO\n",
         0},
        {"CR LF lines", "NAME=INTRO\r\nINTRO:TYPE=SEQUENCE\r\nNAME=A\r\nA:TYPE=SEQUENCE\r\nA:ADD=INTRO\r\n", 1},
        {"lower-case key", "NAME=INTRO\nINTRO:type=SEQUENCE\n", -1},
        {"value not upper case", "NAME=INTRO\nINTRO:TYPE=Sequence\n", -1},
        {"undeclared entry", "INTRO:TYPE=SEQUENCE\n", -1},
        {"file name after type", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SIMPLE\nA:FILENAME=WALK.ANN\n"
                                 "A:ADD=INTRO\n",
         0},
        {"file name before type", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:FILENAME=WALK.ANN\nA:TYPE=SIMPLE\n"
                                  "A:ADD=INTRO\n",
         1},
        {"add without parent, no ROOT", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SEQUENCE\nA:ADD\n", 0},
        {"add without parent goes to ROOT", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=ROOT\nROOT:TYPE=SEQUENCE\n"
                                            "ROOT:ADD=INTRO\nNAME=A\nA:TYPE=SEQUENCE\nA:ADD\n",
         1},
        {"name declared twice", "NAME=INTRO\nNAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SEQUENCE\nNAME=A\n"
                                "A:ADD=INTRO\n",
         1},
        {"a cycle", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SEQUENCE\nA:ADD=INTRO\nINTRO:ADD=A\n"
                    "A:ADD=A\n",
         1},
        {"the root held by a sequence the load drops",
         "NAME=ROOT\nROOT:TYPE=SEQUENCE\nNAME=INTRO\nINTRO:TYPE=SEQUENCE\nINTRO:ADD\nNAME=A\nA:TYPE=SEQUENCE\n"
         "A:ADD=INTRO\nA:ADD=ROOT\n",
         1},
        {"an entry typed again",
         "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SEQUENCE\nA:ADD=INTRO\nINTRO:TYPE=SEQUENCE\nA:ADD=INTRO\n"
         "NAME=B\nB:TYPE=SEQUENCE\nB:ADD=A\nA:TYPE=SEQUENCE\nB:ADD=A\n",
         1},
        {"a zero byte ends the text of its line",
         std::string("NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SEQUENCE\0:ADD=X\nA:ADD=INTRO\n", 73), 1},
        {"a line longer than a piece is read in pieces",
         "NAME=INTRO\nINTRO:TYPE=SEQUENCE\nNAME=" + std::string(10234, ' ') + "B\nB:TYPE=SEQUENCE\nB:ADD=INTRO\n",
         0},
        {"no root entry", "NAME=OTHER\nOTHER:TYPE=SEQUENCE\nNAME=A\nA:TYPE=SEQUENCE\nA:ADD=OTHER\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CPlayable> root(load("INTRO.seq", c.text));
        if (c.children < 0) {
            EXPECT_EQ(root, nullptr);
            EXPECT_EQ(manager()->getCount(), 0);  // the playables made went with the failed load
            continue;
        }
        ASSERT_NE(seq(root.get()), nullptr);
        EXPECT_EQ(root->getName(), CXString("INTRO"));
        EXPECT_EQ(root->getFileName(), CXString("INTRO.seq"));
        EXPECT_EQ(seq(root.get())->getCount(), c.children);
    }
}

TEST_F(SequenceFileTest, KeysSetTheModeWaitEventsAndVisibility) {
    std::unique_ptr<CPlayable> root(load("menu.seq",
                                         "NAME=menu\nmenu:TYPE=SEQUENCE\nmenu:MODE=PARAMETER\nmenu:SEQEVENT=PICK 2\n"
                                         "NAME=a\na:FILENAME=WALK.ANN\na:EVENT=BACK\na:TYPE=SIMPLE\na:HIDE\na:WAIT=FALSE\n"
                                         "a:ADD=menu\nNAME=b\nb:FILENAME=WALK.ANN\nb:EVENT=1\nb:TYPE=SIMPLE\nb:ADD=menu\n"
                                         "b:MODE=RANDOM\nb:SEQUENCE=x\nb:UNKNOWN=y\n"));
    CSequencedPlayable* menu = seq(root.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getMode(), CSequencedPlayable::PARAMETER);
    ASSERT_EQ(menu->getCount(), 2);
    auto* a = dynamic_cast<CProxyPlayable*>(menu->getChild(0));
    auto* b = dynamic_cast<CProxyPlayable*>(menu->getChild(1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getEvent(), 1);  // BACK is the second event
    EXPECT_EQ(b->getEvent(), 1);  // a number when no event has the name
    EXPECT_FALSE(a->getWaitMode());
    EXPECT_TRUE(b->getWaitMode());
    EXPECT_FALSE(a->getAnimation()->isVisible());
    EXPECT_EQ(menu->get(CXString("PICK")), b);
    EXPECT_EQ(menu->getParameter(CXString("PICK")), CXString("2"));
    // Without a resources manager each proxy owns the animation it loaded.
    EXPECT_NE(a->getAnimation(), b->getAnimation());
    menu->setParameter(CXString("1"));
    menu->play();
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getAnimation()->GetCurrentEvent(), 1);
}

TEST_F(SequenceFileTest, EveryAnimationOfTheTreeIsListedOnce) {
    std::unique_ptr<CAnimo> talk(frames(2));
    dir.write("talk.ann", bytesOf(*talk, COMPRESSION_RLE));
    CResourcesManager resources(&m_window);
    std::unique_ptr<CPlayable> root(load("all.seq", "NAME=all\nall:TYPE=SEQUENCE\nNAME=a\na:FILENAME=WALK.ANN\n"
                                                    "a:TYPE=SIMPLE\na:ADD=all\na:ADD=all\nNAME=t\nt:TYPE=SPEAKING\n"
                                                    "t:ANIMOFN=TALK.ANN\nt:ADD=all\nNAME=w\nw:FILENAME=HELLO.WAV\n"
                                                    "w:TYPE=SIMPLE\nw:ADD=all\n",
                                         &resources));
    CSequencedPlayable* all = seq(root.get());
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->getCount(), 4);
    std::unique_ptr<CXArray> animations(all->getAllAnimations());
    // The walk (its proxy held twice), then the talk's animation.
    CAnimo* walk = dynamic_cast<CProxyPlayable*>(all->getChild(0))->getAnimation();
    CAnimo* said = dynamic_cast<CSpeakingAnimation*>(all->getChild(2))->getAnimation();
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(said, nullptr);
    ASSERT_EQ(animations->getSize(), 2);
    EXPECT_EQ(animations->at(0), static_cast<CPlayable*>(walk));
    EXPECT_EQ(animations->at(1), static_cast<CPlayable*>(said));
    std::unique_ptr<CXArray> sounds(all->getAllOfType(CPlayable::SOUND));
    EXPECT_EQ(sounds->getSize(), 1);
    EXPECT_EQ(all->getPosition(1), walk->GetPosition());
}

TEST_F(SequenceFileTest, TheRootMayBeASingleAnimationOrSound) {
    std::unique_ptr<CPlayable> proxy(load("one.seq", "NAME=one\none:FILENAME=WALK.ANN\none:TYPE=SIMPLE\n"));
    ASSERT_NE(dynamic_cast<CProxyPlayable*>(proxy.get()), nullptr);
    CPlayable* sound = load("two.seq", "NAME=two\ntwo:FILENAME=HELLO.WAV\ntwo:TYPE=SIMPLE\n");
    ASSERT_NE(dynamic_cast<CSound4*>(sound), nullptr);
    CMultimediaSequenceCreator::destroy(sound, nullptr);  // made without a manager: the caller's
    EXPECT_EQ(load("three.seq", "NAME=three\nthree:FILENAME=x.txt\nthree:TYPE=SIMPLE\n"), nullptr);
}

TEST_F(SequenceFileTest, SoundsAndAnimationsOfAManagerStayTheManagers) {
    CResourcesManager resources(&m_window);
    const std::string text = "NAME=s\ns:TYPE=SEQUENCE\nNAME=w\nw:FILENAME=HELLO.WAV\nw:TYPE=SIMPLE\nw:ADD=s\n"
                             "NAME=v\nv:FILENAME=HELLO.WAV\nv:TYPE=SIMPLE\nv:ADD=s\n"
                             "NAME=a\na:FILENAME=WALK.ANN\na:TYPE=SIMPLE\na:ADD=s\nNAME=b\nb:FILENAME=WALK.ANN\n"
                             "b:TYPE=SIMPLE\nb:ADD=s\n";
    CPlayable* root = load("s.seq", text, &resources);
    ASSERT_NE(seq(root), nullptr);
    EXPECT_EQ(resources.getSize(), 2);  // one sound, one animation, shared by two entries each
    EXPECT_EQ(seq(root)->getChild(0), seq(root)->getChild(1));
    EXPECT_EQ(dynamic_cast<CProxyPlayable*>(seq(root)->getChild(2))->getAnimation(),
              dynamic_cast<CProxyPlayable*>(seq(root)->getChild(3))->getAnimation());
    CMultimediaSequenceCreator::destroy(root, &resources);
    EXPECT_EQ(resources.getSize(), 2);
    // A sound root the manager holds is left to it.
    CPlayable* sound = load("w.seq", "NAME=w\nw:FILENAME=HELLO.WAV\nw:TYPE=SIMPLE\n", &resources);
    ASSERT_NE(sound, nullptr);
    CMultimediaSequenceCreator::destroy(sound, &resources);
    EXPECT_TRUE(resources.contains(sound));
}

// Two entries on one sound of the manager, both typed before either is added: the sequence starts the shared
// sound under the name of the entry it starts, whichever entry named it last.
TEST_F(SequenceFileTest, ASharedSoundPlaysUnderTheNameOfTheEntryStarted) {
    CResourcesManager resources(&m_window);
    const std::string text = "NAME=s\ns:TYPE=SEQUENCE\ns:MODE=PARAMETER\nNAME=w\nw:FILENAME=HELLO.WAV\n"
                             "w:TYPE=SIMPLE\nNAME=v\nv:FILENAME=HELLO.WAV\nv:TYPE=SIMPLE\nw:ADD=s\nv:ADD=s\n";
    CPlayable* root = load("s.seq", text, &resources);
    ASSERT_NE(seq(root), nullptr);
    CPlayable* sound = seq(root)->getChild(0);
    ASSERT_EQ(sound, seq(root)->getChild(1));
    for (const char* pick : {"1", "2", "1"}) {
        root->stop(false);
        root->setParameter(CXString(pick));
        root->play();
        EXPECT_EQ(sound->getName().str(), std::string(pick[0] == '1' ? "w" : "v")) << pick;
        EXPECT_FALSE(sound->isParent());
    }
    root->stop(false);
    CMultimediaSequenceCreator::destroy(root, &resources);
}

TEST_F(SequenceFileTest, ALoadWithoutRootLeavesNothingBehind) {
    // Sounds and animations made without a manager, held or not, go with the failed load (LSan checks).
    CPlayable* nothing = load("gone.seq", "NAME=x\nx:TYPE=SEQUENCE\nNAME=w\nw:FILENAME=HELLO.WAV\nw:TYPE=SIMPLE\n"
                                          "w:ADD=x\nNAME=a\na:FILENAME=WALK.ANN\na:TYPE=SIMPLE\nNAME=y\n"
                                          "y:TYPE=SEQUENCE\ny:TYPE=SEQUENCE\n");
    EXPECT_EQ(nothing, nullptr);
    EXPECT_EQ(manager()->getCount(), 0);
    // A playable that the root does not hold goes too; the root keeps its own.
    std::unique_ptr<CPlayable> root(load("r.seq", "NAME=r\nr:TYPE=SEQUENCE\nNAME=w\nw:FILENAME=HELLO.WAV\n"
                                                  "w:TYPE=SIMPLE\nw:ADD=r\nNAME=loose\nloose:TYPE=SEQUENCE\n"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(manager()->getCount(), 1);  // the root; the loose sequence is gone
}

// The texts the engine logs while it lives.
struct LogRecorder : CLogSink {
    LogRecorder() : previous(CLog::setSink(this)) {}
    ~LogRecorder() override { CLog::setSink(previous); }
    void toLog(const CXString& text, bool) override { texts.emplace_back(text.str()); }
    std::vector<std::string> texts;
    CLogSink* previous;
};

// A file read whole whose entries name none like the file: the load still gives nothing, and the log says
// which file lacks which entry (and an entry that differs only in case). Loads that give a root, and files
// that cannot be read, log nothing.
TEST_F(SequenceFileTest, ATopEntrySpelledUnlikeTheFileIsLogged) {
    struct Case {
        const char* file;
        std::string text;
        bool loads;
        std::vector<std::string> logged;  // pieces of the one line logged; none: nothing logged
    };
    const Case cases[] = {
        {"Intro.seq", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\n", false,
         {"Intro.seq", "no entry named \"Intro\"", "spelled like the file name", "\"INTRO\""}},
        {"talk.seq", "NAME=speech\nspeech:TYPE=SEQUENCE\n", false, {"talk.seq", "no entry named \"talk\""}},
        {"empty.seq", "", false, {"empty.seq", "no entry named \"empty\""}},
        {"INTRO.seq", "NAME=INTRO\nINTRO:TYPE=SEQUENCE\n", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogRecorder log;
        std::unique_ptr<CPlayable> root(load(c.file, c.text));
        EXPECT_EQ(root != nullptr, c.loads);
        if (c.logged.empty()) {
            EXPECT_TRUE(log.texts.empty());
            continue;
        }
        ASSERT_EQ(log.texts.size(), 1u);
        for (const std::string& piece : c.logged) EXPECT_NE(log.texts[0].find(piece), std::string::npos) << log.texts[0];
    }
    // A file that is not there is no author's slip of this kind: nothing is logged.
    LogRecorder log;
    EXPECT_EQ(CMultimediaSequenceCreator::load(&m_window, CXString("absent.seq"), nullptr, &observer), nullptr);
    EXPECT_TRUE(log.texts.empty());
}

TEST_F(SequenceFileTest, AFileDeclaresAtMostTheEntryLimit) {
    CTreeSequenceElements tree(&m_window, nullptr);
    for (int i = 0; i < CTreeSequenceElements::MAX_ENTRIES + 100; ++i) tree.add(CXString(std::to_string(i).c_str()));
    tree.add(CXString("0"));
    EXPECT_EQ(tree.getCount(), CTreeSequenceElements::MAX_ENTRIES);
    EXPECT_NE(tree.find(CXString("4095")), nullptr);
    EXPECT_EQ(tree.find(CXString("4096")), nullptr);
    EXPECT_EQ(tree.getEntry(7)->name, CXString("7"));
}

TEST_F(SequenceFileTest, AHundredDeepChainIsCutAtTheNestingLimit) {
    std::string text = "NAME=deep\ndeep:TYPE=SEQUENCE\n";
    std::string parent = "deep";
    for (int i = 0; i < 100; ++i) {
        const std::string name = "n" + std::to_string(i);
        text += "NAME=" + name + "\n" + name + ":TYPE=SEQUENCE\n" + name + ":ADD=" + parent + "\n";
        parent = name;
    }
    std::unique_ptr<CPlayable> root(load("deep.seq", text));
    ASSERT_NE(root, nullptr);
    int depth = 1;
    for (CSequencedPlayable* at = seq(root.get()); at->getCount() > 0; at = seq(at->getChild(0))) ++depth;
    EXPECT_EQ(depth, CSequencedPlayable::MAX_NESTING);
    EXPECT_EQ(manager()->getCount(), CSequencedPlayable::MAX_NESTING);  // the rest went with the load
    root->play();
}

// Three shapes of 20,000 links build the tree asked for. Each ADD once walked every link above the parent and
// below the child (13,000 lines froze the game for half a minute); how long they take now is
// SequenceFileBench's BM_SequenceFileManyAdds, beside its peer.
TEST_F(SequenceFileTest, ManyAddLinesBuildTheTreeAskedFor) {
    constexpr int kLinks = 20000;
    std::string head = "NAME=many\nmany:TYPE=SEQUENCE\nNAME=BIG\nBIG:TYPE=SEQUENCE\nBIG:ADD=many\n"
                       "NAME=S\nS:FILENAME=HELLO.WAV\nS:TYPE=SIMPLE\n";
    for (int i = 0; i < 100; ++i) {
        const std::string n = "P" + std::to_string(i);
        head += "NAME=" + n + "\n" + n + ":TYPE=SEQUENCE\n" + n + ":ADD=many\n";
    }
    struct Shape {
        const char* what;
        std::string lines;
        int bigChildren;
    };
    std::string wide, shared, held;
    for (int i = 0; i < kLinks; ++i) {
        // A child with many links added to many parents, each add weighing the child's height.
        wide += i < kLinks / 2 ? "S:ADD=BIG\n" : "BIG:ADD=P" + std::to_string(i % 100) + "\n";
        // A parent with many holders given many children, each add weighing the parent's depth.
        shared += i < kLinks / 2 ? "BIG:ADD=P" + std::to_string(i % 100) + "\n" : "S:ADD=BIG\n";
        // Sequences added to a sequence held by many: each add asks whether it closes a cycle.
        held += i < kLinks / 2 ? "BIG:ADD=P" + std::to_string(i % 100) + "\n" : "P" + std::to_string(i % 100) + ":ADD=BIG\n";
    }
    const Shape shapes[] = {{"wide", wide, kLinks / 2}, {"shared", shared, kLinks / 2}, {"held", held, 0}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        std::unique_ptr<CPlayable> root(load("many.seq", head + shape.lines));
        ASSERT_NE(root, nullptr);
        CSequencedPlayable* big = nullptr;
        for (int i = 0; i < seq(root.get())->getCount(); ++i)
            if (seq(root.get())->getChild(i)->getName() == CXString("BIG")) big = seq(seq(root.get())->getChild(i));
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->getCount(), shape.bigChildren);
        root->play();
    }
}

TEST_F(SequenceFileTest, NamesOutsideTheGameAreNotRead) {
    EXPECT_EQ(CMultimediaSequenceCreator::load(&m_window, CXString("..\\outside.seq"), nullptr, &observer), nullptr);
    std::unique_ptr<CPlayable> root(load("far.seq", "NAME=far\nfar:TYPE=SEQUENCE\nNAME=a\na:FILENAME=..\\X.ANN\n"
                                                    "a:TYPE=SIMPLE\na:ADD=far\nNAME=w\nw:FILENAME=..\\..\\X.WAV\n"
                                                    "w:TYPE=SIMPLE\nw:ADD=far\n"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(seq(root.get())->getCount(), 0);
}

TEST_F(SequenceFileTest, AScenesAnimoIsPlayedThroughAProxyAndDroppedWhenItGoes) {
    FakeSceneObjects scene;
    std::unique_ptr<CAnimo> walk(frames(3));
    addEvent(*walk, "GO", {0, 1, 2});
    scene.objects["HERO"].animation = walk.release();
    CSequenceObjectsIfc::set(&scene);
    std::unique_ptr<CPlayable> root(load("hero.seq", "NAME=hero\nhero:TYPE=SEQUENCE\nNAME=h\nh:FILENAME=HERO\n"
                                                     "h:EVENT=GO\nh:TYPE=SIMPLE\nh:ADD=hero\n"));
    ASSERT_NE(root, nullptr);
    auto* proxy = dynamic_cast<CProxyPlayable*>(seq(root.get())->getChild(0));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->getAnimation(), scene.objects["HERO"].animation);
    EXPECT_EQ(scene.objects["HERO"].borrowers(), 1);
    root->play();
    EXPECT_TRUE(proxy->isPlaying());
    // The object goes under the playing proxy: the proxy lets go of it and plays nothing.
    scene.destroy("HERO");
    EXPECT_FALSE(proxy->isPlaying());
    EXPECT_EQ(proxy->getAnimation(), nullptr);
    root->stop(true);
    root->play();
    proxy->pause();
    run(3, 200);
    root.reset();
}

TEST_F(SequenceFileTest, ATreeFromDefinitionElementsIsMadeThroughTheElementCreator) {
    CMElementCreator::setSequenceMaker(&CMediaSetup::makeSequence);
    CMElements elements(true);
    auto add = [&](const char* name, const char* type, std::initializer_list<const char*> children) {
        CMElement* element = CMElement::create(name);
        element->addProperty(CXString("TYPE"), CXString(type));
        element->addProperty(CXString("FILENAME"), CXString("walk.ann"));
        elements.add(element);
        for (const char* child : children) element->addChild(CMElement::create(child));
        return element;
    };
    add("MAIN", "SEQUENCE", {"WALK", "SUB", "MISSING", "MAIN"});
    add("WALK", "ANIMO", {});
    add("SUB", "SEQUENCE", {"WALK", "MAIN"});
    std::unique_ptr<CPlayable> root(CMultimediaSequenceCreator::create(&m_window, &elements, CXString("MAIN")));
    CSequencedPlayable* main = seq(root.get());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getName(), CXString("MAIN"));
    ASSERT_EQ(main->getCount(), 2);  // a missing element and the cycle back to MAIN are left out
    EXPECT_EQ(main->getChild(0)->getType(), CPlayable::ANIMATION);
    CSequencedPlayable* sub = seq(main->getChild(1));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getCount(), 1);
    EXPECT_EQ(main->getChild(0)->getParentsNo(), 1);
    EXPECT_EQ(CMultimediaSequenceCreator::create(&m_window, &elements, CXString("NONE")), nullptr);
    CMElementCreator::setSequenceMaker(nullptr);
    for (int i = 0; elements.getAt(i) != nullptr; ++i) {
        CMElements* children = elements.getAt(i)->getChildren();
        for (int j = 0; children != nullptr && children->getAt(j) != nullptr; ++j) delete children->getAt(j);
    }
}

} // namespace
} // namespace tandrel::test
