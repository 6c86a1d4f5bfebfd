#pragma once
#include "core/CLendable.h"

#include <memory>

class CAnimo;
class CPlayable;
class CSound4;
class CWindow;
class CXString;

// How the sequence players of media/ reach the script objects of the current
// scene (an ANIMO's animation, a SOUND's sound) without including objects/:
// the graphic object types register the one implementation at start-up, and
// tests register a fake. Without a registered lookup no scene object is
// found, so sequence files fall back to their ANN and WAV files.
//
// A player never keeps a pointer to a script object: it keeps a Watch, which
// tells it when the object is gone (from the moment its destruction begins)
// and lends the object's animation or sound through a CLentHandle, which the
// object clears at its end and when it takes another animation or sound in
// place of the one lent; the player then takes it again from the watch.
// Main thread only.
class CSequenceObjectsIfc {
public:
    // A weak watch over one scene object, owned by the player that asked for it.
    class Watch {
    public:
        /// Lets go of the object.
        virtual ~Watch() = default;
        /// Whether the object still exists.
        virtual bool alive() const = 0;
        /// The ANIMO object's animation now, lent through the object; empty when the object is gone, is no
        /// ANIMO or has none.
        virtual CLentHandle<CAnimo> lendAnimation() const = 0;
        /// The SOUND object's sound now, lent through the object; empty when the object is gone, is no SOUND
        /// or has none.
        virtual CLentHandle<CSound4> lendSound() const = 0;
    };

    /// Nothing to free.
    virtual ~CSequenceObjectsIfc() = default;
    /// A watch over the ANIMO object of that name, with an animation, of the window's current scene; null
    /// when there is none.
    virtual std::unique_ptr<Watch> watchAnimo(CWindow* window, const CXString& name) = 0;
    /// A watch over the SOUND object of that name, with a sound, of the window's current scene; null when
    /// there is none.
    virtual std::unique_ptr<Watch> watchSound(CWindow* window, const CXString& name) = 0;

    /// The registered lookup, or null.
    static CSequenceObjectsIfc* get();
    /// Registers the lookup (not owned; null takes it away).
    static void set(CSequenceObjectsIfc* lookup);

private:
    static CSequenceObjectsIfc* s_lookup;
};
