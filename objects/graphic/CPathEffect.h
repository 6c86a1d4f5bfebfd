#pragma once
#include "core/CXString.h"
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFilterEffect.h"
#include "objects/graphic/CFilterParams.h"
#include "objects/graphic/CFilterState.h"
#include "script/CMC_ObjectHandle.h"

class CMC_ObjectsContainer;

// PATH: moves each linked object along the nodes of the PATH object named
// PATHDEF, looked up by name in the FILTER's container at every move. Each
// node is a VECTOR whose first two values are a displacement; a move goes
// DENSITY pixels along the node, one move every SPEED ticks (below 1 acts as
// 1). A PATHDEF that names no PATH, a node index past the list, a node that
// is no VECTOR or has fewer than two values, or a DENSITY that is not a
// positive number finish the entry; a node of length 0 is done at once.

// "SPEED" (int), "PATHDEF" (text), "LOOPED" (bool).
class CPathParams : public CFilterParams {
public:
    /// Kind 4: SPEED 1, no PATHDEF, not looped.
    CPathParams() : CFilterParams(4) {}
    /// SPEED as by atoi, PATHDEF as it is, LOOPED true for "TRUE" in any case; other names to the base.
    void setProperty(const CXString& name, const CXString& value) override;

    int speed = 1;
    CXString pathDef;
    bool looped = false;
};

// Where one object's walk started its current node and how far along it it is.
class CPathState : public CFilterState {
public:
    int startX = 0;
    int startY = 0;
    double offsetX = 0;
    double offsetY = 0;
    int node = 0;
};

// An entry whose start takes the object's current position as the start point (node and offset stay).
class CPathEntry : public CEffectEntry {
public:
    using CEffectEntry::CEffectEntry;
    /// Starting: the start point becomes the object's position; then the flag.
    void setRunning(CFilterParams* params, bool running) override;
};

class CPathEffect : public CFilterEffect {
public:
    /// A PATH effect for the window that looks PATHDEF up in the container (held through a handle).
    CPathEffect(CWindow* window, CMC_ObjectsContainer* container);
    /// A path entry with a path state.
    CFilterEntry* createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) override;
    /// One move every SPEED ticks; true when the last node is done (not looped) or the walk cannot go on.
    bool step(CEffectEntry* entry, CFilterParams* params) override;

private:
    CMC_ObjectHandle m_container;
};
