// The demo game's busiest scene, the meadow (its 800 × 600 background, the
// clouds drifting, the walker and the bird animating, the sign), run by the
// tandrel launcher in-process without a display (SDL's dummy drivers: the
// engine composes the frame and hands its rectangles to the display, which
// has no window to upload to, but SDL's software renderer still copies what
// is presented).
// Side by side in one run:
//  - a full redraw (the whole screen invalidated and recomposed) and a typical
//    dirty redraw (the walker's and the bird's boxes, what one animation step
//    of the scene dirties), each beside pixman composing the same frame from
//    the same pictures (background SRC, then each sprite OVER with its alpha
//    plane as an a8 mask; the dirty case clipped to the two boxes; the sign's
//    words, a text in the game's font, are the engine's only);
//  - the switch between the meadow and the cave: the scene left, the other
//    entered (its objects built, its pictures, animations and sounds read) and
//    its first frame drawn.
// The game is written by make-demo (its path is built in) into a scratch folder.
#include "graphics/CGraphicsObject.h"
#include "graphics/CImage.h"
#include "launcher/CLauncher.h"
#include "media/CAnimo.h"
#include "media/CFrame.h"
#include "platform/RegistryStore.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Scene.h"
#include "shell/CApplication.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 800, kHeight = 600;
// The boxes one animation step of the meadow dirties: the walker and the bird (their frames' places).
const CXRect kWalker(376, 430, 424, 510);
const CXRect kBird(150, 110, 190, 134);

// The demo written once into a scratch folder, starting in the meadow.
const fs::path& demoFolder() {
    static const fs::path folder = [] {
        char pattern[] = "/tmp/DemoBench.XXXXXX";
        const fs::path made = mkdtemp(pattern) != nullptr ? fs::path(pattern) : fs::path();
        const std::string command = std::string(TANDREL_MAKE_DEMO) + " " + TANDREL_DEMO_SOURCE + " " + made.string();
        if (made.empty() || std::system(command.c_str()) != 0) return fs::path();
        const fs::path def = made / "demo" / "Dane" / "application.def";
        std::ifstream in(def, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::string s = text.str();
        const std::string first = "EPISODE1:STARTWITH=INTRO";
        s.replace(s.find(first), first.size(), "EPISODE1:STARTWITH=MEADOW");
        std::ofstream(def, std::ios::binary) << s;
        std::atexit([] { std::error_code e; fs::remove_all(demoFolder(), e); });
        return made;
    }();
    return folder;
}

// Runs the demo in the launcher and hands the window to `measure` at the third frame (the meadow drawn),
// then ends the run.
void inDemo(benchmark::State& state, const std::function<void(CWindow&)>& measure) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (demoFolder().empty()) {
        state.SkipWithError("make-demo failed");
        return;
    }
    const fs::path here = fs::current_path();
    fs::current_path(demoFolder());
    {
        platform::RegistryStore registry((demoFolder() / "config").string());
        CLauncher launcher(registry);
        int frames = 0;
        launcher.setFrameHook([&](CWindow& window) {
            if (++frames != 3) return;
            measure(window);
            window.quit();
        });
        if (launcher.run("-path demo") != CLauncher::EXIT_OK) state.SkipWithError("the launcher's run failed");
    }
    fs::current_path(here);
}

// The engine's composition alone: the refresh screen redraws what is invalid into the screen memory.
void BM_DemoMeadowFullCompose(benchmark::State& state) {
    inDemo(state, [&](CWindow& window) {
        CScreenIfc* screen = window.GetRefreshScreenInterface();
        CDisplayIfc* display = window.GetSurface();
        // The composition really repaints: a cleared screen gets the meadow back.
        auto* memory = static_cast<CGraphicsObject*>(display->getScreenObject());
        auto* pixels = reinterpret_cast<uint16_t*>(memory->GetDataPtr());
        std::fill(pixels, pixels + static_cast<size_t>(memory->GetPitch()) * kHeight, uint16_t{0});
        screen->invalidateScreen();
        bool repainted = false;
        screen->redrawScreen(display, repainted);
        screen->clearDirty();
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 7)
                if (pixels[static_cast<size_t>(y) * memory->GetPitch() + x] == 0) return state.SkipWithError("not repainted");
        for (auto _ : state) {
            screen->invalidateScreen();
            bool repaintAll = false;
            screen->redrawScreen(display, repaintAll);
            screen->clearDirty();
        }
    });
}

void BM_DemoMeadowDirtyCompose(benchmark::State& state) {
    inDemo(state, [&](CWindow& window) {
        CScreenIfc* screen = window.GetRefreshScreenInterface();
        CDisplayIfc* display = window.GetSurface();
        for (auto _ : state) {
            screen->invalidateScreen(&kWalker);
            screen->invalidateScreen(&kBird);
            bool repaintAll = false;
            screen->redrawScreen(display, repaintAll);
            screen->clearDirty();
        }
    });
}

// The whole redraw of the window: composition, then the changed rectangles presented (on the dummy video
// driver SDL's software renderer copies them to the window's memory).
void BM_DemoMeadowFullRedraw(benchmark::State& state) {
    inDemo(state, [&](CWindow& window) {
        CScreenIfc* screen = window.GetRefreshScreenInterface();
        for (auto _ : state) {
            screen->invalidateScreen();
            window.Redraw(true);
        }
    });
}

void BM_DemoMeadowDirtyRedraw(benchmark::State& state) {
    inDemo(state, [&](CWindow& window) {
        CScreenIfc* screen = window.GetRefreshScreenInterface();
        for (auto _ : state) {
            screen->invalidateScreen(&kWalker);
            screen->invalidateScreen(&kBird);
            window.Redraw(true);
        }
    });
}

// The switch between the meadow and the cave, each time to the other, with the entered scene's first frame.
void BM_DemoSceneSwitch(benchmark::State& state) {
    inDemo(state, [&](CWindow& window) {
        CApplication* engine = window.GetApplicationInterface();
        CMC_Application* game = engine->getMCApplicationIfc();
        bool toCave = true;
        int switches = 0;
        CMC_Scene* episode = game->getCurrentScene();
        for (auto _ : state) {
            CMC_Scene* before = episode->getCurrentScene();
            CMC_Behaviour::runLine(episode, episode, CXString(toCave ? "EPISODE1^GOTO(\"CAVE\")" : "EPISODE1^GOTO(\"MEADOW\")"),
                                   nullptr);
            engine->domodal();
            window.Redraw(true);
            if (episode->getCurrentScene() != before) ++switches;
            toCave = !toCave;
        }
        if (switches != state.iterations()) state.SkipWithError("not every round switched the scene");
    });
}

// ------------------------------------------------------------------ pixman composing the same frame

struct Sprite {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
    pixman_image_t* colour = nullptr;
    pixman_image_t* mask = nullptr;
};

// The object's pixels and alpha plane (255 without one), expanded.
Sprite spriteOf(CGraphicsObject& object, int x, int y) {
    object.DeCompress();
    object.DeCompressRLE2();
    Sprite s;
    s.x = x, s.y = y, s.w = object.Width(), s.h = object.Height();
    s.pixels.resize(static_cast<size_t>(s.w * s.h));
    s.alpha.assign(static_cast<size_t>(s.w * s.h), 255);
    const auto* from = reinterpret_cast<const uint16_t*>(object.GetDataPtr());
    for (int row = 0; from != nullptr && row < s.h; ++row)
        std::memcpy(&s.pixels[static_cast<size_t>(row * s.w)], from + static_cast<size_t>(row) * object.GetPitch(),
                    static_cast<size_t>(s.w) * 2);
    if (object.GetChannelAlpha() != nullptr) std::memcpy(s.alpha.data(), object.GetChannelAlpha(), s.alpha.size());
    return s;
}

struct PixmanMeadow {
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(kWidth * kHeight));
    Sprite background;
    std::vector<Sprite> sprites;  // in priority order
    pixman_image_t* target = nullptr;

    PixmanMeadow() {
        const fs::path here = fs::current_path();
        fs::current_path(demoFolder() / "demo" / "Dane" / "MEADOW");
        CImage meadow(nullptr, CXString("meadow.img"));
        background = spriteOf(meadow, 0, 0);
        // The clouds where they start, below the others.
        const struct {
            const char* name;
            int x, y;
        } clouds[] = {{"cloud1.img", 120, 40}, {"cloud2.img", 390, 100}, {"cloud3.img", 600, 62}};
        for (const auto& c : clouds) {
            CImage cloud(nullptr, CXString(c.name));
            sprites.push_back(spriteOf(cloud, c.x, c.y));
        }
        CAnimo bird(nullptr, CXString("bird.ann"));
        sprites.push_back(spriteOf(*bird.GetFrame(0), kBird.left, kBird.top));
        CImage sign(nullptr, CXString("sign.img"));
        sprites.push_back(spriteOf(sign, 615, 345));
        CAnimo walker(nullptr, CXString("walker.ann"));
        sprites.push_back(spriteOf(*walker.GetFrame(0), kWalker.left, kWalker.top));
        fs::current_path(here);
        target = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(screen.data()), kWidth * 2);
        background.colour = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                                     reinterpret_cast<uint32_t*>(background.pixels.data()), kWidth * 2);
        for (Sprite& s : sprites) {
            s.colour = pixman_image_create_bits(PIXMAN_r5g6b5, s.w, s.h, reinterpret_cast<uint32_t*>(s.pixels.data()),
                                                ((s.w * 2 + 3) / 4) * 4);
            // pixman wants rows of whole 32-bit words: the mask is copied into such rows.
            const int stride = (s.w + 3) / 4 * 4;
            auto* rows = new std::vector<uint8_t>(static_cast<size_t>(stride * s.h));
            for (int r = 0; r < s.h; ++r) std::memcpy(rows->data() + r * stride, &s.alpha[static_cast<size_t>(r * s.w)], static_cast<size_t>(s.w));
            s.mask = pixman_image_create_bits(PIXMAN_a8, s.w, s.h, reinterpret_cast<uint32_t*>(rows->data()), stride);
            pixman_image_set_destroy_function(s.mask, [](pixman_image_t*, void* data) { delete static_cast<std::vector<uint8_t>*>(data); }, rows);
        }
    }
    ~PixmanMeadow() {
        for (Sprite& s : sprites) {
            pixman_image_unref(s.colour);
            pixman_image_unref(s.mask);
        }
        pixman_image_unref(background.colour);
        pixman_image_unref(target);
    }
    bool usable() const {
        if (background.w != kWidth || background.h != kHeight) return false;
        for (const Sprite& s : sprites)
            if (s.w < 1 || s.h < 1 || s.w * 2 % 4 != 0) return false;
        return true;
    }
    // The frame inside the clip (null: the whole screen).
    void compose(const std::vector<CXRect>* clip) {
        std::vector<CXRect> whole{CXRect(0, 0, kWidth, kHeight)};
        for (const CXRect& r : clip != nullptr ? *clip : whole) {
            pixman_image_composite32(PIXMAN_OP_SRC, background.colour, nullptr, target, r.left, r.top, 0, 0, r.left, r.top,
                                     r.Width(), r.Height());
            for (const Sprite& s : sprites) {
                const int l = std::max(r.left, s.x), t = std::max(r.top, s.y);
                const int rr = std::min(r.right, s.x + s.w), b = std::min(r.bottom, s.y + s.h);
                if (rr <= l || b <= t) continue;
                pixman_image_composite32(PIXMAN_OP_OVER, s.colour, s.mask, target, l - s.x, t - s.y, l - s.x, t - s.y, l, t,
                                         rr - l, b - t);
            }
        }
    }
};

void BM_PixmanMeadowFullFrame(benchmark::State& state) {
    if (demoFolder().empty()) return state.SkipWithError("make-demo failed");
    PixmanMeadow meadow;
    if (!meadow.usable()) return state.SkipWithError("the demo's pictures did not load");
    for (auto _ : state) {
        meadow.compose(nullptr);
        benchmark::DoNotOptimize(meadow.screen.data());
    }
}

void BM_PixmanMeadowDirtyFrame(benchmark::State& state) {
    if (demoFolder().empty()) return state.SkipWithError("make-demo failed");
    PixmanMeadow meadow;
    if (!meadow.usable()) return state.SkipWithError("the demo's pictures did not load");
    const std::vector<CXRect> dirty{kWalker, kBird};
    for (auto _ : state) {
        meadow.compose(&dirty);
        benchmark::DoNotOptimize(meadow.screen.data());
    }
}

} // namespace

BENCHMARK(BM_DemoMeadowFullCompose)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_PixmanMeadowFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoMeadowDirtyCompose)->Unit(benchmark::kMicrosecond)->Iterations(50000);
BENCHMARK(BM_PixmanMeadowDirtyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoMeadowFullRedraw)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_DemoMeadowDirtyRedraw)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_DemoSceneSwitch)->Unit(benchmark::kMillisecond)->Iterations(100);

