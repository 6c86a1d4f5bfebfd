/*
 * Walks an object along a list of displacement vectors, one short move per due tick. Starting an
 * entry records the start point; each move adds to a fractional offset and places the object at
 * start plus truncated offset, so rounding does not build up. Once a node is covered, the position
 * reached becomes the next node's start. A true result from the step ends the entry.
 */
#include "objects/graphic/CPathEffect.h"

#include "graphics/CGraphicsObject.h"
#include "objects/graphic/CMC_Path.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Vector.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// Widened before negating, since the negated smallest int does not fit an int.
int64_t magnitude(int v) { return v < 0 ? -int64_t{v} : int64_t{v}; }

// start + offset with the wrap of 32-bit arithmetic (defined here, as the games' platform wrapped).
int wrapAdd(int a, int b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

} // namespace

void CPathParams::setProperty(const CXString& name, const CXString& value) {
    if (name.equals(CXString("SPEED"))) speed = value.toNumber();
    else if (name.equals(CXString("PATHDEF"))) pathDef = value;
    else if (name.equals(CXString("LOOPED"))) looped = value.toBool();
    else CFilterParams::setProperty(name, value);
}

void CPathEntry::setRunning(CFilterParams* params, bool running) {
    auto* state = dynamic_cast<CPathState*>(getState());
    if (running && state != nullptr && getObject() != nullptr) {
        const CXPoint at = getObject()->getPosition();
        state->startX = at.x;
        state->startY = at.y;
    }
    CEffectEntry::setRunning(params, running);
}

CPathEffect::CPathEffect(CWindow* window, CMC_ObjectsContainer* container)
    : CFilterEffect(window), m_container(container) {
    setParams(std::make_unique<CPathParams>());
}

CFilterEntry* CPathEffect::createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) {
    return new CPathEntry(this, object, std::make_unique<CPathState>(), scriptName, scriptType);
}

bool CPathEffect::step(CEffectEntry* entry, CFilterParams* params) {
    auto* path = dynamic_cast<CPathParams*>(params);
    auto* state = dynamic_cast<CPathState*>(entry->getState());
    CGraphicsObject* object = entry->getObject();
    if (path == nullptr || state == nullptr || object == nullptr) return true;
    const int speed = path->speed < 1 ? 1 : path->speed;
    // With a speed of 3 only ticks divisible by 3 move the object; false keeps the entry running
    // in between.
    if (state->getTicks() % speed != 0) return false;

    auto* container = dynamic_cast<CMC_ObjectsContainer*>(m_container.get());
    auto* pathObject = container != nullptr && path->pathDef.GetLength() > 0
                           ? dynamic_cast<CMC_Path*>(container->getObject(path->pathDef))
                           : nullptr;
    if (pathObject == nullptr) return true;
    const double density = pathObject->getDensity();
    if (!std::isfinite(density) || density <= 0) return true;
    if (state->node < 0 || state->node >= pathObject->getSize()) return true;
    auto* node = dynamic_cast<CMC_Vector*>(pathObject->getNode(state->node));
    if (node == nullptr || node->getCount() < 2) return true;
    const double vx = node->get(0);
    const double vy = node->get(1);
    const double length = node->len();

    if (length != 0) {
        // For a node (30, 40) of length 50 and a density of 5 there are 10 steps, each adding 3
        // and 4 to the offset.
        const double steps = length / density;
        state->offsetX += vx / steps;
        state->offsetY += vy / steps;
        const CXPoint at = object->getPosition();
        const int ox = CFilterParams::truncate(state->offsetX);
        const int oy = CFilterParams::truncate(state->offsetY);
        // No whole pixel was gained, as from 0.4 to 0.8: the fraction stays in the offset for
        // later moves.
        if (int64_t{ox} == int64_t{at.x} - state->startX && int64_t{oy} == int64_t{at.y} - state->startY) return false;
        // Marked before and after the move, so that both the old and the new place are repainted.
        object->Invalidate();
        object->setPosition(wrapAdd(state->startX, ox), wrapAdd(state->startY, oy));
        object->Invalidate();
        // Both axes must reach their target. The last move is not cut short: along (10, 0) with
        // density 4 the object goes to 4, 8, then 12.
        if (magnitude(ox) < magnitude(CFilterParams::truncate(vx)) ||
            magnitude(oy) < magnitude(CFilterParams::truncate(vy))) {
            return false;
        }
    }
    // The node is done.
    const CXPoint at = object->getPosition();
    if (state->node >= pathObject->getSize() - 1) {
        if (!path->looped) return true;
        // The next round starts where the object stands, so displacements that do not sum to zero
        // carry it further each time.
        state->node = 0;
    } else {
        state->node += 1;
    }
    state->startX = at.x;
    state->startY = at.y;
    state->offsetX = 0;
    state->offsetY = 0;
    return false;
}
