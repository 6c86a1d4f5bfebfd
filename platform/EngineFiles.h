#pragma once
#include <string>
#include <string_view>

namespace platform {

// The engine's own files on the disk, which nothing a game names may write:
// the files in the running program's folder and in the engine library's
// folder (the program, the libraries, whatever lies beside them: the
// updater the launcher starts from there, the launcher's ini), and the
// folder extension modules load from with everything below it. The folders
// below the program's folder other than the modules folder are not the
// engine's: in the web edition's layout the games live there.
//
// Folders here are Linux paths; the names checked are Windows-style names
// as the engine keeps them, taken to the disk as PathResolver takes them.
class EngineFiles {
public:
    /// The running program's folder: the folder set for a test, else the executable's ("" when unknown).
    static std::string programFolder();
    /// The engine library's folder (the file that holds this code; the program's when the engine is linked
    /// into it): the folder set for a test, else the library's ("" when unknown).
    static std::string libraryFolder();
    /// The folder extension modules load from: as set, else "modules" in the engine library's folder ("" when
    /// that is unknown).
    static std::string modulesFolder();
    /// Sets the folder modules load from; empty: the default again.
    static void setModulesFolder(const std::string& folder);
    /// Sets one folder that stands for both the program's and the engine library's, as an installed layout
    /// would have them (for tests); empty: both found from the system again.
    static void setEngineFolderForTesting(const std::string& folder);

    /// Whether writing the Windows-style name would reach the engine's own files: the name, on the disk with
    /// every symbolic link of its existing part followed (its last part's too), is the modules folder or lies
    /// below it, or is the program's or the engine library's folder or lies directly in one of them. Names
    /// are compared ignoring case (a part that does not exist yet may be made in any case). A name that does
    /// not lead to a place on the disk (empty, an unknown drive, a loop of links) counts as protected.
    static bool isProtected(std::string_view name);

private:
    // The folders set (empty: found from the system).
    struct Settings {
        std::string engine;
        std::string modules;
    };
    static Settings s_set;
};

} // namespace platform
