#pragma once
#include "core/CXPoint.h"
#include "core/CXRect.h"
#include "graphics/CCollisionObserver.h"
#include "graphics/CPlayableObserver.h"
#include "script/CMC_Object.h"
#include "shell/CMouseListener.h"

#include <vector>

class CAnimo6;
class CMC_ObjectsContainer;
class CMC_Scene;
class CMElement;
class CPlayable;
class CRefreshScreen;
class CResourcesManager;
class CWindow;
class CXArchive;

// ANIMO (type 2000): a script object that shows and plays an ".ANN"
// animation. Inside a scene the animation is shared through the default
// unit's resources manager (one per file name, letter case ignored); outside
// scenes, for copies and for objects made by CREATE the object owns it. A
// shared animation whose reading one object put off (PRELOAD=FALSE) is read
// as soon as one of its objects reads at once (a definition whose PRELOAD is
// absent or TRUE, LOAD, the binary form); the binary form always reads the
// stored file.
//
// The object observes its animation and fires the playback events
// ("ONSTARTED^" + event, "ONFRAMECHANGED^" + frame, ...), in button mode
// takes the pointer over its frame ("ONCLICK^LEFT", "ONFOCUSON", ...) and
// plays the button looks drawn in the animation, and, when watched, fires
// the collision events. Each event tries its specific "^" forms before the
// generic one, and stops at the first form that ran a behaviour.
//
// The object never keeps an animation it has let go of: it leaves the
// animation's observers, ends what it lent of it (CLendable::endLoans), and
// an animation other objects still use is given back to the manager, never
// deleted.
class CMC_Animo : public CMC_Object, public CPlayableObserver, public CCollisionObserver, public CMouseListener {
public:
    /// From a definition element: reads the keys, loads or shares the animation, queues it (TOCANVAS), binds
    /// the events.
    CMC_Animo(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object named "temp" without owner or animation (the binary form fills it; LOAD loads it).
    explicit CMC_Animo(CMC_ObjectsContainer* container);
    /// Wraps an animation of its own (a copy) named "clone", owned by the container, and observes it.
    CMC_Animo(CMC_ObjectsContainer* container, CAnimo6* animation);
    /// Leaves the window's mouse listeners and the collision inspector; releases an animation still held.
    ~CMC_Animo() override;

    using CMC_Object::clone;
    using CMC_Object::onSignal;

    /// A new ANIMO wrapping a copy of the animation, queued at the animation's priority (0 when not queued).
    CXObject* clone() override;
    /// Leaves the pointer listeners and collision notices, releases the animation, then the common done
    /// ("ONDONE" after the animation is gone).
    bool done(bool flag) override;
    /// The fourteen events of the type.
    CXString** getBehavioursList() override;
    /// Always true; binding a pointer event makes the object join the window's mouse listeners.
    bool verifyBehaviour(const CXString& key) override;
    /// The ten fields of the stored form, written or read by the archive's direction.
    void serialize(CXArchive* archive) override;
    /// The animation.
    CGraphicsObject* graphicsObject() override;
    /// The frame of that name of the animation, or null.
    CGraphicsObject* graphicsPart(const CXString& part) override;

    /// The name as a "^" parameter: a trailing "_REVERSE" (case counts) is cut from names longer than it.
    virtual CXString getSignalEvent(const CXString& name);
    /// The owning scene stops watching the animation with this observer.
    virtual void removeCollisionsMonitoring();
    /// Gives the object the animation of the file (shared inside scenes); see the type's notes.
    virtual void load(const CXString& fileName, bool preload);

    bool onPlayableStarted(CPlayable* playable) override;
    bool onPlayableTick(CPlayable* playable) override;
    bool onPlayableFinished(CPlayable* playable) override;
    void onCollision(CGraphicsObject* first, CGraphicsObject* second) override;
    void onCollisionFinished(CGraphicsObject* first, CGraphicsObject* second) override;
    bool onMouseMove(CXPoint point) override;
    bool onClick(int button, CXPoint point) override;
    bool onRelease(int button, CXPoint point) override;
    using CMouseListener::onClick;
    using CMouseListener::onRelease;

    /// Button mode and cursor feedback; plays the "ONNOEVENT" look and forgets the pointer.
    void setAsButton(bool button, bool cursor);
    /// Whether the pointer hit area is the first frame's box.
    void setOnFirstFrame(bool on) { m_onFirstFrame = on; }
    /// The animation, or null.
    CAnimo6* getAnimo() const { return m_animo; }

    /// The window given by the container.
    CWindow* getWindow() const { return m_window; }
    /// The PRIORITY field.
    int getPriorityField() const { return m_priority; }
    /// Button mode.
    bool isButton() const { return m_button; }
    /// Cursor feedback.
    bool hasCursorFeedback() const { return m_cursorFeedback; }
    /// Whether the object joined the window's mouse listeners.
    bool isListening() const { return m_listening; }
    /// The monitor-collisions and alpha-collisions fields.
    bool monitorsCollisions() const { return m_monitor; }
    bool monitorsAlpha() const { return m_alphaCollisions; }
    /// Sets the two collision fields (the MONITORCOLLISION method).
    void setCollisionFields(bool monitor, bool alpha) { m_monitor = monitor, m_alphaCollisions = alpha; }
    /// The preload field.
    bool getPreload() const { return m_preload; }
    /// The window's refresh screen, or null.
    CRefreshScreen* refreshScreen() const;
    /// The owning container's scene, or null.
    CMC_Scene* ownerScene();

private:
    // The default unit's resources manager when the owner is a scene, else null.
    CResourcesManager* sceneManager();
    // Lets go of the animation: leaves its observers; a managed one is given back (deleted only at its
    // last use), one of its own is taken off the screen and deleted. The field becomes null.
    void letGo(CResourcesManager* manager);
    // A new animation of the window for the file, loaded when asked.
    CAnimo6* makeAnimation(const CXString& fileName, bool preload);
    // The pointer handlers' common conditions.
    bool takesPointer() const;
    // The hit area: the current frame's box, or the first frame's; false when there is none.
    bool hitArea(CXRect& area);
    // Plays the look X unless the click look plays now (test) and when the animation has it.
    void playState(const char* name, bool testClick);
    void onFoncusOn();
    void onFocusOff();
    void onClick();
    // The current event's name as a "^" parameter (upper-cased).
    CXString currentEventParameter();
    // Fires the key; true when a behaviour ran.
    bool fire(const CXString& key);
    // Sets up the fields every constructor shares.
    void setUpCommon(CMC_ObjectsContainer* container);

    CWindow* m_window = nullptr;
    CAnimo6* m_animo = nullptr;
    int m_priority = 0;
    bool m_pointerInside = false;
    bool m_listening = false;
    bool m_button = false;
    bool m_onFirstFrame = false;
    bool m_cursorFeedback = true;
    bool m_monitor = false;
    bool m_alphaCollisions = false;
    bool m_preload = false;
};
