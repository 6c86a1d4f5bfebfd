// Bytes as a sequence file: read into a tree of playables (with and without
// a resources manager), played for a few steps on a
// fake clock with seeks, pauses and the tree's queries in between, then
// deleted. The run's folder holds an animation and a sound the entries may
// name; it is the current folder while an input runs (the fuzzer's own,
// where relative corpus and crash paths count from, between inputs).
// Whatever the bytes, nothing may fault, hang or leak.
#include "core/CFileResolver.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArray.h"
#include "fuzz/DefaultFlags.h"
#include "fuzz/ScratchFolder.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimationManager.h"
#include "media/CAnimo.h"
#include "media/CMultimediaSequenceCreator.h"
#include "media/CSequencedPlayable.h"
#include "platform/Clock.h"
#include "platform/CrtRandom.h"
#include "shell/CApplication.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CResourcesManager.h"
#include "shell/CWindow.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The animation manager alone: no sound device, no music.
class QuietMaker : public CMediaManagersMaker {
public:
    CAnimationManager* makeAnimationManager(CWindow*) override { return new CAnimationManager(); }
    CSoundManager* makeSoundManager(CWindow*) override { return nullptr; }
    CMusicPlayerIfc* makeMusicPlayer(CWindow*) override { return nullptr; }
    void destroy(CAnimationManager* manager) override { delete manager; }
    void destroy(CSoundManager*) override {}
    void initCodecs() override {}
    void doneCodecs() override {}
    void step(CAnimationManager* manager) override { manager->domodal(); }
    void step(CSoundManager*) override {}
    CRandomPlayerIfc* makeRandomPlayer(CWindow*, CUnit6*) override { return nullptr; }
};

// Counts what the tree tells.
struct Listener : CPlayableObserver {
    int heard = 0;
    bool onPlayableStarted(CPlayable*) override { return ++heard, false; }
    bool onPlayableFinished(CPlayable*) override { return ++heard, false; }
};

void writeFile(const std::string& name, const std::string& bytes) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

std::string currentFolder() {
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) std::abort();
    std::string folder(here);
    std::free(here);
    return folder;
}

// The scratch folder is the current folder while an input runs (the entries name its files), the fuzzer's
// own between inputs.
struct Run {
    fuzz::ScratchFolder scratch{"SequenceFileFuzz"};
    platform::FakeClock clock{100000};
    QuietMaker maker;
    CWindow window{nullptr, CXString("Seq")};
    std::unique_ptr<CApplication> application;
    int input = -1;  // FUZZ.SEQ, rewritten in place for every input
    std::string fuzzerFolder = currentFolder();  // where the fuzzer started: its corpus and crash paths count from there

    Run() {
        if (chdir(scratch.path().c_str()) != 0) std::abort();
        input = open("FUZZ.SEQ", O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (input < 0) std::abort();
        CApplication::setMediaManagersMaker(&maker);
        application = std::make_unique<CApplication>(&window, nullptr);
        // A three-frame animation with two events, written by the engine's writer.
        CAnimo walk(nullptr);
        for (int i = 0; i < 3; ++i) {
            CGraphicsObject picture(nullptr, CXSize(2, 2), 16);
            walk.AddFrame(&picture);
        }
        for (const char* name : {"GO", "BACK"}) {
            _annEventInfo3 record;
            record.setName(CXString(name));
            record.frames = {0, 1, 2};
            walk.AddEvent(&record);
        }
        CWholeFileWriter out(CXString("unused.ann"));
        if (walk.Save3(&out, COMPRESSION_RLE) != 0) std::abort();
        writeFile("WALK.ANN", out.data());
        writeFile("HELLO.WAV", "");
    }
};

} // namespace

// Freed memory stays with the allocator, the quarantine is smaller and allocations record 5 frames of their
// stack (as ObjectLifetimeFuzz does): every input opens files and makes and frees whole trees, and fresh
// pages and deep stacks took much of the run. An ASAN_OPTIONS setting still wins.
extern "C" const char* __asan_default_options() {
    return "allocator_release_to_os_interval_ms=-1:malloc_context_size=5:quarantine_size_mb=32";
}

// Features count as rare until seen eight times (as the other game-text targets): each input reaches much
// of the media layer, and keeping every feature's frequency took more than the inputs themselves. Inputs
// of up to 800 bytes (a few dozen entries, each of which may load a file): longer ones reached no more
// code and ran at two thirds of the rate (the entry limit is the unit tests' business).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::DefaultFlags::add(argc, argv, {"-entropic_feature_frequency_threshold=8", "-max_len=800"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Run run;
    if (size > (1u << 18)) return 0;
    if (chdir(run.scratch.path().c_str()) != 0) std::abort();
    const uint8_t options = size > 0 ? data[0] : 0;
    if (ftruncate(run.input, 0) != 0) std::abort();
    if (size > 0 && pwrite(run.input, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    platform::CrtRandom::srand(options);

    // Three inputs in four share their files through a resources manager (the length decides, as texts
    // mostly start alike); the fourth makes every playable the tree's own.
    std::unique_ptr<CResourcesManager> resources;
    if (size % 4 != 0) resources = std::make_unique<CResourcesManager>(&run.window);
    Listener listener;
    std::vector<CFileResolver*> uses;  // the manager's uses the tree took
    CPlayable* root =
        CMultimediaSequenceCreator::load(&run.window, CXString("FUZZ.SEQ"), resources.get(), &listener, nullptr, &uses);
    if (root != nullptr) {
        CAnimationManager* manager = run.application->getAnimoManagerIfc();
        root->setParameter(CXString(reinterpret_cast<const char*>(data), static_cast<int>(size < 4 ? size : 4)));
        root->play();
        auto* sequence = dynamic_cast<CSequencedPlayable*>(root);
        for (int step = 0; step < 8; ++step) {
            run.clock.advance(70);
            manager->domodal();
            if (sequence == nullptr) continue;
            switch ((options >> 1) % 6 + step % 3) {
                case 1: sequence->seek(-4); break;
                case 2: sequence->pause(); break;
                case 3: sequence->resume(); break;
                case 4: sequence->seek(-3); break;
                case 5: sequence->seek(step - 2); break;
                default: break;
            }
            (void)sequence->getPlaying();
            (void)sequence->getLastPlayedEvent(CXString(""));
            (void)sequence->get(CXString("GO"));
        }
        if (sequence != nullptr) {
            delete sequence->getAllAnimations();
            delete sequence->getAllOfType(CPlayable::SOUND);
            (void)sequence->getBoundingBox(options & 2 ? 1 : 0);
            sequence->move(1, 1);
            sequence->setVisibility((options & 4) != 0);
        }
        root->stop(true);
        CMultimediaSequenceCreator::destroy(root, resources.get(), uses);
    }
    if (resources != nullptr && resources->getSize() != 0) std::abort();  // a use the tree took stayed taken
    resources.reset();
    if (run.application->getAnimoManagerIfc()->getCount() != 0) std::abort();  // a playable outlived its tree
    if (chdir(run.fuzzerFolder.c_str()) != 0) std::abort();
    return 0;
}
