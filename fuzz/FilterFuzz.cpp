// Timed filter effects driven by a byte program over small pictures: one
// with an alpha plane, a copy of it (as CLONE makes), a 1 × 1 one, an empty
// one and a run-length packed one; and a three-frame animation (frames of
// three sizes, one with an alpha plane, one packed). The input is a list of
// two-byte operations: the first byte picks the kind, the second its argument:
//   SETPROPERTY of a name (every effect's names, lower case, ONEATTIME) and a
//   value text (huge, negative, NaN, infinite, not a number); LINK, UNLINK,
//   START, STOP of a picture or the animation; ticks (1 to 64 passes of the
//   effect's timer); a picture or the animation destroyed and made afresh
//   (its entries must leave the effect); a picture given new pixels of
//   another size, or the animation showing another frame unannounced (the
//   effect must start afresh from what it shows); the animation's frame
//   changed as playing changes it (observers told); the effect replaced by
//   another kind; what the observer does from inside its calls (nothing,
//   unlink the object, link or start another, stop it).
// Every effect is destroyed at the end of an input and the window's timer
// list must then hold only the window's own timers again.
#include "core/CXSize.h"
#include "fuzz/FilterPictures.h"
#include "graphics/CGraphicsObject.h"
#include "media/CAnimo.h"
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFadeEffect.h"
#include "objects/graphic/CFilterObserver.h"
#include "objects/graphic/CPathEffect.h"
#include "objects/graphic/CWaterEffect.h"
#include "objects/graphic/CWavingEffect.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

CWindow* g_window = nullptr;
int g_windowTimers = 0;  // the window's own timers

constexpr int kPictures = 5;
constexpr int kTargets = kPictures + 1;  // the pictures, then the animation

const char* const kNames[] = {"SPEED", "START", "END", "PATHDEF", "LOOPED", "FACTOR", "AMPLITUDE",
                              "DENSITY", "ONEATTIME", "speed", "factor", ""};
const char* const kValues[] = {"0", "1", "-1", "3", "100", "0.1", "-0.5", "1e300", "-1e300", "nan", "inf",
                               "-inf", "2147483648", "-2147483649", "TRUE", "true", "FALSE", "P", "", "x7"};

std::unique_ptr<CGraphicsObject> makePicture(int slot, int variant) {
    const int sides[kPictures] = {12, 12, 1, 0, 9};
    int w = sides[slot], h = sides[slot] == 0 ? 0 : sides[slot] - 1 + (variant % 3);
    if (h <= 0) h = w;
    if (variant % 4 == 3) w = w + 5;  // another size
    auto picture = std::make_unique<CGraphicsObject>(nullptr, CXSize(w, h), 16);
    if (char* data = picture->GetDataPtr()) {
        for (int i = 0; i < w * h; ++i) reinterpret_cast<uint16_t*>(data)[i] = static_cast<uint16_t>(i * 37 + slot);
    }
    if (slot == 0 && w * h > 0) {
        char* alpha = new char[static_cast<size_t>(w * h)];
        for (int i = 0; i < w * h; ++i) alpha[i] = static_cast<char>(i % 3 == 0 ? 0 : 200);
        picture->AlphaChannel(alpha);
    }
    if (slot == 4) picture->Compress(COMPRESSION_RLE);
    return picture;
}

std::unique_ptr<CFilterEffect> makeEffect(int kind) {
    switch (kind % 6) {
        case 0: return std::make_unique<CFadeInEffect>(g_window);
        case 1: return std::make_unique<CFadeOutEffect>(g_window);
        case 2: return std::make_unique<CFadeInOutEffect>(g_window);
        case 3: return std::make_unique<CPathEffect>(g_window, nullptr);
        case 4: return std::make_unique<CWaterEffect>(g_window);
        default: return std::make_unique<CWavingEffect>(g_window);
    }
}

// What the effects are linked to: the pictures and the animation.
struct Targets {
    std::unique_ptr<CGraphicsObject> pictures[kPictures];
    std::unique_ptr<CAnimo> animo;

    CGraphicsObject* at(int k) { return k < kPictures ? pictures[k].get() : animo.get(); }
};

// Reacts from inside the effect's calls as a script behaviour might.
class Reacting : public CFilterObserver {
public:
    Targets* targets = nullptr;
    int mode = 0;
    int depth = 0;

    void onFilterStarted(CEffectEntry* entry, CFilterEffect* effect) override { react(entry, effect); }
    void onFilterTick(CEffectEntry* entry, CFilterEffect* effect) override { react(entry, effect); }
    void onFilterFinished(CEffectEntry* entry, CFilterEffect* effect) override { react(entry, effect); }

private:
    void react(CEffectEntry* entry, CFilterEffect* effect) {
        if (depth > 2) return;
        ++depth;
        CGraphicsObject* object = entry->getObject();
        CGraphicsObject* other = targets->at((mode >> 2) % kTargets);
        switch (mode & 3) {
            case 1: effect->unlink(object); break;
            case 2:
                effect->link(other, CXString("O"), 0);
                effect->start(other);
                break;
            case 3: effect->stop(object); break;
            default: break;
        }
        --depth;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_window = new CWindow(nullptr, CXString("."));
    g_windowTimers = g_window->GetTimerInterface()->getCount();
    std::atexit([] { delete g_window; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) return 0;
    Targets targets;
    auto& pictures = targets.pictures;
    for (int i = 0; i < kPictures; ++i) pictures[i] = i == 1 ? std::make_unique<CGraphicsObject>(nullptr, *pictures[0]) : makePicture(i, 0);
    targets.animo = fuzz::filterAnimation();
    Reacting observer;
    observer.targets = &targets;
    std::unique_ptr<CFilterEffect> effect = makeEffect(size > 0 ? data[0] : 0);
    effect->addObserver(&observer);
    for (size_t i = 1; i + 1 < size; i += 2) {
        const uint8_t op = data[i], arg = data[i + 1];
        const int slot = arg % kTargets;
        CGraphicsObject* picture = targets.at(slot);
        switch (op % 12) {
            case 0:
                effect->setProperty(CXString(kNames[arg % std::size(kNames)]),
                                    CXString(kValues[(arg / std::size(kNames)) % std::size(kValues)]));
                break;
            case 1: effect->link(picture, CXString(arg & 8 ? "A" : ""), 2008); break;
            case 2: effect->unlink(picture); break;
            case 3: effect->start(picture); break;
            case 4: effect->stop(picture); break;
            case 5:
                for (int k = 0; k <= arg % 64; ++k) effect->onTimer(effect->getTimerId());
                break;
            case 6:
                if (slot == kPictures) targets.animo = fuzz::filterAnimation();
                else pictures[slot] = makePicture(slot, arg / kTargets);
                break;
            case 7: {
                if (slot == kPictures) {
                    // Another frame shown without a word, as a frame set behind the effect's back.
                    targets.animo->Set((arg / kTargets) % 3, false);
                } else if (arg & 8) {
                    // New pixels of another size in the same object, as a reload or a resize gives.
                    picture->Scale(1.5, 0.5);
                } else {
                    auto fresh = makePicture(slot, 3);
                    picture->Copy(fresh.get());
                }
                break;
            }
            case 8:
                effect = makeEffect(arg);
                effect->addObserver(&observer);
                break;
            case 9: targets.animo->Set(arg % 3, true); break;  // a frame change as playing makes it
            default: observer.mode = arg; break;
        }
    }
    effect.reset();
    for (auto& picture : pictures) picture.reset();
    targets.animo.reset();
    g_window->GetTimerInterface()->domodal();
    if (g_window->GetTimerInterface()->getCount() != g_windowTimers) std::abort();
    return 0;
}
