#pragma once
#include "core/CXObject.h"

class CMElement;
class CPlayable;
class CWindow;

// Builds engine objects straight from a definition element, with no script
// object around them: a still image ("IMAGE"), or a playable — an animation
// ("ANIMO") or a sequence of playables ("SEQUENCE"). The TYPE property is
// compared exactly (letter case counts). Sequences are made by the maker the
// sequence layer registers; until one is registered a SEQUENCE element gives
// null. The creator has no state; the caller owns what it returns.
class CMElementCreator : public CXObject {
public:
    /// Makes the sequence playable of a "SEQUENCE" element (the sequence reads the element itself).
    using SequenceMaker = CPlayable* (*)(CWindow* window, CMElement* element);

    CMElementCreator() = delete;

    /// A new CImage of an "IMAGE" element with a FILENAME, shown when VISIBLE is true (hidden when absent);
    /// null for every other element (or none).
    static CXObject* createObject(CWindow* window, CMElement* element);
    /// A new CAnimo6 of an "ANIMO" element with a FILENAME (visibility from VISIBLE, hidden when absent), or
    /// the registered maker's sequence of a "SEQUENCE" element; null otherwise, and for SEQUENCE without a
    /// maker.
    static CPlayable* createPlayable(CWindow* window, CMElement* element);
    /// Registers the maker of SEQUENCE playables (null takes it away).
    static void setSequenceMaker(SequenceMaker maker);
    /// The registered maker of SEQUENCE playables, or null.
    static SequenceMaker getSequenceMaker();

private:
    static SequenceMaker s_sequenceMaker;
};
