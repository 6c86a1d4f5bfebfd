#pragma once
#include "script/CMC_Object.h"
#include "script/CMC_ObjectHandle.h"

#include <vector>

class CWindow;

// CNVLOADER (type 12000): adds the objects of a definition file (".cnv") to
// a running container and takes them away again. LOAD creates the file's
// objects one by one in definition order (each initialised right after it
// is made, then registered) and collects them, with the anonymous behaviours
// bound to them, in a GROUP named after the file and registered beside
// them; RELEASE finds that group by the file name and finalises and removes
// everything it lists, the clones of its members included.
//
// The loader works in its owner container: the one it was made with, and
// after every LOAD the container that called LOAD. It holds both through
// handles; when the current one has gone it works in the one it was made
// with (the application).
//
// File names stay inside the game's folder: a name with a drive or a ":",
// an absolute name, or one whose path leaves the game's folder loads
// nothing. Otherwise the name goes to the engine's file search unchanged.
//
// RELEASE destroys nothing at once: a released behaviour may be the one
// running. Everything it removes is first unregistered and finalised (the
// behaviours first, so that the others' "ONDONE" may still run them), then
// discarded all together: no holder reaches it any more and the frame trash
// destroys it at the next frame step. A member that left the container in
// the meantime (replaced under its name) is skipped.
class CMC_CNVLoader : public CMC_Object {
public:
    /// The loader "CNVLOADER" of the window, loading into the container.
    CMC_CNVLoader(CWindow* window, CMC_ObjectsContainer* container);
    ~CMC_CNVLoader() override;

    /// The container LOAD and RELEASE work in (the one LOAD was last called from while it exists).
    CMC_ObjectsContainer* getScene() override;
    /// The container LOAD and RELEASE work in from now on.
    void setScene(CMC_ObjectsContainer* container) override;

    /// Creates, initialises and registers the objects of the file and their group (nothing when the file
    /// cannot be read, its name is refused, an object of that name is reachable already, or it is empty).
    virtual void load(const CXString& fileName);
    /// Finalises and removes the objects of the group of that name, their clones and the group (nothing
    /// when no GROUP of that name is reachable).
    virtual void release(const CXString& fileName);

private:
    // The path the engine's search is given for a script's file name; false when the name is refused.
    bool resolveName(const CXString& fileName, CXString* path) const;
    // Unregisters the object from the container, finalises it and adds it to the list to discard; nothing
    // when it is no longer registered there.
    static void retire(CMC_ObjectsContainer* container, CMC_Object* object, std::vector<CMC_Object*>* retired);

    CWindow* m_window;
    CMC_ObjectHandle m_home;     // the container the loader was made with
    CMC_ObjectHandle m_current;  // the container of the last LOAD
};
