#pragma once
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"

#include <memory>
#include <vector>

class CMC_ObjectsContainer;
class CMElement;
class CXVector;

// GROUP (type 3000): an ordered list of other script objects (its members,
// any type, other groups included, the same object possibly more than once)
// and an iteration marker. The group never owns its members: it holds each
// through a handle, and a member that is destroyed leaves every group that
// holds it at that moment (an object in no group pays nothing for this).
//
// The marker is a plain number that only the marker operations move; adding
// or removing members leaves it where it was. -1 means reset.
//
// A method name that the group's runner does not know is passed on to every
// member (forward). A group reached again while it forwards, or while it
// makes its text form (a group inside itself, directly or through others),
// is skipped there; nesting counts against the depth budget.
class CMC_Groupped : public CMC_Object {
public:
    /// An empty group of a definition, marker -1, the element's events bound.
    CMC_Groupped(CMC_ObjectsContainer* container, CMElement* element);
    /// An empty group of that name in the container, marker -1, no bindings.
    CMC_Groupped(const CXString& name, CMC_ObjectsContainer* container);
    /// Lets go of every member (none is destroyed).
    ~CMC_Groupped() override;

    using CMC_Object::clone;

    /// Moves the marker back by the step (wrapping) and gives the member there; null, marker kept, when empty.
    virtual CMC_Object* prev(int step);
    /// Moves the marker on by the step (wrapping) and gives the member there; null, marker kept, when empty.
    virtual CMC_Object* next(int step);
    /// Marker -1.
    virtual void resetMarker();
    /// The marker as stored.
    virtual int getMarkerPos();
    /// The marker held within -1..count-1.
    virtual void setMarkerPos(int position);

    /// Appends the object unless it is a member already (null is ignored).
    void add(CMC_Object* object);
    /// Appends the objects named base + "_" + i, i = first..last, found through the group's container
    /// (without the duplicate test); names found nowhere are skipped.
    void addClones(const CXString& base, int first, int last);
    /// Removes the first entry that is the object.
    void remove(CMC_Object* object);
    /// Whether the object (itself, not an equal one) is a member.
    bool contains(CMC_Object* object) const;
    /// Empties the list; the marker stays.
    void removeAll();
    /// The member at the index, or null outside 0..count-1.
    CMC_Object* get(int index) const;
    /// The number of members.
    int getSize() const { return static_cast<int>(m_members.size()); }
    /// The members in order (a copy: walking it is safe while members come and go).
    std::vector<CMC_Object*> getList() const;

    /// Runs the method name on every member in list order with the member's runner (the factory's for its
    /// type, else the member's own; a member with neither is skipped); each result is released. The count is
    /// read again before each step. Nothing when the group is forwarding already. No value.
    void forward(const CXString& method, CMC_ObjectsContainer* container, CXVector* parameters);

    /// A new group "cloned" in the same container holding the same members; marker -1, no bindings.
    CXObject* clone() override;
    /// The members' texts joined by ","; groups making their text already are left out.
    CXString toString() override;

private:
    // One member: a handle that takes its entry out of the group when the object is destroyed.
    class Member : public CMC_ObjectHandle {
    public:
        Member(CMC_Groupped* group, CMC_Object* object) : CMC_ObjectHandle(object), m_group(group) {}

    protected:
        void objectDestroyed() override;

    private:
        CMC_Groupped* m_group;
    };

    // Appends a member without the duplicate test.
    void append(CMC_Object* object);
    // Removes the entry at the index; walks in progress keep their place.
    void eraseAt(std::size_t index);
    // Moves the marker by delta and gives the member there.
    CMC_Object* moveMarker(int64_t delta);
    // Visits every member in list order (see the walk's rules in its definition).
    template <typename Visit>
    void walk(Visit visit);

    std::vector<std::unique_ptr<Member>> m_members;
    int m_marker = -1;
    std::vector<int64_t*> m_walks;  // the positions of forwards in progress
    bool m_forwarding = false;
    bool m_printing = false;
};
