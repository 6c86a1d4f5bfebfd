#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "script/CMC_ObjectHandle.h"

#include <vector>

class CMC_Application;
class CMC_Object;
class CWindow;
class CXVector;

// Reads a game's application description ("application.def") into the
// skeleton of its script application: a CMC_Scene for every SCENE element,
// a CMC_Episode for every EPISODE element and the CMC_Application that ties
// them together, built in three passes (scenes, episodes, application) so
// that every name an episode or the application lists exists before it.
//
// The parser also brings the shared script machinery to life: constructing
// one registers the engine's object types and runners, builds the value
// pools and the runner singletons; destroying it releases the pools and the
// runners again (the runners stay when keepRunners asks for it). The engine
// application therefore deletes the script application before its parser.
//
// The built objects belong to the script application (and it to the engine
// application); the parser holds them through handles for name lookup. What no
// application took (a scene no episode lists, an episode the application
// does not list, an application that a later APPLICATION element replaced)
// belongs to the parser, which deletes it when it ends.
class CMC_StructureParser : public CXObject {
public:
    /// Builds the pools and runners, then loads the named description file through the engine's file search.
    CMC_StructureParser(CWindow* window, const CXString& fileName);
    /// Releases the value pools, then the runners, then the list of built objects (not the objects).
    ~CMC_StructureParser() override;
    CMC_StructureParser(const CMC_StructureParser&) = delete;
    CMC_StructureParser& operator=(const CMC_StructureParser&) = delete;

    /// The application built from the last APPLICATION element while it exists; null when the file held
    /// none or could not be read.
    CMC_Application* getMCApplication() const;
    /// The first built scene, episode or application whose name equals the name exactly, or null (asked
    /// while the tree is built; the objects end with the script application).
    CMC_Object* get(const CXString& name);
    /// The number of scenes, episodes and applications built (destroyed ones included).
    int getObjectsNo() const;

    /// Registers the object types and runners, then builds the value pools and the runner singletons not
    /// made yet and clears what a game left in kept ones: what every script application needs while it
    /// exists (the binary start-up calls it without a parser).
    static void initializeMachinery();
    /// Releases the value pools, then the runner singletons unless they are kept.
    static void doneMachinery();
    /// Whether doneMachinery keeps the runner singletons, with their method tables, for the next game
    /// (false at start): for a process that builds one game after another. initializeMachinery then
    /// clears what the last game left in them (CMC_RunnerFactory::resetGameState). Turning it off
    /// releases nothing by itself.
    static void keepRunners(bool keep);

protected:
    /// Builds the objects of the description file; the application field.
    CMC_Application* load(const CXString& fileName);

private:
    // Finds the built objects that nothing will own: not the application, not held by any scene list.
    void collectOrphans();

    CWindow* m_window;
    CMC_ObjectHandle m_application;          // a CMC_Application
    std::vector<CMC_ObjectHandle> m_objects; // every built object, in order of creation; not owned
    CXVector* m_orphans;  // the built objects no application holds; the parser deletes them

    static bool s_keepRunners;
};
