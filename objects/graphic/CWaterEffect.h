#pragma once
#include "objects/graphic/CEffectEntry.h"
#include "objects/graphic/CFilterEffect.h"
#include "objects/graphic/CFilterParams.h"
#include "objects/graphic/CFilterState.h"

#include <cstdint>
#include <vector>

// WATER: ripples a linked picture. Each tick every pixel (but those of alpha
// 0) is taken from a copy of the picture, shifted diagonally by FACTOR ×
// sin(phase + distance from the centre), clamped to the picture; the phase
// moves one radian per tick and repeats every 51 ticks. Only expanded 16-bit
// pixels the object owns are touched. When the object shows another buffer
// or size than the copy was taken from (a reload, another frame), the effect
// starts afresh from what it shows.

// "FACTOR" (double).
class CWaterParams : public CFilterParams {
public:
    /// Kind 5: FACTOR 1.1.
    CWaterParams() : CFilterParams(5) {}
    /// FACTOR as by atof; other names to the base.
    void setProperty(const CXString& name, const CXString& value) override;

    double factor = 1.1;
};

// One picture's copy and its per-pixel tables.
class CWaterEntry : public CFilterState {
public:
    /// Rebuilds the tables for the size unless they exist for this factor (and size) already.
    void prepare(double factor, int width, int height);
    /// Takes a copy of the object's pixels and remembers the buffer and size it came from; false when the
    /// object has no pixels the effect can work on.
    bool takeCopy(class CGraphicsObject* object);
    /// Whether the copy was taken from the buffer and size the object shows now.
    bool matches(class CGraphicsObject* object) const;

    std::vector<float> sinTable;
    std::vector<float> cosTable;
    double factor = 0;
    bool hasTables = false;
    std::vector<uint16_t> copy;
    int width = 0;
    int height = 0;
    const char* source = nullptr;  // the buffer the copy came from, compared only, never read
};

class CWaterEffect : public CFilterEffect {
public:
    /// A WATER effect for the window with its 51-entry sine and cosine tables.
    explicit CWaterEffect(CWindow* window);
    /// A plain entry whose state holds a copy of the object's pixels and the tables for FACTOR.
    CFilterEntry* createEntry(CGraphicsObject* object, const CXString& scriptName, int scriptType) override;
    /// One frame of the ripple from the copy; never finished.
    bool step(CEffectEntry* entry, CFilterParams* params) override;

private:
    float m_sin[51];
    float m_cos[51];
};
