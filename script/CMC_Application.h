#pragma once
#include "script/CDefinitionCache.h"
#include "script/CMC_Scene.h"

class CCommandLine6;
class CMC_StructureParser;
class CXVersion;

// The root of a running game's script tree (type APPLICATION, 1000): a
// scene whose sub-scenes are the game's episodes (and any scenes it lists
// itself). It enters the start episode, runs the script engine's frame step
// (pools cleared, behaviour trash emptied, recorded switches of episode and
// scene performed), ends the game (EXIT), and remembers a request to switch
// to another game, which the engine application carries out.
//
// The application owns its sub-scenes, its platform version and the
// built-in objects it registers; every lookup from an episode or a scene
// ends here. Its "ONEXIT" is not in its event list: it reaches a behaviour
// only through the fallback "__ONEXIT__" or a binding added at run time.
//
// The binary form: "application.bin" holds the tree (CMC_SceneBinary); a
// file that cannot be read whole marks the application as failed
// (BINARY_FORM_UNREADABLE) and the game then starts from its definition.
class CMC_Application : public CMC_Scene {
public:
    /// The error code of an application whose binary form could not be read.
    static constexpr int BINARY_FORM_UNREADABLE = 3001;
    /// The error code of a store of the binary form that was refused or could not be written.
    static constexpr int BINARY_FORM_NOT_STORED = 3002;

    /// The application of the APPLICATION element: its episodes (EPISODES) and own scenes (SCENES) taken
    /// from the parser, the start episode (STARTWITH, else the first), then its own objects loaded from
    /// "Dane\" + PATH + name + ".cnv" under the CD path. The command line may be null.
    CMC_Application(CWindow* window, CMC_StructureParser* parser, CMElement* element, CCommandLine6* commandLine);
    /// The application read from "application.bin" in the current folder, then its own objects from its
    /// ".bin"; an application with the error code BINARY_FORM_UNREADABLE when the file is missing or damaged.
    explicit CMC_Application(CWindow* window);
    /// Leaves the current episode ("ONDONE"), ends the own objects, deletes every sub-scene and the shared
    /// scene unit.
    ~CMC_Application() override;

    /// The scene's events and "ONUPGRADE".
    CXString** getBehavioursList() override;
    /// The stored form: the scene part, the episode count, the start index, each episode's stored form.
    void serialize(CXArchive* archive) override;

    /// Starts the game: built-in objects registered, objects initialised, "__INIT__" run, the start
    /// episode entered. False (nothing entered) without a start episode. The argument is not used.
    bool initialize(CMC_Scene* previous) override;
    /// The frame step: pools cleared, trash emptied, a postponed restart and the recorded switches
    /// performed; true when another game was asked for.
    bool domodal() override;
    /// The application itself.
    CMC_Application* getMCApplication() override;
    /// Restarts the start episode when it is current, else switches back to it (history kept): at once, but
    /// while a behaviour runs the switch back waits for the next frame step (leaving destroys behaviours).
    void restart() override;
    /// Leaves the current episode: "ONDONE" fired, the episode unloaded; no current episode afterwards.
    void unload(CMC_Scene* next) override;
    using CMC_Scene::unload;

    /// Sets the window's quit flag, then fires "ONEXIT".
    virtual void exit();
    /// Writes "application.bin" and every container's object file, all or nothing (the running game is not
    /// touched); a refused or failed store sets the error code BINARY_FORM_NOT_STORED.
    virtual void storeBinary();
    /// The folder name of the game to switch to; empty when none was asked for.
    virtual CXString getNextGame();
    /// Asks for a switch to the game in that folder (performed by the engine application).
    virtual void setNextGame(const CXString& name);

    /// The engine version the game requires (never null: a game that names none requires nothing).
    CXVersion* getPlatformVersion() const { return m_platformVersion; }
    /// Always false.
    bool check4Upgrade(bool flag);
    /// The start episode, or null.
    CMC_Scene* getStartEpisode() const { return m_startEpisode; }
    /// The definition files the game has parsed, kept by their text (scenes, loaded files, class files).
    CDefinitionCache* getDefinitionCache() { return &m_definitions; }
    /// The launcher's command line (null when there is none).
    CCommandLine6* getCommandLine() const { return m_commandLine; }
    /// Gives up every sub-scene (not entered yet): they leave the list and the lookup, and have no parent
    /// afterwards. The parser uses it when a later APPLICATION element takes the game over.
    void releaseSubScenes();

private:
    // Forgets the current default unit, so that the tree read next makes its own; the window unchanged.
    static CWindow* startsGame(CWindow* window);
    // Takes the parser's objects named in the list as sub-scenes; episodes also register their scenes here.
    void adoptSubScenes(CMC_StructureParser* parser, const CXString& list, bool withTheirScenes);
    // Records the game's version under the web edition's key of the game named on the command line.
    void updateRegistry(CMElement* element);

    CDefinitionCache m_definitions;  // made before the constructor's own loads
    CWindow* m_window;
    CMC_Scene* m_startEpisode = nullptr;
    CCommandLine6* m_commandLine = nullptr;
    CXVersion* m_platformVersion = nullptr;
    CXString m_nextGame;
    bool m_restartPending = false;  // a switch back to the start episode asked for during a behaviour run
};
