#pragma once
#include "core/CXRect.h"
#include "graphics/CPlayable.h"
#include "graphics/CPlayableObserver.h"

#include <memory>
#include <unordered_set>
#include <vector>

class CMElement;
class CXArray;

// A playable that plays its children: one after another (mode 1), one
// chosen at random (mode 2), or one chosen by the first character of its
// parameter (mode 3), handing the rest of the parameter down, so that a
// parameter is a path through nested sequences. It hears its children
// finish beside their other observers (it heeds the child it started
// last) and is stepped by the application's
// animation manager while it plays.
//
// Ownership: a sequence owns its children except shared sounds and
// animations (those belong to the resources manager); a child held by more
// than one sequence is deleted by the last of them.
//
// The tree stays finite and shallow: a child whose adoption would close a
// cycle or make a chain of more than MAX_NESTING playables is refused, so
// playing, searching and deleting never recurse without end. Each sequence
// keeps the longest chains above and below it up to date as links come and
// go, so an adoption costs the same however many links the tree holds. A sequence
// that an observer deletes while it is telling or starting a child stops
// touching itself at once (it holds itself through a CLentHandle across
// such calls). Main thread only.
class CSequencedPlayable : public CPlayable, public CPlayableObserver {
public:
    /// Play modes.
    enum Mode { SEQUENCE = 1, RANDOM = 2, PARAMETER = 3 };
    /// The longest chain of playables from a root down to a leaf.
    static constexpr int MAX_NESTING = 64;

    /// Kind 7, no children, nothing current; joins the window's application's animation manager.
    explicit CSequencedPlayable(CWindow* window);
    /// The same; the element is not read.
    CSequencedPlayable(CWindow* window, CMElement* element);
    /// Deletes or lets go of every child (see the class comment) and leaves every animation manager.
    ~CSequencedPlayable() override;

    /// adopt(child, false).
    void addChild(CPlayable* child) override;
    /// Appends the child with this sequence as its parent; owned: a sound or animation that this tree owns
    /// (made without a resources manager). False, nothing changed, for null, this sequence, or a child that
    /// would close a cycle or nest deeper than MAX_NESTING.
    bool adopt(CPlayable* child, bool owned);
    /// adopt, the child bearing the name whenever this sequence starts it (a sound shared with other trees,
    /// or with other entries of this one, may bear another name meanwhile).
    bool adopt(CPlayable* child, bool owned, const CXString& name);
    /// Takes every link to the child out (it loses a parent per link, is not deleted and forgets this
    /// sequence as its parent); false when it was no child.
    bool removeChild(CPlayable* child);
    /// The number of children.
    int getCount() const { return static_cast<int>(m_children.size()); }
    /// Child i, or null.
    CPlayable* getChild(int i) const;
    /// The index of the child last started, -1 when none.
    int getCurrent() const { return m_current; }

    /// While playing with a child started: that child's getPlaying (the innermost playing playable); else null.
    CPlayable* getPlaying() override;
    /// The parameter a child receives: in mode 3 the parameter without its first character, else the whole
    /// parameter; empty for a parameter shorter than two characters.
    CXString getParameter() override;
    using CPlayable::getParameter;
    /// Starts by the mode (see the class comment).
    void play() override;
    using CPlayable::play;
    /// With a child started and playing: clears the playing bit and stops the current child (notify passed on).
    void stop(bool notify) override;
    /// With a child started and playing: pauses it and becomes paused.
    void pause() override;
    /// With a child started and paused: resumes it and clears the paused bit.
    void resume() override;
    /// A child finished; false.
    bool onPlayableFinished(CPlayable* playable) override;
    /// Stops the current child, then plays child 0 (-1), the last (-2), the previous (-3), the next (-4) or
    /// that index; nothing plays for an index outside the children.
    void seek(int position) override;
    /// The step while playing (mode 1 moves to the next child, mode 2 ends); the position.
    int next() override;
    /// Moves every animation of the subtree.
    void move(int dx, int dy) override;
    using CPlayable::move;
    /// Places every child.
    void setPosition(int x, int y) override;
    using CPlayable::setPosition;
    /// Every child whose visibility differs, then the own flag.
    void setVisibility(bool visible) override;
    /// Every child.
    void alwaysOnTop() override;

    /// The name of the innermost child last started under the named sequence (empty name: this one); empty
    /// unless playing with a child started.
    CXString getLastPlayedEvent(const CXString& name);
    using CPlayable::getLastPlayedEvent;
    /// The playable that playing with the event parameter of that name would select.
    CPlayable* get(const CXString& eventName);
    /// Every animation of the subtree once (animations, proxies' and speaking animations' animations); a new
    /// array for the caller.
    CXArray* getAllAnimations();
    /// Every playable of that kind in the subtree once (sequences are searched, never listed); a new array.
    CXArray* getAllOfType(int kind);
    /// Mode 1: the bounding box of the first animation; otherwise of the first playing one; empty when none.
    CXRect getBoundingBox(int mode);
    /// The same choice with the position; (0, 0) when none.
    CXPoint getPosition(int mode);
    /// Gives the playable this sequence's volume and panning, and its frequency when above 0.
    void accure(CPlayable* playable);

    /// The child a parameter character selects ("1"–"9" 0–8, up to "Z" 9–34, above 26 more; the byte is
    /// read as signed, so bytes from 0x80 select nothing); may be outside the children.
    static int indexOf(char c);

private:
    struct Child {
        CPlayable* playable;
        int kind;    // its kind when adopted: a shared sound or animation is never touched again
        bool owned;  // a sound or animation this tree deletes
        CXString name;  // its name in this tree (a sound other trees share bears theirs too)
    };

    // Starts child i: its name in this tree, this sequence as its parent and notifier, this tree's generic
    // notifier as the one it tells, the parameter (when given), play, then volume, panning, frequency.
    // False when this sequence was deleted meanwhile.
    bool start(int i, const CXString* parameter);
    // Whether the sequence is reachable upward from this one (this one included). Only sequences that lie
    // between the two by both chain lengths are walked.
    bool hasAncestor(const CSequencedPlayable* sequence) const;
    // The chain below grew to at least that length: this one and the holders above it lengthen theirs.
    void raiseHeight(int height);
    // The chain above grew to at least that length: this one and the sequences below it lengthen theirs.
    void raiseDepth(int depth);
    // Works the chain below out again from the children, then for every holder whose chain changed (a link
    // went).
    void updateHeight();
    // Works the chain above out again from the holders, then for every child whose chain changed.
    void updateDepth();
    // Collects the subtree's playables matching the test, once each.
    void collect(CXArray* into, std::unordered_set<const void*>& seen, int kind, bool animations);
    // The finished notification, once per play.
    void tellFinished();

    std::vector<Child> m_children;
    std::unordered_set<CSequencedPlayable*> m_holders;  // sequences that hold this one (by one link or more)
    int m_height = 1;  // the longest chain of playables from this one down to a leaf, this one included
    int m_depth = 1;   // the longest chain of sequences from a root down to this one, this one included
    int m_current = -1;
    bool m_finishTold = true;
    bool m_starting = false;  // a child is being started: its finish is picked up by the next step
    bool m_seeking = false;   // the current child is being stopped by a seek: its finish is not this one's
};
