#pragma once
#include "core/CXString.h"
#include "graphics/CCollisionObserver.h"
#include "script/CMC_Object.h"

class CMC_ObjectsContainer;
class CMC_Scene;
class CMElement;
class CRefreshScreen;
class CVirtualGraphicsObject;
class CWindow;

// VIRTUALGRAPHICSOBJECT (type 3005; CREATEOBJECT "VGO"): a script object
// that owns a masked graphics object (CVirtualGraphicsObject) showing one
// object's pixels through another's alpha plane. SETSOURCE and SETMASK name
// them; the common positioning, clipping, query and collision methods apply
// to the masked object. It fires only the common events and takes no part in
// mouse input. The SOURCE and MASK keys are kept as texts and not resolved.
//
// It has no stored form of its own: the binary scene reader has no maker for
// it, so a scene holding one is not stored.
class CMC_VirtualGraphicsObject : public CMC_Object, public CCollisionObserver {
public:
    static constexpr int TYPE = 3005;

    /// From a definition element: a masked object, hidden unless VISIBLE, queued at PRIORITY with TOCANVAS,
    /// watched for collisions with MONITORCOLLISION(ALPHA); the names kept; the events bound.
    CMC_VirtualGraphicsObject(CMC_ObjectsContainer* container, CMElement* element);
    /// Wraps a masked object (owned from now on) under the name "clone", owned by the container.
    CMC_VirtualGraphicsObject(CMC_ObjectsContainer* container, CVirtualGraphicsObject* masked);
    /// Leaves the collision inspector when still watched, then deletes the masked object (which leaves the
    /// refresh screen and lets go of its source and mask).
    ~CMC_VirtualGraphicsObject() override;

    using CMC_Object::clone;

    /// The scene's CREATEOBJECT "VGO": a visible masked object queued at priority 0, named so.
    static CMC_VirtualGraphicsObject* createForScene(CMC_Scene* scene, const CXString& name);

    /// A new object wrapping a masked copy (same source, mask, position, visibility, clipping), queued at the
    /// masked object's priority when it is queued.
    CXObject* clone() override;
    /// Leaves the collision inspector and the refresh screen and lets go of the source and the mask, then
    /// the common done ("ONDONE").
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL".
    CXString** getBehavioursList() override;
    /// The masked object (null once finished).
    CGraphicsObject* graphicsObject() override;

    /// REMOVEMONITORCOLLISION's step on the scene: nothing (the scene keeps watching the masked object).
    virtual void removeCollisionsMonitoring();
    /// Nothing: the type fires no collision events.
    void onCollision(CGraphicsObject* first, CGraphicsObject* second) override;
    /// Nothing.
    void onCollisionFinished(CGraphicsObject* first, CGraphicsObject* second) override;

    /// The masked object; null once finished (done), when nothing may reach it any more.
    CVirtualGraphicsObject* getVirtualGraphicsObject() const { return m_finished ? nullptr : m_masked; }
    /// The as-button flag becomes true whatever the first argument; the cursor flag the second.
    void setAsButton(bool button, bool cursor);
    /// The as-button flag.
    bool isButton() const { return m_button; }
    /// The cursor flag.
    bool hasCursorFeedback() const { return m_cursorFeedback; }
    /// The PRIORITY field.
    int getPriorityField() const { return m_priority; }
    /// The SOURCE key as written.
    CXString getSourceName() const { return m_sourceName; }
    /// The MASK key as written.
    CXString getMaskName() const { return m_maskName; }
    /// The window's refresh screen, or null.
    CRefreshScreen* refreshScreen() const;

private:
    // Takes the masked object and this observer out of the scene's collision watching.
    void leaveCollisions();

    CWindow* m_window = nullptr;
    CVirtualGraphicsObject* m_masked = nullptr;
    int m_priority = 0;
    bool m_button = false;
    bool m_cursorFeedback = true;
    bool m_finished = false;  // done ran: the object let go of everything its scene held for it
    CXString m_sourceName;
    CXString m_maskName;
};
