/*
 * Makes a picture wave by shifting its columns up and down, working from the undistorted buffers
 * so that one distortion is not laid over another. createEntry pairs a picture with a fresh state;
 * step then puts the saved buffers back, has the object's displacement filter build distorted ones
 * from them and notes which buffers the object ended up with. Ownership of the saved buffers moves
 * between object and state, so step and both destructors keep one rule: a buffer the object shows
 * is not the state's to free.
 */
#include "objects/graphic/CWavingEffect.h"

#include "core/CXPoint.h"
#include "graphics/CGraphicsObject.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// step frees and replaces the object's buffers, so they must be its own, uncompressed and two
// bytes per pixel.
bool workable(CGraphicsObject* object) {
    if (object == nullptr || object->GetCompression() != COMPRESSION_NONE || !object->ownsData() ||
        object->GetPixelSize() != 2 || object->GetDataPtr() == nullptr) {
        return false;
    }
    const int w = object->Width(), h = object->Height();
    if (w <= 0 || h <= 0) return false;
    // step allocates one CXPoint per pixel; dividing the limit instead of multiplying by the size
    // keeps this test from overflowing.
    return uint64_t(w) * uint64_t(h) <= std::numeric_limits<size_t>::max() / sizeof(CXPoint);
}

} // namespace

void CWavingParams::setProperty(const CXString& name, const CXString& value) {
    if (name.equals(CXString("AMPLITUDE"))) amplitude = value.toNumber();
    else if (name.equals(CXString("DENSITY"))) density = value.toDouble();
    else CFilterParams::setProperty(name, value);
}

CWavingState::~CWavingState() {
    delete[] savedPixels;
    delete[] savedAlpha;
}

// Runs before the base part of the entry is torn down, while the state can still be reached and
// its pointers cleared.
CWavingEntry::~CWavingEntry() {
    auto* state = dynamic_cast<CWavingState*>(getState());
    CGraphicsObject* object = getObject();
    if (state == nullptr || object == nullptr) return;
    // The object keeps the pixels it shows; a saved buffer it shows is its own from now on.
    if (state->savedPixels != nullptr && object->GetDataPtr() == state->savedPixels) state->savedPixels = nullptr;
    if (state->savedAlpha != nullptr && object->GetChannelAlpha() == state->savedAlpha) state->savedAlpha = nullptr;
}

CWavingEffect::CWavingEffect(CWindow* window) : CFilterEffect(window) {
    setParams(std::make_unique<CWavingParams>());
}

CFilterEntry* CWavingEffect::createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) {
    return new CWavingEntry(this, object, std::make_unique<CWavingState>(), scriptName, scriptType);
}

bool CWavingEffect::step(CEffectEntry* entry, CFilterParams* params) {
    auto* waving = dynamic_cast<CWavingParams*>(params);
    auto* state = dynamic_cast<CWavingState*>(entry->getState());
    CGraphicsObject* object = entry->getObject();
    if (waving == nullptr || state == nullptr || object == nullptr) return false;
    const int t = state->phase;
    // Redraws fall on phases 0, 10, ... 100; on other ticks, or with an unsuitable picture, just
    // the phase moves on.
    if (t % 10 == 0 && workable(object)) {
        const int w = object->Width(), h = object->Height();
        // Something else shows now than what the effect gave: the saved buffers belong to an old picture.
        if (state->savedPixels != nullptr &&
            (object->GetDataPtr() != state->givenPixels || object->GetChannelAlpha() != state->givenAlpha ||
             w != state->width || h != state->height)) {
            if (object->GetDataPtr() != state->savedPixels) delete[] state->savedPixels;
            if (object->GetChannelAlpha() != state->savedAlpha) delete[] state->savedAlpha;
            state->savedPixels = nullptr;
            state->savedAlpha = nullptr;
        }
        // The distorted buffer still belongs to the object, so it is freed before the undistorted
        // one takes its place.
        if (state->savedPixels != nullptr && object->GetDataPtr() != state->savedPixels) {
            delete[] object->GetDataPtr();
            object->SetDataPtr(state->savedPixels);
        }
        if (state->savedAlpha != nullptr && object->GetChannelAlpha() != state->savedAlpha) {
            delete[] object->GetChannelAlpha();
            object->AlphaChannel(state->savedAlpha);
        }
        const size_t n = size_t(w) * size_t(h);
        std::vector<CXPoint> offsets(n);
        for (int x = 0; x < w; ++x) {
            // The integer division holds the wave's phase in whole steps. With the default
            // AMPLITUDE 4 and DENSITY 1, x = 3 at phase 20 gives sin(3 + 2) × 4 = -3.84, so dy is
            // -3 for that whole column.
            const double wave = std::sin(x * waving->density + double(t / 10)) * waving->amplitude;
            const int dy = CFilterParams::truncate(wave);
            for (int y = 0; y < h; ++y) offsets[size_t(y) * size_t(w) + size_t(x)] = CXPoint(0, dy);
        }
        // On a first or restarted run the object shows its undistorted buffers here; they must be
        // noted before the filter replaces them.
        if (state->savedPixels == nullptr) {
            state->savedPixels = object->GetDataPtr();
            state->savedAlpha = object->GetChannelAlpha();
        }
        object->displacementFilter(offsets.data(), true, false);
        // A displacement that could not be made leaves the object showing the saved buffers: they are its own.
        if (object->GetDataPtr() == state->savedPixels) state->savedPixels = nullptr;
        if (object->GetChannelAlpha() == state->savedAlpha) state->savedAlpha = nullptr;
        state->givenPixels = object->GetDataPtr();
        state->givenAlpha = object->GetChannelAlpha();
        state->width = w;
        state->height = h;
        object->Invalidate();
    }
    state->phase = t == 100 ? 0 : t + 1;
    return false;
}
