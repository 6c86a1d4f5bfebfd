#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "shell/CControlNotifier.h"
#include "shell/CKeyListener.h"
#include "shell/CMouseListener.h"
#include "shell/CRandomPlayableNotifier.h"
#include "shell/CScreenItem.h"

#include <vector>

class CControl;
class CDefinitionKeys;
class CEditBoxIfc;
class CSimpleFont6;
class CPlayable;
class CScreenIfc;
class CRandomPlayerIfc;
class CUnitScene;
class CWindow;
class CMElements;
class CResourcesManager;

// The engine side of a scene on the screen: it holds the scene's background
// name, its listeners, edit boxes and the music that plays. Every scene
// shares one unit, named "Default"; a scene attaches it when entered and
// detaches it when left. It shows the scene's background, keeps the music
// name, starts and stops the music through the window, runs timers through
// the window, keeps the scene's resources manager (a child of the
// application's general one, flushed when the scene is done) and, while
// attached, a player of random playables (made by the media layer) and its
// places among the window's key listeners and, with priority 100000, mouse
// listeners. As a random-playable notifier it lets every start happen and
// asks for no restart.
//
// Edit boxes: the unit makes them through the edit-box maker the controls
// register (CApplication::setEditBoxMaker; without one it makes none), lists
// them (whoever asked for a box owns and deletes it; the unit only takes
// boxes out of its list), gives each new one the caret set with setCursor,
// and moves the input focus between them (Tab forward, Shift+Tab back,
// skipping disabled boxes).
// The caret is watched: the unit forgets it when it is destroyed.
//
// Dragging: a control (a button with dragging on) hands the unit an item on
// the screen and itself as companion; while the drag lasts the item draws at
// priority 10000 and follows the mouse moves that reach the unit as a mouse
// listener, and the next left press (drop on click) or left release ends it.
// The unit watches the item, and a companion going away ends the drag
// (forgetDragCompanion), so neither is touched after it is destroyed.
class CUnit6 : public CXObject,
               public CControlNotifier,
               public CKeyListener,
               public CMouseListener,
               public CRandomPlayableNotifier,
               public CScreenItemWatcher {
public:
    /// A detached unit of that name for the window (may be null), with its resources manager hung under the
    /// window's application's general one when there is one.
    CUnit6(CWindow* window, const CXString& name);
    /// Removes the timers that target the unit, lets go of its edit boxes (flushEditBoxes), then deletes its
    /// resources manager (which leaves the general one).
    ~CUnit6() override;
    CUnit6(const CUnit6&) = delete;
    CUnit6& operator=(const CUnit6&) = delete;

    /// Attaches the unit to the scene: return code 0, active; the remembered music name is taken from the
    /// given unit (empty without one); the random player is made; the background is shown (setBackground);
    /// the unit joins the key listeners and the mouse listeners (priority 100000).
    void initialize(CUnitScene* scene, CUnit6* unit);
    /// Detaches the unit from the scene: the window's refresh screen loses its background and the picture,
    /// the background name is cleared, not initially updated any more, the random player deleted, the
    /// listeners left, the resources manager flushed.
    void done(CUnitScene* scene, CUnit6* unit);
    /// Whether the unit asked the scene to end (the return code is not 0).
    bool domodal() const { return m_retCode != 0; }
    /// Asks the scene to end: return code 1.
    void exit() { m_retCode = 1; }
    /// Stores the return code.
    void setRetCode(int code) { m_retCode = code; }
    /// The return code.
    int getRetCode() const { return m_retCode; }
    /// The refresh screen repaints the scene (each repaint from the first update on, before the frame is
    /// drawn); nothing here.
    virtual void onCanvasRefreshed() {}
    /// Hands the playable to the random player (nothing while detached or without one).
    virtual void addRandomPlayable(CPlayable* playable, double frequency, int limit, CXString parameter);
    /// Takes the playable's first entry out of the random player.
    virtual void removeRandomPlayable(CPlayable* playable);
    /// The random player (null while detached or when the media layer makes none).
    CRandomPlayerIfc* getRandomPlayer() const { return m_randomPlayer; }
    /// Shows the background named by the background file name on the window's refresh screen (an empty
    /// name: a plain background); nothing without a refresh screen.
    void setBackground();
    /// The first screen update after attaching: marks the unit updated and starts the scene's music
    /// when the scene says so.
    void onInitialUpdate();
    /// Starts a music (null: the scene's own); without force only when the scene wants it started; a
    /// name equal, without case, to the music that plays is not restarted; an empty name starts nothing.
    void startMusic(const CXString* fileName, bool force);
    /// Stops the unit's music.
    void stopMusic();

    /// Sets the unit's name.
    void setUnitName(const CXString& name) { m_name = name; }
    /// The unit's name.
    CXString getUnitName() const { return m_name; }
    /// Sets the background file name.
    void setBackgroundFileName(const CXString& name) { m_background = name; }
    /// The background file name.
    CXString getBackgroundFileName() const { return m_background; }
    // ----- Edit boxes
    /// A new edit box of the unit made by the registered maker with the font, rectangle, drawing priority and
    /// initial text; it gets the caret when one is set and joins the list. Null (nothing listed) without a
    /// maker or when the maker makes none. The caller owns the box.
    virtual CEditBoxIfc* addEditBox(CSimpleFont6* font, CXRect rectangle, int priority, CXString text);
    /// The active box loses the focus; the box (may be null) becomes the active one and gets the focus.
    virtual void activateEditBox(CEditBoxIfc* box);
    /// Takes the box out of the list (not deleted); when it is the active one there is no active box.
    virtual void removeEditBox(CEditBoxIfc* box);
    /// No active box; every box is told it left the unit (CEditBoxIfc::leaveUnit) and the list is emptied;
    /// no box is deleted (their owners delete them).
    virtual void flushEditBoxes();
    /// The active box's place in the list; -1 when there is none or it is not listed.
    virtual int getCurrentEditBoxIndex() const;
    /// Gives the focus to the next enabled box after the active one (wrapping); nothing without an active
    /// box or another enabled box.
    virtual void nextEditBox();
    /// The same walking backward.
    virtual void prevEditBox();
    /// The caret every edit box made from now on shows (null: none; not owned, watched).
    virtual void setCursor(CScreenItem* caret);
    /// The caret set with setCursor, or null (also once it has been destroyed).
    CScreenItem* getCursor() const { return m_caret; }
    /// The edit boxes in the order made.
    const std::vector<CEditBoxIfc*>& getEditBoxes() const { return m_editBoxes; }
    /// The box with the input focus, or null.
    CEditBoxIfc* getActiveEditBox() const { return m_activeBox; }
    /// Tab (key 15): the previous edit box while a shift key is down, else the next one.
    void onKeyDown(int key) override;
    /// Hands the scene's parsed elements back unchanged.
    CMElements* resolveObjects(CUnitScene* scene, CMElements* elements);

    /// Whether the unit is attached to a scene (from initialize to done); its hot spots act only then.
    bool isActive() const { return m_active; }
    /// Sets the active flag (initialize sets it, done clears it).
    void setActivity(bool active) { m_active = active; }
    /// The window the unit was made for (may be null).
    virtual CWindow* getWindow() const { return m_window; }
    /// The canvas: the window's refresh screen (null without a window or before the display is set up).
    virtual CScreenIfc* getCanvas() const;
    /// The same as getCanvas.
    CScreenIfc* getRefreshScreenInterface() const { return getCanvas(); }
    /// A control tells the unit of something; nothing here.
    virtual void onNotify(CControl* control) {}
    /// The scene the unit is attached to, or null.
    CUnitScene* getScene() const { return m_scene; }
    /// The music name the unit remembers.
    CXString getMusicName() const { return m_music; }
    /// Whether the first screen update since attaching has happened.
    bool isInitiallyUpdated() const { return m_initiallyUpdated; }
    /// Whether the first screen update since attaching has happened (what timers ask).
    virtual bool wasInitiallyUpdated() const { return m_initiallyUpdated; }
    /// A timer of the unit is due; nothing here.
    virtual void onTimer(int id) {}
    /// Adds a window timer that calls onTimer every period; with onlyWhileActive only while the unit is
    /// active and initially updated.
    void setTimer(int id, int period, bool onlyWhileActive);
    /// Removes the window timer of that id.
    void killTimer(int id);
    /// The unit's resources manager (owned).
    CResourcesManager* getResourcesManager() const { return m_resources; }

    // ----- Dragging
    /// Starts dragging the item (null: nothing, false): its priority is kept and raised to 10000, its position
    /// and the point remembered, the companion (may be null) hears onStartDragging. True.
    virtual bool onStartDragging(CScreenItem* item, CXPoint point, CControl* companion);
    /// While dragging an item: it moves by the point's offset from the last point, the companion hears
    /// onDragging. Whether the unit is dragging.
    virtual bool onDragging(CXPoint point);
    /// While dragging: the item gets its priority back, the companion is enabled and hears onEndDragging with
    /// the item's position, and both are forgotten. True.
    virtual bool onEndDragging(CXPoint point);
    /// Puts the dragged item back where the drag began.
    void bringBackDraggingObjectPosition(CXPoint point);
    /// Whether a drag is under way.
    bool isDragging() const { return m_dragging; }
    /// True: the next left press drops; false: the left release drops.
    bool getDraggingMode() const { return m_dropOnClick; }
    /// Sets the drop mode (see getDraggingMode).
    void setDraggingMode(bool dropOnClick) { m_dropOnClick = dropOnClick; }
    /// The item being dragged, or null.
    CScreenItem* getDraggedObject() const { return m_dragged; }
    /// The control that started the drag, or null.
    CControl* getDragCompanion() const { return m_companion; }
    /// The control is going: when it is the drag's companion the drag ends without telling it (the item, when
    /// it still exists, gets its priority back).
    void forgetDragCompanion(CControl* control);
    /// The dragged item or the caret is being destroyed: it is forgotten.
    void onScreenItemGone(CScreenItem* item) override;

    // ----- As a mouse listener (while dragging)
    /// onDragging.
    bool onMouseMove(CXPoint point) override;
    /// In drop-on-click mode ends a drag; false (the press goes on to lower listeners).
    bool onClick(CXPoint point) override;
    /// Otherwise ends a drag; false (the release goes on to lower listeners).
    bool onRelease(CXPoint point) override;
    using CMouseListener::onClick;
    using CMouseListener::onRelease;
    using CControlNotifier::onStartDragging;
    using CControlNotifier::onDragging;
    using CControlNotifier::onEndDragging;

protected:
    /// When the definition says "TOCANVAS", queues the item on the canvas to be drawn: at priority 1000 when
    /// it says "ALWAYSONTOP", else at its "PRIORITY" (an item already queued keeps its place). Nothing without
    /// an item, a definition or a canvas.
    void putOnCanvas(CScreenItem* item, CDefinitionKeys* definition);

private:
    // Hands the frame on screen to the platform's frame-capture test hook (nothing unless it is on).
    void saveEndingFrame();

    CWindow* m_window;
    CXString m_name;
    CXString m_background;
    CXString m_music;
    CUnitScene* m_scene = nullptr;
    bool m_initiallyUpdated = false;
    bool m_active = false;
    CResourcesManager* m_resources;
    int m_retCode = 0;
    CRandomPlayerIfc* m_randomPlayer = nullptr;  // owned; from initialize to done
    // Dragging.
    bool m_dragging = false;
    bool m_dropOnClick = false;
    int m_savedPriority = 0;
    CXPoint m_lastPoint;
    CXPoint m_startPosition;
    CControl* m_companion = nullptr;
    CScreenItem* m_dragged = nullptr;  // watched while dragged
    unsigned m_dragSerial = 0;         // changes when a drag starts or is dropped

    // Edit boxes.
    std::vector<CEditBoxIfc*> m_editBoxes;  // listed, not owned
    CEditBoxIfc* m_activeBox = nullptr;
    CScreenItem* m_caret = nullptr;  // watched

    // Ends the drag: the item (when alive) gets its priority back and is no longer watched; both forgotten.
    void dropDragged();
    // Stops watching the item unless it is still held as the dragged item or the caret.
    void unwatch(CScreenItem* item);
    // Walks from the active box by step (1 or -1, wrapping) to the first enabled box and activates it.
    void stepEditBox(int step);
};
