/*
 * Moves an object's opacity a little on each step. The shared parameters give speed and bounds,
 * while each entry's state holds its own current value, so objects linked to one effect fade
 * independently. Starting an entry puts its value at START; each step then computes the next
 * value, holds it at the bound and passes it to update, which touches the object and stores the
 * value.
 */
#include "objects/graphic/CFadeEffect.h"

#include "graphics/CGraphicsObject.h"

#include <memory>

namespace {

// 255.9 gives 255, 256 wraps to 0 and -1 gives 255, so START and END outside 0 to 255 do not
// saturate.
uint8_t opacityOf(double value) {
    // The low 8 bits of the truncated value; out of range or NaN truncates to INT_MIN, whose low bits are 0.
    return static_cast<uint8_t>(static_cast<unsigned>(CFilterParams::truncate(value)) & 0xFFu);
}

} // namespace

void CFadeParams::setProperty(const CXString& name, const CXString& value) {
    if (name.equals(CXString("SPEED"))) speed = value.toDouble();
    else if (name.equals(CXString("START"))) m_start = value.toDouble();
    else if (name.equals(CXString("END"))) m_end = value.toDouble();
    else CFilterParams::setProperty(name, value);
}

void CFadeEntry::setRunning(CFilterParams* params, bool running) {
    auto* fade = dynamic_cast<CFadeParams*>(params);
    auto* state = dynamic_cast<CFadeState*>(getState());
    if (running && fade != nullptr && state != nullptr) {
        // Only the value is reset; a FADEINOUT entry started again keeps its last direction.
        state->value = fade->start();
        if (getObject() != nullptr) getObject()->SetOpacity(opacityOf(fade->start()));
    }
    CEffectEntry::setRunning(params, running);
}

CFadeEffect::CFadeEffect(CWindow* window, int kind, double start, double end) : CFilterEffect(window) {
    setParams(std::make_unique<CFadeParams>(kind, start, end));
}

CFilterEntry* CFadeEffect::createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) {
    return new CFadeEntry(this, object, std::make_unique<CFadeState>(), scriptName, scriptType);
}

void CFadeEffect::update(CEffectEntry* entry, CFadeState* state, double n) {
    CGraphicsObject* object = entry->getObject();
    // Falling from 3.5 to 3.0 changes nothing, as the opacity is already 3; rising from 3.5 to 4.0
    // sets 4.
    if (object != nullptr && n != static_cast<double>(CFilterParams::truncate(state->value))) {
        object->SetOpacity(opacityOf(n));
        object->Invalidate();
    }
    state->value = n;
}

bool CFadeInEffect::step(CEffectEntry* entry, CFilterParams* params) {
    auto* fade = dynamic_cast<CFadeParams*>(params);
    auto* state = dynamic_cast<CFadeState*>(entry->getState());
    // Parameters or state of another kind report finished, so the step is not repeated without
    // effect.
    if (fade == nullptr || state == nullptr) return true;
    double n = state->value + fade->speed;
    const bool finished = n >= fade->end();
    // With SPEED 100 from 0 the steps give 100, 200 and then 300, which is held at 255 and
    // reported finished.
    if (finished) n = fade->end();
    update(entry, state, n);
    return finished;
}

bool CFadeOutEffect::step(CEffectEntry* entry, CFilterParams* params) {
    auto* fade = dynamic_cast<CFadeParams*>(params);
    auto* state = dynamic_cast<CFadeState*>(entry->getState());
    if (fade == nullptr || state == nullptr) return true;
    double n = state->value - fade->speed;
    const bool finished = n <= fade->end();
    // The mirror case: SPEED 100 from 255 gives 155, 55 and then -45, held at 0.
    if (finished) n = fade->end();
    update(entry, state, n);
    return finished;
}

bool CFadeInOutEffect::step(CEffectEntry* entry, CFilterParams* params) {
    auto* fade = dynamic_cast<CFadeParams*>(params);
    auto* state = dynamic_cast<CFadeState*>(entry->getState());
    if (fade == nullptr || state == nullptr) return false;
    double n;
    if (state->rising) {
        n = state->value + fade->speed;
        if (n >= fade->end()) {
            n = fade->end();
            state->rising = false;
        }
    } else {
        n = state->value - fade->speed;
        // A new entry begins at START with rising false, so its first step with a positive SPEED
        // is held at START and only turns the direction; the climb begins on the second.
        if (n <= fade->start()) {
            n = fade->start();
            state->rising = true;
        }
    }
    update(entry, state, n);
    return false;
}
