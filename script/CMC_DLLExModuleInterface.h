#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

#include <memory>
#include <string>

class CMC_ExternObject;
class CMC_ObjectsContainer;

namespace platform {
class SharedLibrary;
}

// One extension module that a scene (or episode) names in its "DLLS"
// property: a shared library from the engine's own "modules" folder (beside
// the engine library; never a game's, CD or download folder: games name
// modules, they do not bring them). A name of 1 to 64 of A-Z, a-z, 0-9,
// "_", "." and "-", not starting with "." and without "..", names the file
// (found ignoring case); a name without "." gets ".so", and a ".dll" ending
// becomes ".so". Any other name, a missing file, a library that does not
// load or lacks one of the three entry points (`create`, `release`,
// `getModuleInterface`, each in the module's own file) leaves the module
// inert: it is never asked for objects and never called.
//
// Loading calls create with the scene, then takes the interface; the
// destructor calls release once (when the module loaded) and lets go of the
// library, whose code stays mapped for objects that may still wait in a
// trash.
class CMC_DLLExModuleInterface : public CXObject {
public:
    /// Loads the named module for the container (the scene that names it).
    CMC_DLLExModuleInterface(const CXString& name, CMC_ObjectsContainer* container);
    /// Calls the module's release (when it loaded) and lets go of the library.
    ~CMC_DLLExModuleInterface() override;
    CMC_DLLExModuleInterface(const CMC_DLLExModuleInterface&) = delete;
    CMC_DLLExModuleInterface& operator=(const CMC_DLLExModuleInterface&) = delete;

    /// The module's interface, or null when the module is inert.
    CMC_ExternObject* getModuleInterface() const { return m_interface; }
    /// The name as the scene gave it.
    CXString getName() const { return m_name; }
    /// Whether the library loaded with its three entry points.
    bool isLoaded() const { return m_loaded; }

    /// The file name a module name loads ("" for a name that is refused).
    static std::string fileNameOf(const CXString& name);
    /// The folder modules load from (platform::EngineFiles::modulesFolder): "modules" beside the engine
    /// library unless set. No script write reaches it.
    static std::string modulesFolder();
    /// Sets the folder modules load from (empty: the default again).
    static void setModulesFolder(const std::string& folder);

private:
    using CreateEntry = void (*)(CMC_ObjectsContainer*);
    using ReleaseEntry = void (*)();
    using InterfaceEntry = CMC_ExternObject* (*)();

    CXString m_name;
    CMC_ExternObject* m_interface = nullptr;
    std::unique_ptr<platform::SharedLibrary> m_library;
    ReleaseEntry m_release = nullptr;  // set only when the module loaded
    bool m_loaded = false;
};
