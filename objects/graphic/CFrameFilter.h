#pragma once
#include "core/CXString.h"
#include "graphics/CPlayableObserver.h"
#include "objects/graphic/CFrameOperations.h"

#include <memory>
#include <vector>

class CAnimo;
class CGraphicsObject;
class CPlayable;
class CWindow;

// The frame filter behind STATICFILTER: one picture operation
// (CFrameOperations) applied once to each graphics object linked to it, with
// an optional undo. It has no timer: it acts when an object is linked or
// unlinked, and when a linked animation moves to another frame.
//
// An animation (a link whose script object is an ANIMO) is filtered frame by
// frame: with CURRENTFRAME only the frame shown, and with CANUNDO as well the
// filtered frame follows the animation, every frame change giving the
// previous frame its own pixels back; without CURRENTFRAME every frame at
// LINK. Any other link is a single picture.
//
// Ownership of pixels. Filtering gives a picture new buffers of its own.
// With CANUNDO the filter keeps the buffers they replaced (the very buffers,
// not copies), and UNLINK puts them back, freeing what the filter gave. A
// run-length packed picture is unpacked for the operation; undoing packs it
// again, which brings its packed bytes back and frees the filtered ones.
// Undo touches a picture only while it still shows what the filter gave it:
// a picture that has since been given other buffers (a load, another filter
// applied on top and not yet undone) owns what it shows, and the filter then
// just frees what it kept. Every kept buffer is freed exactly once: on
// restore, on unlinking without undo, when the object is destroyed and when
// the filter is.
//
// Links are watched: a graphics object destroyed while linked leaves the
// filter at once (an animation's frames, which the filter holds shares of,
// get their pixels back first when undo is on). The filter leaves every
// animation's observers when it is destroyed. Main thread only.
class CFrameFilter : public CPlayableObserver {
public:
    /// A filter of the operation for the window (NONE: a filter that does nothing).
    CFrameFilter(CWindow* window, CFrameOperations::Kind kind);
    CFrameFilter(const CFrameFilter&) = delete;
    CFrameFilter& operator=(const CFrameFilter&) = delete;
    /// Lets go of every link without undoing it, freeing the buffers it kept.
    ~CFrameFilter() override;

    /// The operation.
    CFrameOperations::Kind kind() const { return m_kind; }
    /// The parameters.
    const CFrameOperations::Params& params() const { return m_params; }
    /// Sets a parameter by name and value text; it applies from the next LINK or frame change.
    void setProperty(const CXString& name, const CXString& value);
    /// Links the object (with ONEATTIME everything else is unlinked first) and applies the operation; an
    /// object already linked is left alone. animation tells an ANIMO's animation from a picture.
    void link(CGraphicsObject* object, bool animation);
    /// Unlinks the object, putting its pictures back with CANUNDO; nothing for an object not linked.
    void unlink(CGraphicsObject* object);
    /// Unlinks every object.
    void unlinkAll();
    /// Whether the object is linked.
    bool isLinked(CGraphicsObject* object) const;
    /// The number of linked objects.
    int linkCount() const { return static_cast<int>(m_entries.size()); }

    /// A linked animation moved to another frame: with CURRENTFRAME and a backup made at LINK, the previous
    /// frame gets its pixels back and the new one is filtered. False.
    bool onPlayableTick(CPlayable* playable) override;

private:
    struct Slot;
    struct Entry;

    Entry* find(const CGraphicsObject* object) const;
    // Takes the entry out of the list and destroys it.
    void erase(Entry* entry);
    // The watched object is being destroyed: the entry goes without touching it.
    void dropDestroyed(Entry* entry);
    // Undoes (with CANUNDO) and removes one entry.
    void remove(Entry* entry);
    // Applies the operation to a picture, keeping what it replaces in the slot when keep is set; false when
    // the picture could not be filtered (nothing changed, nothing kept). clip is the rectangle NEGATIVE uses.
    bool apply(CGraphicsObject* picture, Slot& slot, bool keep, const CXRect& clip);
    // Applies to frame i of the entry's animation with the animation's clipping rectangle lent to it.
    void applyToFrame(Entry* entry, int i, bool keep);
    // Puts the slot's kept state back into the picture (restore; with repack, a packed picture is packed again
    // without it too) or just frees what it kept; the slot is empty afterwards.
    void giveBack(CGraphicsObject* picture, Slot& slot, bool restore, bool repack = false);
    // The pixel layout NEGATIVE, COLORCHANNEL and BLUR read (the screen's).
    bool layout565() const;

    CWindow* m_window;
    CFrameOperations::Kind m_kind;
    CFrameOperations::Params m_params;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
