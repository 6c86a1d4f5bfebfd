/*
 * Ripples a 16-bit picture in place by giving each pixel the colour of a shifted neighbour. Every
 * step reads from an undistorted copy kept in the entry and writes to the object's own buffer, so
 * distortions do not pile up from step to step. The shift follows a sine of the distance from the
 * centre plus a phase that advances with the ticks. Sines and cosines of both parts are tabled
 * beforehand, which leaves two products and a sum per pixel. The step never ends the entry by
 * itself.
 */
#include "objects/graphic/CWaterEffect.h"

#include "graphics/CGraphicsObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Whether the object shows expanded 16-bit pixels of its own, and how many.
bool workable(CGraphicsObject* object, size_t* count) {
    if (object == nullptr || object->GetCompression() != COMPRESSION_NONE || !object->ownsData() ||
        object->GetPixelSize() != 2 || object->GetDataPtr() == nullptr) {
        return false;
    }
    const int w = object->Width(), h = object->Height();
    if (w <= 0 || h <= 0) return false;
    const uint64_t n = uint64_t(w) * uint64_t(h);
    // Dividing the limit avoids an overflow in the test itself; past it, a float table of n
    // entries can be sized.
    if (n > std::numeric_limits<size_t>::max() / sizeof(float)) return false;
    *count = static_cast<size_t>(n);
    return true;
}

} // namespace

void CWaterParams::setProperty(const CXString& name, const CXString& value) {
    if (name.equals(CXString("FACTOR"))) factor = value.toDouble();
    else CFilterParams::setProperty(name, value);
}

void CWaterEntry::prepare(double newFactor, int w, int h) {
    const size_t n = size_t(w) * size_t(h);
    // A NaN factor is never equal to itself: the tables are then rebuilt each time, as they would be.
    if (hasTables && factor == newFactor && sinTable.size() == n) return;
    sinTable.assign(n, 0.0f);
    cosTable.assign(n, 0.0f);
    const int hw = w / 2, hh = h / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The distance from the centre in pixels serves directly as an angle in radians, so
            // ripples are about 6.3 pixels apart.
            const double dx = hw - x, dy = hh - y;
            const double r = std::sqrt(dx * dx + dy * dy);
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            sinTable[i] = static_cast<float>(std::sin(r));
            cosTable[i] = static_cast<float>(std::cos(r));
        }
    }
    factor = newFactor;
    hasTables = true;
}

bool CWaterEntry::takeCopy(CGraphicsObject* object) {
    size_t n = 0;
    // Cleared first, so that a failed copy leaves a null source, matches() then fails and the next
    // step tries again.
    copy.clear();
    source = nullptr;
    if (!workable(object, &n)) return false;
    copy.resize(n);
    std::memcpy(copy.data(), object->GetDataPtr(), n * 2);
    width = object->Width();
    height = object->Height();
    source = object->GetDataPtr();
    return true;
}

bool CWaterEntry::matches(CGraphicsObject* object) const {
    // Compares the buffer's address and size, not its contents: new pixels written into the same
    // buffer by other code go unnoticed.
    return source != nullptr && object->GetDataPtr() == source && object->Width() == width &&
           object->Height() == height;
}

CWaterEffect::CWaterEffect(CWindow* window) : CFilterEffect(window) {
    for (int k = 0; k < 51; ++k) {
        m_sin[k] = static_cast<float>(std::sin(double(k)));
        m_cos[k] = static_cast<float>(std::cos(double(k)));
    }
    setParams(std::make_unique<CWaterParams>());
}

CFilterEntry* CWaterEffect::createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) {
    auto state = std::make_unique<CWaterEntry>();
    if (object != nullptr) {
        // A run-length picture is expanded with its own expansion first.
        if (object->GetCompression() == COMPRESSION_RLE) object->unpack();
        auto* params = dynamic_cast<CWaterParams*>(getParams());
        // Without a usable picture the entry is still made; the step takes the copy once the
        // object has one.
        if (state->takeCopy(object)) state->prepare(params != nullptr ? params->factor : 1.1, state->width, state->height);
    }
    return new CEffectEntry(this, object, std::move(state), scriptName, scriptType);
}

bool CWaterEffect::step(CEffectEntry* entry, CFilterParams* params) {
    auto* water = dynamic_cast<CWaterParams*>(params);
    auto* state = dynamic_cast<CWaterEntry*>(entry->getState());
    CGraphicsObject* object = entry->getObject();
    size_t n = 0;
    if (water == nullptr || state == nullptr || !workable(object, &n)) return false;
    // The object shows something else than the copy was taken from: start afresh from it.
    if (!state->matches(object)) {
        if (!state->takeCopy(object)) return false;
        // The tables are checked by pixel count alone, which cannot tell 20 × 10 from 10 × 20, so
        // a new copy must drop them.
        state->hasTables = false;
    }
    // The tables depend on the size only. Passing back the stored factor avoids a rebuild when
    // FACTOR changes; the new value still acts below.
    state->prepare(state->hasTables ? state->factor : water->factor, state->width, state->height);
    // The unsigned cast keeps the index within 0 to 50 even for a negative tick count.
    const int p = static_cast<int>(static_cast<unsigned>(state->getTicks()) % 51u);
    const float sp = m_sin[p], cp = m_cos[p];
    const double factor = water->factor;
    const int w = state->width, h = state->height;
    auto* pixels = reinterpret_cast<uint16_t*>(object->GetDataPtr());
    const char* alpha = object->GetChannelAlpha();
    const float* sines = state->sinTable.data();
    const float* cosines = state->cosTable.data();
    const uint16_t* copy = state->copy.data();
    for (int y = 0; y < h; ++y) {
        const size_t row = size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const size_t i = row + size_t(x);
            if (alpha != nullptr && alpha[i] == 0) continue;
            // This is sin(p + r) by the angle sum formula, with p the phase and r the tabled
            // distance.
            const float wave = sp * cosines[i] + cp * sines[i];
            // The same shift serves both axes, so pixels move diagonally. At phase 0, distance 2
            // and factor 5 the wave is about 0.909, giving 4.5, cut to 4: the pixel shows the one
            // 4 right and 4 down.
            const int64_t d = CFilterParams::truncate(static_cast<double>(wave) * factor);
            // Clamped without branches: the shift's sign follows the ripple and would defeat prediction.
            const int64_t sx = std::min<int64_t>(std::max<int64_t>(x + d, 0), w - 1);
            const int64_t sy = std::min<int64_t>(std::max<int64_t>(y + d, 0), h - 1);
            pixels[i] = copy[size_t(sy) * size_t(w) + size_t(sx)];
        }
    }
    object->Invalidate();
    return false;
}
