#pragma once
#include "core/CLendable.h"
#include "controls/_accent.h"
#include "controls/_soundtype.h"
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "core/CXString.h"
#include "shell/CControl.h"
#include "shell/CScreenItem.h"

#include <memory>

class CButtonHotSpot;
class CGraphicsObject;
class CMC_Button;
class CRefreshScreen;
class CSound4;
class CUnit6;

// The graphic button: up to three faces on the window's refresh screen
// (standard, on-move, on-click), an on-move and an on-click sound, an optional
// accent graphic that gives its hot spot its shape, optional dragging through
// the scene unit, a key sequence that can end the unit, and its own hot spot
// (CButtonHotSpot), made with it and registered until it goes.
//
// Ownership: by default the destructor hides, takes off the refresh screen and
// frees the faces (SetDeleteFlags changes that, and can make it free the two
// sounds); the accent and the dragging graphic are never freed. A clone shows
// the same faces and plays the same sounds but owns none of them: what the
// original would free waits until the last of the original and its clones is
// gone.
//
// The button watches its graphics: one destroyed elsewhere is forgotten.
// Missing faces and sounds are skipped everywhere. Main thread only.
class CButton : public CControl, public CScreenItemWatcher {
public:
    /// A button of the window with the rectangle as its active rectangle (and its hot spot's area), the id on
    /// both, the script button (may be null) on the hot spot; hot-spot priority 71; no faces or sounds.
    CButton(CWindow* window, CXRect rect, int id, CMC_Button* scriptButton);
    /// The same with an empty active rectangle.
    CButton(CWindow* window, int id, CMC_Button* scriptButton);
    /// Ends a drag the button takes part in, frees what it owns (see above) and its hot spot.
    ~CButton() override;
    CButton(const CButton&) = delete;
    CButton& operator=(const CButton&) = delete;

    /// Deletes the button when it is not null.
    static void _release(CButton* button);
    /// A new button of the same window, id 0, no script button, its hot spot without area or graphic, sharing
    /// the faces, accent, dragging graphic and sounds (owning none) and copying the flags and key fields.
    CXObject* clone() override;

    // ----- CControl
    /// The id of the button and of its hot spot.
    void SetID(int id) override;
    /// Enabled flag, the standard face's visibility and the hot spot; disabling also shows the window's main
    /// cursor, unfreezes and hides the on-move and on-click faces.
    void Enable(bool enabled) override;
    /// With a unit and the ends-unit flag, the unit's return code := the button's; then the notifiers hear
    /// onControlAction.
    void onAction(CXPoint point) override;

    // ----- Own virtual operations
    /// The hot spot's priority.
    virtual int getPriority();
    /// Sets the hot spot's priority.
    virtual void setPriority(int priority);
    /// The hot spot's id.
    virtual int GetID();
    /// Frozen keeps the on-move face after the mouse leaves; the on-move face's visibility := frozen.
    virtual void Freeze(bool frozen);
    /// The notifiers hear onControlOnMove; 0.
    virtual int OnMove(CXPoint point, int n, CXObject* parent);
    /// A left press: starts a drag when dragging is enabled and the hot spot has a unit, plays the click sound,
    /// the notifiers hear onControlClicked; 1 when a drag started, else 0.
    virtual int OnClick(CXPoint point, int n, CXObject* parent);
    /// Disabled but the standard face stays shown: main cursor, on-move and on-click faces hidden, hot spot
    /// disabled.
    virtual void DisableButVisible();

    // ----- CKeyListener
    /// Keeps the last typed keys; when they match the key sequence (or it is "<ANY>"), with a unit and the
    /// ends-unit flag the unit's return code := the button's.
    void onKeyDown(int key) override;

    // ----- Set-up
    /// Owner := the argument; the standard face := the graphic (removeOld: the old one leaves the refresh
    /// screen), put on the refresh screen with the owner as the hot spot's parent; with an empty active
    /// rectangle it also becomes the accent, the dragging graphic and the hot spot's shape (exact: box-only
    /// hit test). True.
    bool Set(CGraphicsObject* graphic, CXObject* owner, bool removeOld, bool exact);
    /// A non-null graphic becomes the on-move face, put on the refresh screen and hidden; the on-move sound
    /// := the sound in every case, held as lent through the lender (the sound it holds already keeps its
    /// lender). True.
    bool SetOnMove(CGraphicsObject* graphic, CSound4* sound, const void* lender = nullptr);
    /// The same for the on-click face and sound. True.
    bool SetOnClick(CGraphicsObject* graphic, CSound4* sound, const void* lender = nullptr);
    /// Sets the on-move (0) or on-click (1) sound, lent through the lender; other kinds change nothing.
    void SetSound(_soundtype type, CSound4* sound, const void* lender = nullptr);
    /// The active rectangle and the hot spot's area := the rectangle (the hot spot's shape is dropped). True.
    bool SetActiveRect(CXRect rect);
    /// The standard, on-move or on-click face becomes the hot spot's shape; other values change nothing.
    void Accent(_accent face, bool exact);
    /// The accent and the dragging graphic := the graphic, which becomes the hot spot's shape (null: no area).
    void Accent(CGraphicsObject* graphic, bool exact);
    /// Sets the graphic dragged at a press (not owned).
    void SetDragging(CGraphicsObject* graphic);
    /// The dragging graphic.
    CGraphicsObject* GetDragging() const { return m_dragging; }
    /// The standard face.
    CGraphicsObject* GetStandard() const { return m_standard; }
    /// The on-move face.
    CGraphicsObject* GetOnMove() const { return m_onMove; }
    /// The on-click face.
    CGraphicsObject* GetOnClick() const { return m_onClick; }
    /// The accent graphic.
    CGraphicsObject* GetAccent() const { return m_accent; }
    /// The on-move sound.
    CSound4* GetSOOnMove() const { return m_onMoveSound.get(); }
    /// The on-click sound.
    CSound4* GetSOOnClick() const { return m_onClickSound.get(); }
    /// Where the last left release over the button happened.
    CXPoint getClick() const { return m_click; }
    /// Whether the standard face hides while the on-move face shows.
    void HideStandardWhileOnMove(bool hide) { m_hideStandard = hide; }
    /// Locks (no sounds are played) or unlocks the sounds.
    void LockSound(bool locked) { m_soundLocked = locked; }
    /// Whether sounds are locked.
    bool IsSoundLocked() const { return m_soundLocked; }
    /// With a unit, focus and Force play no sound.
    void SetPlaySoundOnlyWhenSilence(bool on) { m_onlyInSilence = on; }
    /// Switches dragging at a press on or off.
    void EnableDragging(bool on) { m_draggingEnabled = on; }
    /// Whether dragging is switched on.
    bool IsDraggingEnabled() const { return m_draggingEnabled; }
    /// Whether the destructor frees the faces, and the sounds.
    void SetDeleteFlags(bool graphics, bool sounds);
    /// The key sequence that ends the unit ("<ANY>": every key), compared in upper case.
    void setKeySequence(const CXString& keys);
    /// The key sequence.
    CXString getKeySequence() const { return m_keys; }
    /// Whether an action or the key sequence sets the unit's return code, and that code.
    void setEndsUnit(bool endsUnit, int returnCode);
    /// Whether the button ends the unit.
    bool getEndsUnit() const { return m_endsUnit; }
    /// The return code given to the unit.
    int getReturnCode() const { return m_retCode; }
    /// The hot spot's scene unit (null: none).
    void setUnit(CUnit6* unit);
    /// The hot spot's scene unit.
    CUnit6* getUnit() const;
    /// The hot spot's script button.
    void setMCButton(CMC_Button* scriptButton);
    /// Whether entering the hot spot shows the window's active cursor.
    void EnableCursor(bool on);
    /// EnableCursor.
    void enableCursor(bool on) { EnableCursor(on); }
    /// The hot spot (owned).
    CButtonHotSpot* getHotSpot() const { return m_hotSpot; }
    /// The owner given to Set.
    CXObject* getOwner() const { return m_owner; }
    /// Whether the pressed look shows.
    bool isForced() const { return m_forced; }
    /// Whether the button is frozen.
    bool isFrozen() const { return m_frozen; }
    /// The active rectangle.
    CXRect getActiveRect() const { return m_activeRect; }

    // ----- State changes
    /// Shows (pressed) or ends the pressed look; a press plays the click sound unless locked or, with a unit,
    /// playing only in silence. Returns the argument.
    bool Force(bool pressed);
    /// Moves the faces, then the accent and dragging graphic unless they are faces; without an accent the active
    /// rectangle moves.
    void Move(int dx, int dy);
    /// Move by the point's coordinates.
    void Move(CXPoint delta);
    /// Tests the hot spot at the mouse's position when the window has a mouse (the outcome is not used).
    void SYN();

    // Used by the hot spot.
    /// Plays the sound unless sound is locked or (onlyInSilence applies and the hot spot has a unit).
    void playSound(CSound4* sound, bool silenceRule);
    /// Stores the point of the last left release.
    void setClick(CXPoint point) { m_click = point; }
    /// Whether the standard face hides while the on-move face shows.
    bool hidesStandardWhileOnMove() const { return m_hideStandard; }
    /// A graphic of the button is being destroyed: every place that holds it is cleared.
    void onScreenItemGone(CScreenItem* item) override;

private:
    // What the original and its clones share: the faces and sounds the original's destructor would free,
    // handed over when clones still live and freed when the last sharer goes.
    class Shared;

    // The window's refresh screen, or null.
    static CRefreshScreen* screenOf(CWindow* window);
    // Shows or hides a face when it exists.
    static void show(CGraphicsObject* face, bool visible);
    // Puts the face on the refresh screen (its own priority kept when it is on it already).
    void putOnScreen(CGraphicsObject* face);
    // Watches exactly the graphics the button holds now.
    void syncWatches();

    CXRect m_activeRect;
    CXString m_keys;
    CXString m_typed;
    bool m_endsUnit = false;
    int m_retCode = 0;
    bool m_forced = false;
    bool m_frozen = false;
    bool m_soundLocked = false;
    bool m_ownsGraphics = true;
    bool m_ownsSounds = false;
    bool m_hideStandard = true;
    CRefreshScreen* m_screen = nullptr;
    CGraphicsObject* m_standard = nullptr;
    CGraphicsObject* m_onMove = nullptr;
    CGraphicsObject* m_onClick = nullptr;
    CGraphicsObject* m_accent = nullptr;
    CGraphicsObject* m_dragging = nullptr;
    CXPoint m_click;
    CLentHandle<CSound4> m_onMoveSound;   // cleared when the sound goes or its lender (a SOUND) ends the loan
    CLentHandle<CSound4> m_onClickSound;
    CXObject* m_owner = nullptr;
    bool m_onlyInSilence = false;
    bool m_draggingEnabled = false;
    CButtonHotSpot* m_hotSpot = nullptr;
    std::shared_ptr<Shared> m_shared;  // made at the first clone
    CScreenItem* m_itemOf[5] = {};  // the five graphics above as the items watched
};
