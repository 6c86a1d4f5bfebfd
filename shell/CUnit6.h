#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CUnitScene;
class CWindow;
class CMElements;

// The engine side of a scene on the screen: it holds the scene's background
// name, its listeners, edit boxes and the music that plays. Every scene
// shares one unit, named "Default"; a scene attaches it when entered and
// detaches it when left. So far it keeps the background name and the music
// name and starts and stops the music through the window; the listeners,
// random playables and edit boxes come with the rest of the window.
class CUnit6 : public CXObject {
public:
    /// A detached unit of that name for the window (may be null).
    CUnit6(CWindow* window, const CXString& name);
    ~CUnit6() override;
    CUnit6(const CUnit6&) = delete;
    CUnit6& operator=(const CUnit6&) = delete;

    /// Attaches the unit to the scene; the remembered music name is taken from the given unit (empty
    /// without one).
    void initialize(CUnitScene* scene, CUnit6* unit);
    /// Detaches the unit from the scene: background cleared, not initially updated any more.
    void done(CUnitScene* scene, CUnit6* unit);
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

private:
    CWindow* m_window;
    CXString m_name;
    CXString m_background;
    CXString m_music;
    CUnitScene* m_scene = nullptr;
    bool m_initiallyUpdated = false;
    bool m_active = false;
};
