#pragma once
#include "core/CXRect.h"
#include "graphics/CInvalidateObserver.h"
#include "script/CMC_Object.h"

#include <vector>

class CGraphicsObject;
class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// SCROLL (type 2022): moves a list of other objects' graphics objects
// together and clips each to a rectangle of the screen, the viewport, hiding
// those wholly outside it and showing them again when they come back. It
// draws nothing itself. The list keeps the order of adding and may hold an
// object more than once; it belongs to the SCROLL, the objects do not.
//
// The SCROLL watches every listed object (as an invalidate observer): one
// that is destroyed leaves the list at once, so no step ever reaches it. A
// finished SCROLL (done) lets go of its list and watches nothing; the
// objects keep the clipping and visibility it last gave them.
//
// Stored form: the common head and the viewport; the list is not stored.
class CMC_Scroll : public CMC_Object {
public:
    static constexpr int TYPE = 2022;

    /// From a definition element: the viewport from VIEWPORT, an empty list, the events bound.
    CMC_Scroll(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty object for the binary form to fill: name "temp", empty viewport and list.
    explicit CMC_Scroll(CMC_ObjectsContainer* container);
    /// Stops watching the listed objects (never touches them).
    ~CMC_Scroll() override;

    /// Lets go of the list (the objects are not touched), then the common done ("ONDONE").
    bool done(bool flag) override;
    /// "ONINIT", "ONDONE", "ONSIGNAL", "ONTOP", "ONBOTTOM", "ONLEFT", "ONRIGHT" (the last four never fire).
    CXString** getBehavioursList() override;
    /// The common head, then the viewport.
    void serialize(CXArchive* archive) override;

    /// Clips the object to the viewport (keeping a clipping rectangle it has) and appends it.
    void add(CGraphicsObject* object);
    /// The first entry of the graphics object of that name in the SCROLL's container leaves the list; that
    /// object's clipping rectangle is cleared whether it was listed or not.
    void remove(const CXString& name);
    /// Every listed object moves by (dx, dy) and is clipped anew; the whole screen is marked dirty (an empty
    /// list does nothing).
    void scroll(int dx, int dy);
    /// The viewport becomes the rectangle; every object is clipped anew.
    void setViewport(const CXRect& viewport);
    /// The viewport moves by (dx, dy); every object is clipped anew.
    void moveViewport(int dx, int dy);
    /// The viewport and every object move by (dx, dy) (nothing for (0, 0)).
    void move(int dx, int dy);
    /// Every object is clipped anew.
    void invalidate();
    /// Marks the window's whole screen dirty.
    void invalidateScreen();

    /// The viewport.
    CXRect getViewport() const { return m_viewport; }
    /// The listed objects in order (an object may appear more than once).
    const std::vector<CGraphicsObject*>& getObjects() const { return m_objects; }

private:
    // Hears of the listed objects' destruction; their invalidations are nothing to it.
    class Watch : public CInvalidateObserver {
    public:
        explicit Watch(CMC_Scroll* owner) : m_owner(owner) {}
        ~Watch() override { leaveAllSubjects(); }
        void onInvalidate(CGraphicsObject*, CXRect*) override {}
        void onDestroy(CGraphicsObject* source) override;
        using CInvalidateObserver::leaveAllSubjects;

    private:
        CMC_Scroll* m_owner;
    };

    // Clips one object to the viewport (steps after clearing its clipping rectangle).
    void clip(CGraphicsObject* object);
    // Stops watching the object when it is no longer listed.
    void forgetIfUnlisted(CGraphicsObject* object);

    CXRect m_viewport;
    std::vector<CGraphicsObject*> m_objects;
    Watch m_watch{this};
};
