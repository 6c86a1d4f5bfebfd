#pragma once
#include "core/CXPoint.h"
#include "graphics/CCollisionObserver.h"
#include "script/CMC_Object.h"
#include "shell/CMouseListener.h"

class CFileResolver;
class CImage;
class CMC_ObjectsContainer;
class CMC_Scene;
class CMElement;
class CRefreshScreen;
class CResourcesManager;
class CWindow;
class CXArchive;

// IMAGE (type 2008): a script object that shows one still picture. Inside a
// scene the picture is shared through the default unit's resources manager
// (one per file name, letter case ignored); elsewhere the object owns it. A
// copy made by CLONE owns a picture of its own holding a copy of the
// source's pixels, whoever holds the source's picture; it takes no use of
// any manager entry.
//
// In button mode the object takes the pointer over its picture ("ONCLICK^LEFT",
// "ONFOCUSON", ...); when watched it fires the collision events.
class CMC_Image : public CMC_Object, public CCollisionObserver, public CMouseListener {
public:
    /// From a definition element: reads the keys, loads or shares the picture, queues it (TOCANVAS), binds
    /// the events.
    CMC_Image(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object without owner or picture (the binary form fills it; LOAD loads it).
    explicit CMC_Image(CMC_ObjectsContainer* container);
    /// Wraps a picture of its own (a copy) named "clone", owned by the container.
    CMC_Image(CMC_ObjectsContainer* container, CImage* image);
    /// Leaves the window's mouse listeners and the collision inspector; releases a picture still held.
    ~CMC_Image() override;

    using CMC_Object::clone;
    using CMC_Object::onSignal;

    /// A new IMAGE wrapping a copy of the picture, queued at the picture's priority when it is queued.
    CXObject* clone() override;
    /// Leaves the pointer listeners and collision notices, releases the picture, then the common done ("ONDONE").
    bool done(bool flag) override;
    /// The nine events of the type.
    CXString** getBehavioursList() override;
    /// Always true; binding a pointer event makes the object join the window's mouse listeners.
    bool verifyBehaviour(const CXString& key) override;
    /// The ten fields of the stored form, written or read by the archive's direction.
    void serialize(CXArchive* archive) override;
    /// The picture.
    CGraphicsObject* graphicsObject() override;

    /// The owning scene stops watching the picture with this observer.
    virtual void removeCollisionsMonitoring();
    /// Gives the object the picture of the file (shared inside scenes), keeping its drawing priority.
    virtual void load(const CXString& fileName, bool readNow);

    void onCollision(CGraphicsObject* first, CGraphicsObject* second) override;
    void onCollisionFinished(CGraphicsObject* first, CGraphicsObject* second) override;
    bool onMouseMove(CXPoint point) override;
    bool onClick(int button, CXPoint point) override;
    bool onRelease(int button, CXPoint point) override;
    using CMouseListener::onClick;
    using CMouseListener::onRelease;

    /// The picture, or null.
    CImage* getImage() const { return m_image; }
    /// The position RESETPOSITION returns to.
    CXPoint GetStartingPosition() const { return m_startingPosition; }
    /// Sets that position; the picture does not move.
    void SetStartingPosition(int x, int y) { m_startingPosition = CXPoint(x, y); }
    /// Button mode on whatever the first argument; cursor feedback from the second.
    void setAsButton(bool button, bool cursor);
    /// The PRIORITY field.
    int getPriorityField() const { return m_priority; }
    /// Button mode.
    bool isButton() const { return m_button; }
    /// Cursor feedback.
    bool hasCursorFeedback() const { return m_cursorFeedback; }
    /// Whether the object joined the window's mouse listeners.
    bool isListening() const { return m_listening; }
    /// The window's refresh screen, or null.
    CRefreshScreen* refreshScreen() const;
    /// The owning container's scene, or null.
    CMC_Scene* ownerScene();

private:
    // The default unit's resources manager when the owner is a scene, else null.
    CResourcesManager* sceneManager();
    // The default unit's resources manager, or null.
    static CResourcesManager* unitManager();
    // Lets go of the picture: a managed one is given back (deleted only at its last use), one of its own is
    // taken off the screen and deleted. Null after.
    void letGo(CResourcesManager* manager);
    // A new picture of the window for the file, read when asked.
    CImage* makeImage(const CXString& fileName, bool readNow);
    // Watches the picture when a collision field asks for it.
    void watchCollisions();
    bool takesPointer() const;
    bool fire(const CXString& key);
    void setUpCommon(CMC_ObjectsContainer* container);

    CWindow* m_window = nullptr;
    CImage* m_image = nullptr;
    CXPoint m_startingPosition;
    int m_priority = 0;
    bool m_pointerInside = false;
    bool m_listening = false;
    bool m_button = false;
    bool m_cursorFeedback = true;
    bool m_monitor = false;
    bool m_alphaCollisions = false;
    bool m_preload = false;
};
