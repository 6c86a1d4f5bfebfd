#pragma once
#include "media/CSequenceObjectsIfc.h"

class CMC_Object;

// The graphic object types' side of the sequence players' lookup: it finds
// ANIMO and SOUND objects in the window's current scene and hands out
// watches that hold them through CMC_ObjectHandle, so a player learns the
// moment an object's destruction begins, and that lend the object's
// animation or sound under the object's name as lender (CLendable). Stateless;
// registerAll registers the one instance.
class CMC_SequenceObjects : public CSequenceObjectsIfc {
public:
    /// A watch over the current scene's ANIMO of that name that has an animation, or null.
    std::unique_ptr<Watch> watchAnimo(CWindow* window, const CXString& name) override;
    /// A watch over the current scene's SOUND of that name that has a sound, or null.
    std::unique_ptr<Watch> watchSound(CWindow* window, const CXString& name) override;

    /// The one instance registerAll hands to CSequenceObjectsIfc.
    static CMC_SequenceObjects* instance() { return &s_instance; }

private:
    // The object of that name in the window's current scene, or null.
    static CMC_Object* find(CWindow* window, const CXString& name);

    static CMC_SequenceObjects s_instance;
};
