#pragma once
#include "media/CAnimo.h"

class CMElement;

// The animation the script layer and the sequences use: an animation with
// its own hide and flush, the volume, panning and frequency of its frame
// sounds, flips and packing applied to every frame, a hit test on the
// current frame and a constructor that reads a definition element.
class CAnimo6 : public CAnimo {
public:
    /// An empty animation.
    explicit CAnimo6(CWindow* window);
    /// Loads the file at construction.
    CAnimo6(CWindow* window, const CXString& name);
    /// From a definition element: "RELEASEAFTERUSE", "PRELOAD" (absent or empty: true), "FILENAME" (loaded
    /// now with preload), "VISIBLE" (false or absent: invisible, still loaded).
    CAnimo6(CWindow* window, CMElement* element);
    /// A copy sharing the source's frames.
    explicit CAnimo6(CAnimo& source);
    /// A copy sharing the source's frames.
    CAnimo6(CAnimo6& source);

    /// A copy sharing this animation's frames (owned by the caller).
    CXObject* clone() override;
    /// 2: an animation.
    int getGfxType() override { return 2; }
    /// Flush.
    virtual void flush() { Flush(); }
    /// With release-after-use, flush; then invisible.
    void hide() override;
    /// Applied to every frame sound (the animation's own field stays).
    void setVolume(int volume) override;
    /// Applied to every frame sound.
    void setPanning(int panning) override;
    /// Applied to every frame sound.
    void setFrequency(int frequency) override;
    /// Every frame turned upside down.
    void FlipH() override;
    /// Every frame mirrored.
    void FlipV() override;
    /// Every frame's flips undone.
    void resetFlips() override;
    /// Every frame packed again.
    void pack(bool free) override;
    /// Every frame expanded.
    void unpack() override;
    /// Every frame's pixels of one colour become another.
    void replace_color(short from, short to);
    /// The largest frame width (0 without frames).
    int GetMaxWidth();
    /// The largest frame height (0 without frames).
    int GetMaxHeight();
    /// The current frame's rectangle moved by the global position.
    CXRect getRect() override;
    /// The point minus the global position minus the bitmap position.
    CXPoint ClientCoords(CXPoint point) override;
    /// The current frame's isAt of the point minus GetPosition; false without a current frame.
    bool isAt(CXPoint point, bool exact);
    /// Whether it plays the event named exactly so.
    bool isPlaying(const char* event);
    using CAnimo::isPlaying;
    /// Draws the current frame into the destination.
    void redraw(CGraphicsObject* destination) override { CAnimo::redraw(destination); }
    /// Draws the current frame into the destiny.
    void Redraw() override { CAnimo::Redraw(); }

private:
    // Runs the operation on every frame sound.
    template <class Operation>
    void forEachSound(Operation operation);
};
