#pragma once
#include "script/CMC_Object.h"

#include <cstddef>
#include <functional>
#include <unordered_set>
#include <vector>

class CHashtable;
class CMC_Groupped;
class CMElements;
class CStringHashCode;
class CWindow;

// A named scope of script objects: the application, an episode, a scene or
// a script-class instance. It registers objects under exact, case-sensitive
// names in registration order, finds them through itself, the "_0" rule and
// its parent chain, creates them from definition elements by their "TYPE"
// keyword in six fixed passes, and finalises and destroys them when it
// unloads. It owns every registered object except APPLICATION, EPISODE and
// SCENE objects.
//
// An object replaced under its name by addObject is finished as a released
// one is (CNVLOADER RELEASE, DELETE of a class instance): done, so that it
// stops answering, then discarded (CMC_Object::discard); the statement that
// replaced it may still be using it, so the frame trash destroys it at the
// next frame step, not at once. A replaced behaviour answers nobody but the
// bindings made to it, which still run it (two definitions merged into one
// MOUSE name their inline code alike): it waits in the container's own
// trash, with what has left the container otherwise (keepInTrash); unload,
// the destructor and emptyTrash empty it.
//
// Types are created by creators registered per definition keyword; a
// keyword without a creator is skipped (its element stays among the
// leftovers) until its type registers one.
class CMC_ObjectsContainer : public CMC_Object {
public:
    /// Builds the object of a definition element for its owner container; null when it makes none.
    using Creator = CMC_Object* (*)(CMC_ObjectsContainer* owner, CMElement* element);

    /// An empty container named after the element, owned by the owner container, without a parent.
    CMC_ObjectsContainer(CWindow* window, CMC_ObjectsContainer* owner, CMElement* element, int type);
    /// An empty container of that name, owned by the owner container, without a parent.
    CMC_ObjectsContainer(CWindow* window, CMC_ObjectsContainer* owner, const CXString& name, int type);
    /// Destroys the trash and the tables, never the registered objects (owners unload first).
    ~CMC_ObjectsContainer() override;

    /// Unregisters the object (by identity) without destroying it; false when it is not registered here.
    virtual bool removeObject(CMC_Object* object);
    /// Registers the object under its name; an object already registered under that name is unregistered,
    /// finished (done) and discarded to the frame trash (a behaviour goes to this container's trash unfinished;
    /// APPLICATION, EPISODE and SCENE objects are only unregistered).
    virtual void addObject(CMC_Object* object);
    /// Takes back the bindings made by that container from every object here, then asks the parent.
    virtual void onSubSceneDone(CMC_ObjectsContainer* container);
    /// Finishes every object once (finishObjects) and destroys them, empties the tables and the trash,
    /// then fires "ONDONE" when bound.
    virtual void unload();
    /// The object that an extension module makes of an element of unknown type; none here.
    virtual CMC_Object* resolveEx(CMElement* element);

    /// Replaces the parent: the old parent and grandparent are unregistered, the new ones registered.
    /// A parent that would make the chain a loop is refused (false).
    bool setParent(CMC_ObjectsContainer* parent);
    /// The next container of the lookup chain, or null.
    CMC_ObjectsContainer* getParent() const { return m_parent; }
    /// The object of that name here, else of the name without a trailing "_0", else from the parent; or null.
    CMC_Object* getObject(const CXString& name);
    /// getObject of the name when it is an INTEGER, STRING, BOOL or DOUBLE, else null.
    CMC_Variable* getVariable(const CXString& name);
    /// The object at that position of the registration order, or null outside it.
    CMC_Object* getObject(int index);
    /// The position of the first object of exactly that name here, or -1.
    int getObjectId(const CXString& name);
    /// The number of registered objects.
    int getElementsNo();
    /// The registered objects in registration order (the container's own list).
    CXVector* getObjects();
    /// A new vector of this container's objects of that type, in registration order (the caller owns it).
    CXVector* getObjectsOfType(int type);
    /// The engine window.
    CWindow* getWindow() const { return m_window; }
    /// The graphics object of the script object of that name (through the parents); "object!part" selects a
    /// part of it (an ANIMO's frame of that name), "object!" the whole; null for an empty name, a name that
    /// finds nothing or an object that shows none.
    CGraphicsObject* getGraphicsObject(const CXString& name);
    /// The name of this container's script object that shows the graphics object, a script-class instance
    /// answering for its members (then, with parents, of the containers above); "UNKNOWN" when none does.
    CXString getGraphicsObjectName(CGraphicsObject* object, bool withParents);

    /// Creates and registers the objects of a definition file in the six passes; a new list (not owning
    /// the elements) of the elements from which no object was made.
    CMElements* resolveObjects(CMElements* elements);
    /// Creates (without registering) the object of one element; a new vector holding it, or empty. With a
    /// group, the behaviours bound to the object's events whose names begin with "beh_" join it.
    CXVector* resolve(CMElement* element, CMC_Groupped* group);

    /// Destroys the objects kept in the trash since it was last emptied.
    void emptyTrash();
    /// Keeps an object that has left the container (a behaviour that received BREAK) until the trash is
    /// emptied, since statements may still hold it; an object kept already is not added twice (constant time).
    void keepInTrash(CMC_Object* object);
    /// The number of objects waiting in the trash.
    int getTrashSize() const { return static_cast<int>(m_trash.size()); }
    /// A number that changes whenever any container's name table or parent chain changes (an object
    /// added, removed, replaced, trashed, a container unloaded or re-parented): a name looked up while it
    /// stays the same resolves to the same object.
    static unsigned long long namesGeneration() { return s_namesGeneration; }

    /// Sets the creator of a definition keyword (null takes it away); false for a keyword no type has.
    static bool registerCreator(const CXString& keyword, Creator creator);
    /// The creator of a definition keyword, or null.
    static Creator getCreator(const CXString& keyword);

protected:
    /// Finishes (done with true) each registered object that leaveOut does not name, once: class instances
    /// first, then the objects that ask to go first, then the others, behaviours last (their objects'
    /// ONDONE still runs them). An object that a finishing script releases, replaces or takes out is not
    /// finished here; one it registers is finished in a further round (a bounded number of them).
    void finishObjects(const std::function<bool(CXObject*)>& leaveOut);
    /// Whether a MOUSE, KEYBOARD or CANVAS_OBSERVER element that finds no object of that name along the
    /// chain merges all the same into one outside it (the element is then left alone); false here.
    virtual bool mergesOutside(const CXString& name);
    /// Forgets the parent without reading it or its parent (either may be in its destruction): the two
    /// entries setParent registered for them (given here) leave the tables, compared by address only.
    void forgetParent(const CXObject* parent, const CXObject* grandparent);

private:
    // The lookup chain without the "_0" rule for the own table.
    CMC_Object* lookupOwn(const CXString& name);
    // One creation pass over the list; removes made elements from the working list.
    void runPass(int pass, CMElements* visit, CMElements* working);
    // Creates the object of an element for resolveObjects (merges and the scene rule included).
    CMC_Object* createInPass(int pass, CMElement* element);
    // The owner to give a type that is built with the container's scene.
    CMC_ObjectsContainer* sceneOrSelf();
    // Whether the object is the parent or the grandparent, registered here for lookups (setParent).
    bool isLink(CMC_Object* object) const;
    // Whether a member of the instance, or of an instance among its members (at any depth), shows the
    // graphics object; the parent chain's objects registered in them are no members.
    static bool membersShow(CMC_ObjectsContainer* instance, CGraphicsObject* object);
    // Whether the object is an APPLICATION, EPISODE or SCENE.
    static bool isStructural(CMC_Object* object);
    // A new, empty name table.
    static CHashtable* newNameTable();
    // Finishes an object that another took the name of, and hands it to the frame trash.
    void finishReplaced(CMC_Object* replaced);
    // Whether the object is registered here.
    bool isRegistered(CMC_Object* object);
    // The object registered here under exactly the text, or null (neither the "_0" rule nor the parent).
    CMC_Object* ownObject(const char* text);
    // getObject of a name that ends with "_0" and is not registered here under itself.
    CMC_Object* cloneZeroObject(const CXString& name);

    CStringHashCode* m_lookupKey;
    CXVector* m_objects;
    CHashtable* m_names;
    CMC_ObjectsContainer* m_parent;
    CWindow* m_window;
    std::vector<CMC_Object*> m_trash;             // in the order they came
    std::unordered_set<CMC_Object*> m_trashed;   // the same, for constant-time membership
    std::size_t m_longestName = 0;  // the longest name registered since the container was made
    static unsigned long long s_namesGeneration;
};
