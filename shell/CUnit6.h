#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "shell/CControlNotifier.h"
#include "shell/CKeyListener.h"
#include "shell/CMouseListener.h"
#include "shell/CRandomPlayableNotifier.h"

class CPlayable;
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
// listeners. The edit boxes and dragging come with the edit box and the
// buttons. As a random-playable notifier it lets every start happen and asks
// for no restart.
class CUnit6 : public CXObject,
               public CControlNotifier,
               public CKeyListener,
               public CMouseListener,
               public CRandomPlayableNotifier {
public:
    /// A detached unit of that name for the window (may be null), with its resources manager hung under the
    /// window's application's general one when there is one.
    CUnit6(CWindow* window, const CXString& name);
    /// Removes the timers that target the unit, then deletes its resources manager (which leaves the general
    /// one).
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
    /// The refresh screen finished a repaint; nothing.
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
    /// Empties the unit's edit boxes (none yet).
    void flushEditBoxes();
    /// Hands the scene's parsed elements back unchanged.
    CMElements* resolveObjects(CUnitScene* scene, CMElements* elements);

    /// Whether the unit is attached to a scene (from initialize to done); its hot spots act only then.
    bool isActive() const { return m_active; }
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

private:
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
};
