#pragma once

class CMC_Object;
class CMC_ObjectsContainer;
class CMElement;
class CXArchive;

// What an extension module offers the engine: objects of types the engine
// does not know, made from definition elements or read from binary object
// files. A module hands out one such interface from its entry point
// `getModuleInterface` and keeps it for as long as it is loaded. The first
// two operations belong to the modules (the engine never calls them); the
// order of the four is part of the interface.
class CMC_ExternObject {
public:
    /// The module's own first operation; the engine never calls it.
    virtual void moduleOperation1() = 0;
    /// The module's own second operation; the engine never calls it.
    virtual void moduleOperation2() = 0;
    /// A new object for the element of a type the engine does not know, made for the scene; null when
    /// the type is not the module's.
    virtual CMC_Object* resolveObject(CMC_ObjectsContainer* scene, CMElement* element) = 0;
    /// A new object of that type number that has read its stored form from the archive (name and
    /// bindings included); null when the number is not the module's.
    virtual CMC_Object* serializeObject(int type, CXArchive* archive) = 0;

protected:
    ~CMC_ExternObject() = default;
};

// The entry points a module exports, with C linkage:
//   void create(CMC_ObjectsContainer* scene);   set-up, once per load, with the scene that loads it
//   void release();                              clean-up, once per unload, after the scene's objects
//   CMC_ExternObject* getModuleInterface();      the module's interface (may be null)
