#pragma once

class CMC_Object;

// The one way to hold a script object beyond the statement that found it
// (timer ends, event bindings, the targets statements keep from their parse,
// a behaviour's condition, the anonymous behaviours of an object): a weak
// reference that the object's destruction clears.
//
// Promise: get() gives the object while it exists and null from the moment
// its destruction begins (CMC_Object's destructor clears the handles; a type
// whose destructor reaches other objects, as a behaviour's does, clears them
// first thing). A handle never keeps an object alive and never deletes it:
// whoever made an object and still owns it deletes it, everyone else only
// holds it.
//
// Cost: a handle is linked into a list that the object keeps, so taking,
// copying and dropping one are a few pointer writes and get() is a plain
// load; nothing is allocated. Like every script object, handles belong to
// the main thread.
//
// A holder that must hear of the destruction (a binding that also clears its
// own record of the object) overrides objectDestroyed, which must not make
// the handle hold the object being destroyed again.
class CMC_ObjectHandle {
public:
    /// A handle to nothing.
    CMC_ObjectHandle() = default;
    /// A handle to the object (null: to nothing).
    explicit CMC_ObjectHandle(CMC_Object* object) {
        if (object != nullptr) attach(object);
    }
    /// A second handle to the object the other one holds.
    CMC_ObjectHandle(const CMC_ObjectHandle& other) {
        if (other.m_object != nullptr) attach(other.m_object);
    }
    /// Holds the object the other one holds.
    CMC_ObjectHandle& operator=(const CMC_ObjectHandle& other) {
        if (this != &other) reset(other.m_object);
        return *this;
    }
    /// Lets go of the object (it is not deleted).
    virtual ~CMC_ObjectHandle() {
        if (m_object != nullptr) detach();
    }

    /// The object while it exists; null once its destruction has begun, or when the handle holds nothing.
    CMC_Object* get() const { return m_object; }
    /// Holds that object from now on (null: nothing); the one held before is let go, not deleted.
    void reset(CMC_Object* object = nullptr) {
        if (object == m_object) return;
        if (m_object != nullptr) detach();
        if (object != nullptr) attach(object);
    }
    /// Whether the handle holds an object that exists.
    explicit operator bool() const { return m_object != nullptr; }

protected:
    /// Hears that the object held has begun its destruction (get() is already null); nothing here.
    virtual void objectDestroyed() {}

private:
    friend class CMC_Object;

    // Empties an object's list of handles: each one comes to hold nothing, then hears objectDestroyed.
    static void clearAll(CMC_ObjectHandle*& list);
    // Links the handle, holding nothing, into the list of the object (not null).
    void attach(CMC_Object* object);
    // Unlinks the handle from the list of its object (it holds one) and makes it hold nothing.
    void detach();

    CMC_Object* m_object = nullptr;
    CMC_ObjectHandle* m_prev = nullptr;
    CMC_ObjectHandle* m_next = nullptr;
};
