#pragma once
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFilterEffect.h"
#include "objects/graphic/CFilterParams.h"
#include "objects/graphic/CFilterState.h"

// WAVING: every 10th tick the linked picture is rebuilt from its saved,
// undistorted buffers with each column moved up or down by
// trunc(sin(x × DENSITY + phase / 10) × AMPLITUDE); the phase runs 0 … 100.
// Only expanded 16-bit pixels the object owns are touched. The state keeps
// the undistorted buffers; the object shows the distorted ones, which the
// effect gave it. When the object shows other buffers or another size than
// the effect gave it (a reload, another frame), the effect starts afresh from
// what it shows. A buffer is freed only when nothing shows it.

// "AMPLITUDE" (int), "DENSITY" (double).
class CWavingParams : public CFilterParams {
public:
    /// Kind 300: AMPLITUDE 4, DENSITY 1.0.
    CWavingParams() : CFilterParams(300) {}
    /// AMPLITUDE as by atoi, DENSITY as by atof; other names to the base.
    void setProperty(const CXString& name, const CXString& value) override;

    int amplitude = 4;
    double density = 1.0;
};

// The phase and the undistorted buffers of one picture.
class CWavingState : public CFilterState {
public:
    /// Frees the saved buffers (the entry gives back any the object still shows first).
    ~CWavingState() override;

    int phase = 0;
    char* savedPixels = nullptr;  // owned while the object does not show it
    char* savedAlpha = nullptr;   // owned while the object does not show it
    const char* givenPixels = nullptr;  // the distorted buffers the effect gave the object, compared only
    const char* givenAlpha = nullptr;
    int width = 0;
    int height = 0;
};

// A plain entry that, going, leaves the object whatever it shows and frees only saved buffers it does
// not show.
class CWavingEntry : public CEffectEntry {
public:
    using CEffectEntry::CEffectEntry;
    /// Drops from the state any saved buffer the object shows (the object owns it).
    ~CWavingEntry() override;
};

class CWavingEffect : public CFilterEffect {
public:
    /// A WAVING effect for the window.
    explicit CWavingEffect(CWindow* window);
    /// A waving entry with an empty state.
    CFilterEntry* createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) override;
    /// Every 10th tick, the picture rebuilt from the saved buffers; never finished.
    bool step(CEffectEntry* entry, CFilterParams* params) override;
};
