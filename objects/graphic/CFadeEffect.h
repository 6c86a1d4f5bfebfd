#pragma once
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFilterEffect.h"
#include "objects/graphic/CFilterParams.h"
#include "objects/graphic/CFilterState.h"

// The fades: FADEIN, FADEOUT and FADEINOUT change a linked object's opacity
// by SPEED per tick between START and END. Values are summed as doubles; the
// opacity is the value truncated toward zero, its low 8 bits (a value no int
// holds gives 0), and is set and the object invalidated only when the
// truncated value can have changed.

// "SPEED", "START", "END" (doubles).
class CFadeParams : public CFilterParams {
public:
    /// Kind 1 (in, in-and-out) or 2 (out) with its defaults: SPEED 0.1 and START 0, END 255 or the reverse.
    CFadeParams(int kind, double start, double end) : CFilterParams(kind), m_start(start), m_end(end) {}
    /// SPEED, START and END as by atof; other names to the base.
    void setProperty(const CXString& name, const CXString& value) override;

    double speed = 0.1;
    /// START.
    double start() const { return m_start; }
    /// END.
    double end() const { return m_end; }

private:
    double m_start;
    double m_end;
};

// The value of one object's fade, and for FADEINOUT the direction.
class CFadeState : public CFilterState {
public:
    double value = 0;
    bool rising = false;
};

// An entry whose start sets the value to START and the object's opacity with it (nothing is invalidated).
class CFadeEntry : public CEffectEntry {
public:
    using CEffectEntry::CEffectEntry;
    /// Starting: the value becomes START and the opacity START truncated; then the flag.
    void setRunning(CFilterParams* params, bool running) override;
};

// What the three fades share: their entries and the opacity update.
class CFadeEffect : public CFilterEffect {
public:
    /// A fade of that kind for the window with its default parameters.
    CFadeEffect(CWindow* window, int kind, double start, double end);
    /// A fade entry with a fade state.
    CFilterEntry* createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) override;

protected:
    /// The value becomes n; the opacity is set and the object invalidated unless n equals the old value
    /// truncated.
    static void update(CEffectEntry* entry, CFadeState* state, double n);
};

// FADEIN: up by SPEED until END.
class CFadeInEffect : public CFadeEffect {
public:
    /// SPEED 0.1, START 0, END 255.
    explicit CFadeInEffect(CWindow* window) : CFadeEffect(window, 1, 0, 255) {}
    /// value + SPEED, held at END (finished there).
    bool step(CEffectEntry* entry, CFilterParams* params) override;
};

// FADEOUT: down by SPEED until END.
class CFadeOutEffect : public CFadeEffect {
public:
    /// SPEED 0.1, START 255, END 0.
    explicit CFadeOutEffect(CWindow* window) : CFadeEffect(window, 2, 255, 0) {}
    /// value − SPEED, held at END (finished there).
    bool step(CEffectEntry* entry, CFilterParams* params) override;
};

// FADEINOUT: between START and END and back, for ever; a new entry falls first.
class CFadeInOutEffect : public CFadeEffect {
public:
    /// SPEED 0.1, START 0, END 255.
    explicit CFadeInOutEffect(CWindow* window) : CFadeEffect(window, 1, 0, 255) {}
    /// One move in the current direction, turning at either end; never finished.
    bool step(CEffectEntry* entry, CFilterParams* params) override;
};
