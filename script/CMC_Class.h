#pragma once
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectsContainer.h"

class CMElement;

// A script class (type CLASS, 3004): both the CLASS object that a
// definition element declares and the instances that NEW makes of it.
//
// The CLASS object holds nothing; it keeps the names of its files (DEF, and
// BASE: files separated by ","), which stay under "$COMMON\CLASSES\" of the
// game: a name that would leave that folder loads nothing. An instance is a
// container of its own whose parent is the object NEW was called on, so
// names found from inside it run through its members, then that object,
// then the scene and the containers above it. Its members come from the
// base files in list order, then from the definition file; a later
// definition of a name pushes the earlier one to "SUPER_" + name (and that
// one to "SUPER_SUPER_" + name, and so on).
//
// The objects of an instance's parent chain, registered in its tables for
// lookups, are never initialised, finalised or destroyed by it. When the
// object NEW was called on leaves the game before the instance (a CLASS
// object of a released file, a deleted instance), the instance stays and
// looks names up through the container that owns it (the scene) instead.
// Members finalised while a method of the instance may still run (DELETE
// of THIS) wait in the instance's trash, which goes with the instance; an
// instance destroyed without being finalised (replaced under its name, removed)
// destroys its members without running any script.
class CMC_Class : public CMC_ObjectsContainer {
public:
    /// The CLASS object of the element, owned by the container (normally the scene) and linked to it as its
    /// parent; "DEF" and "BASE" read; nothing loads.
    CMC_Class(CMC_ObjectsContainer* scene, CMElement* element);
    /// An instance of that name of the class object (a CLASS object or another instance): owned by the
    /// scene, its parent the class object, files copied from it, members loaded (bases, then DEF).
    CMC_Class(CMC_ObjectsContainer* scene, CMC_Class* cls, const CXString& name);
    /// Destroys the members still held (without finalising them), then the container.
    ~CMC_Class() override;

    /// A new, initialised instance of that name, registered nowhere yet.
    CMC_Class* newInstance(const CXString& name);
    /// init on a snapshot of the members (the parent chain left out), then the object's own "ONINIT".
    void init() override;
    /// The "DESTRUCTOR" method, the members finalised, then the object's own "ONDONE"; true.
    bool done(bool flag) override;
    /// Registration where the newest definition of a name wins and pushes the older one to "SUPER_" + name.
    void addObject(CMC_Object* object) override;
    /// Finalises the members (classes, then those that go first, then the rest) and moves them to this
    /// object's trash; the parent chain stays.
    void unload() override;

    /// DELETE's end after the "DESTRUCTOR": the members finalised, then the object's own "ONDONE".
    void finishDelete();
    /// Whether the object is an instance made by NEW (not a CLASS object).
    bool isInstance() const { return m_instance; }
    /// Whether the instance has been finalised (by DELETE or by done).
    bool isFinished() const { return m_finished; }
    /// Marks the instance as being deleted; false when it was marked already.
    bool beginDelete();
    /// The DEF file name.
    CXString getDefinitionFile() const { return m_definitionFile; }
    /// The BASE list.
    CXString getBaseList() const { return m_baseList; }

private:
    // "$COMMON\CLASSES\" + the file name resolved in the game's folder; false for a name that would leave it.
    bool getClassPath(const CXString& fileName, CXString* path);
    // Creates the members of one class file.
    void import(const CXString& fileName);
    // Imports every file of the list, in order.
    void import_base(const CXString& list);
    // Whether the object is one of the containers of the parent chain (or a scene, episode or application).
    bool isChainLink(CMC_Object* object);
    // setParent, remembering the two containers it registers here; an instance watches its parent.
    void linkParent(CMC_ObjectsContainer* parent);
    // The parent of an instance is finished or destroyed: its links go, the owner becomes the parent.
    void parentGone();

    // The handle by which an instance hears that its parent leaves the game.
    class ParentHandle : public CMC_ObjectHandle {
    public:
        explicit ParentHandle(CMC_Class* owner) : m_owner(owner) {}
    protected:
        void objectDestroyed() override { m_owner->parentGone(); }
    private:
        CMC_Class* m_owner;
    };

    CXString m_definitionFile;
    CXString m_baseList;
    bool m_instance = false;
    bool m_finished = false;
    bool m_deleting = false;
    const CXObject* m_links[2] = {nullptr, nullptr};  // the parent and its parent, registered for lookups
    ParentHandle m_parentHeld{this};                  // an instance's parent (a CLASS object or instance)
};
