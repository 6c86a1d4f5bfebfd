#pragma once
#include "core/CXPoint.h"
#include "core/CXSize.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"
#include "shell/CMouseListener.h"

#include <vector>

class CCanvas;
class CGraphicsObject;
class CMC_ObjectsContainer;
class CMElement;
class CRefreshScreen;
class CWindow;
class CXArchive;

// CANVAS (type 2020): a picture of the script's own, composed at each redraw
// from other objects' graphics (its children), with an optional background
// layer that keeps what is stamped onto it. The object owns its CCanvas,
// queued on the refresh screen; the children are only held.
//
// ADD lists the IMAGE and TEXT objects it adds as members (in order,
// duplicates kept), held through handles: a member destroyed elsewhere is
// skipped. RECREATE offers the members to the new canvas; CAPTURE finishes
// and discards them (each leaves the container that holds it first, so no
// statement is left with a destroyed object).
//
// With a pointer behaviour bound it joins the window's mouse listeners at
// priority 0: ONFOCUSON / ONFOCUSOFF, ONCLICK^button then ONCLICK (taken),
// ONRELEASE^button then ONRELEASE (passed on).
//
// Stored form: the common head, width, height, queue priority (-1 when not
// queued), alpha and background flags; a stored canvas comes back empty and
// queued at that priority.
class CMC_Canvas : public CMC_Object, public CMouseListener {
public:
    static constexpr int TYPE = 2020;

    /// From a definition element: the keys, the bound events, then create.
    CMC_Canvas(CMC_ObjectsContainer* container, CMElement* element);
    /// Wraps a canvas (null: none yet, the stored form makes it) under the name "temp"; a canvas given has
    /// its pixels cleared and is not queued here.
    CMC_Canvas(CMC_ObjectsContainer* container, CCanvas* canvas);
    /// Leaves the mouse listeners, takes the canvas off the screen and deletes it.
    ~CMC_Canvas() override;

    using CMC_Object::clone;
    using CMC_Object::onSignal;

    /// Replaces the canvas by a new one of the size (screen depth), cleared and queued at the priority; unless
    /// keepEmpty, the living members' graphics become its children at that priority.
    virtual void create(CXSize size, bool alpha, bool background, int priority, bool keepEmpty);
    /// Adds the graphic of that name (own container, then its parents) at the priority; an IMAGE or TEXT also
    /// joins the members.
    virtual void add(const CXString& name, int priority);
    /// Flattens the children into the background layer; with removeMembers the members are finished and
    /// discarded. The member list is emptied.
    virtual void capture(bool removeMembers);
    /// Stores the pointer-events and cursor flags (the registration stays).
    virtual void setAsButton(bool enable, bool cursor);

    /// Leaves the mouse listeners, deletes the canvas and the members list, then the common done ("ONDONE").
    bool done(bool flag) override;
    /// A new CANVAS over a copy of the canvas (same children, queued alike) listing the same members.
    CXObject* clone() override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONFOCUSON", "ONFOCUSOFF", "ONCLICK", "ONRELEASE".
    CXString** getBehavioursList() override;
    /// Always true; a pointer event makes the object join the mouse listeners.
    bool verifyBehaviour(const CXString& key) override;
    /// The common head and the five fields of the stored form.
    void serialize(CXArchive* archive) override;
    /// The canvas.
    CGraphicsObject* graphicsObject() override;

    bool onMouseMove(CXPoint point) override;
    bool onClick(int button, CXPoint point) override;
    bool onRelease(int button, CXPoint point) override;
    using CMouseListener::onClick;
    using CMouseListener::onRelease;

    /// The canvas, or null.
    CCanvas* getCanvas() const { return m_canvas; }
    /// The members that still exist, in order.
    std::vector<CMC_Object*> getMembers() const;
    /// Whether the object joined the window's mouse listeners.
    bool isListening() const { return m_listening; }
    /// Pointer events enabled.
    bool isButton() const { return m_asButton; }
    /// Whether the pointer is inside.
    bool isFocused() const { return m_focused; }

private:
    CRefreshScreen* screen() const;
    // Takes the canvas off the screen and deletes it.
    void dropCanvas();
    // Whether the pointer events apply: enabled, a canvas that is visible.
    bool takesPointer() const;

    CWindow* m_window = nullptr;
    CCanvas* m_canvas = nullptr;
    std::vector<CMC_ObjectHandle> m_members;
    bool m_listening = false;
    bool m_focused = false;
    bool m_asButton = true;
    bool m_activeCursor = true;
};
