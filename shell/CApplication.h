#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"

class CAnimationManager;
class CCommandLine6;
class CConfig;
class CFont5;
class CMC_Application;
class CMC_StructureParser;
class CEditBoxMaker;
class CMediaManagersMaker;
class CResourcesManager;
class CScriptSession;
class CScriptSessionMaker;
class CSoundManager;
class CWindow;

namespace platform {
class Drives;
}

// The engine application, which stands between the window and the script
// application. It opens the big-file archive and the game's ini file, finds
// the game's data, builds the script application (from "application.def"
// through the structure parser), steps it once per frame after the window's
// tick, and replaces it with another game's when a script asks for one.
//
// It owns the game's ini file, the general resources manager (under which
// the scene unit hangs its own), the script session (the script
// application with the parser that built it) and the animation and sound
// managers. The script layer lives above the shell and hands over its
// session maker at start-up; without one no game builds. The media layer
// hands over its managers' maker the same way; without one there are no
// managers and no sound codecs.
class CApplication : public CXObject {
public:
    /// The error code when no script application could be built.
    static constexpr int NO_SCRIPT_APPLICATION = 3000;

    /// Keeps the window and the command line (neither is owned), makes the animation manager, then the sound
    /// manager, and sets up the sound codecs (through the media maker, when there is one), and registers
    /// itself with the window.
    CApplication(CWindow* window, CCommandLine6* commandLine);
    /// As above; also opens the big-file archive when its name is not empty and the game's ini file
    /// (the window's root path followed by the ini name) when that name is not empty.
    CApplication(CWindow* window, const CXString& iniFileName, const CXString& bigFileName, CCommandLine6* commandLine);
    /// Deletes the script application, then its parser, the ini file, the general resources manager and the
    /// animation manager; frees the sound codecs; deletes the sound manager; closes the big file; frees the
    /// hot spots; takes itself out of the window when it is still the window's application.
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    /// Finds the game (the disc unless skipped), creates the general resources manager, enters the command
    /// line's path, sets the CD and sound-effects
    /// paths, enters "Dane" and builds the script application; then initialises it, or with "2bin" stores
    /// its binary form instead. False, with the error code NO_SCRIPT_APPLICATION, when none was built.
    /// A second call first deletes the script application of the first.
    virtual bool preinitializeApplication(bool skipDriveSearch);
    /// The frame step after the window's tick: steps the script application and performs a requested
    /// switch to another game. Always false.
    virtual bool domodal();
    /// Whether the program may end: true.
    virtual bool OnExit() { return true; }
    /// A window command: nothing.
    virtual void OnWindowCommand(int id) {}
    /// Asked first for every key-down the window delivers: 0, the key is not taken here.
    virtual int OnKeyDown(int key, int data) { return 0; }
    /// The sound file's full name: the window's sound-effects folder, "\" and the name (the name alone
    /// without a window or a folder).
    virtual CXString getWAVPath(const CXString& name);

    /// The animation manager (owned; null without a media maker).
    CAnimationManager* getAnimoManagerIfc() const { return m_animationManager; }
    /// The sound manager (owned; null without a media maker).
    CSoundManager* getSoundManagerIfc() const { return m_soundManager; }
    /// The maker that made the two managers (null: none were made).
    CMediaManagersMaker* getMediaMaker() const { return m_mediaMaker; }
    /// The default font (not owned; null until set).
    CFont5* getDefaultFont() const { return m_defaultFont; }
    /// Sets the default font (not owned).
    void setDefaultFont(CFont5* font) { m_defaultFont = font; }

    /// The launcher's command line (may be null).
    CCommandLine6* getCommandLine() const { return m_commandLine; }
    /// The game's ini file (null when no name was given).
    CConfig* GetConfigInterface() const { return m_config; }
    /// The general resources manager (null before preinitializeApplication).
    CResourcesManager* getGeneralResourcesManager() const { return m_resources; }
    /// The script application (null before preinitializeApplication or when none could be built).
    CMC_Application* getMCApplicationIfc() const;
    /// The parser that built the script application (null on the binary path).
    CMC_StructureParser* getStructureParser() const;

    /// Takes the script layer's session maker (not owned; null: no game can be built).
    static void setScriptSessionMaker(CScriptSessionMaker* maker);
    /// The script layer's session maker (null until the script layer registered it).
    static CScriptSessionMaker* getScriptSessionMaker();
    /// Takes the media layer's maker of the animation and sound managers (not owned; null: no managers).
    /// An application keeps the maker it was built with.
    static void setMediaManagersMaker(CMediaManagersMaker* maker);
    /// The media layer's maker (null until registered).
    static CMediaManagersMaker* getMediaManagersMaker();
    /// Takes the controls' maker of edit boxes (not owned; null: scene units make no edit boxes).
    static void setEditBoxMaker(CEditBoxMaker* maker);
    /// The controls' edit-box maker (null until registered).
    static CEditBoxMaker* getEditBoxMaker();

    /// Whether the name can name a game: one folder name, no "\" or "/", no drive, not "." or "..".
    static bool isGameName(const CXString& name);
    /// Looks for the file on the CD-ROM drives from A to Z; the first drive that holds it becomes the
    /// current folder unless noChangeDir. False when no drive holds it.
    static bool findCD(const CXString& fileName, bool noChangeDir);
    /// As above, on the given drives instead of the system's.
    static bool findCD(const CXString& fileName, bool noChangeDir, const platform::Drives& drives);

private:
    // Takes the current folder as the CD path (with a trailing "\") and its "Wavs" as the sound-effects path.
    void setGamePaths();
    // Builds the script application in the current folder ("Dane"): binary form when allowed, else the
    // definition through a new parser.
    void buildScriptApplication(bool allowBinary);
    // Deletes the script session: the application, then the parser (or the binary path's pools and runners).
    void deleteScriptApplication();
    // Performs a requested switch to the game in that folder of the launcher's start folder (CWindow::exePath;
    // rootPath when none is known); false when refused.
    bool switchGame(const CXString& name);

    CWindow* m_window;
    CCommandLine6* m_commandLine;
    CConfig* m_config = nullptr;
    CResourcesManager* m_resources = nullptr;
    CXString m_iniFileName;
    CXString m_bigFileName;
    CScriptSession* m_session = nullptr;
    bool m_bigFileOpened = false;
    CMediaManagersMaker* m_mediaMaker;                // the maker of the two managers below, or null
    CAnimationManager* m_animationManager = nullptr;  // owned, freed through m_mediaMaker
    CSoundManager* m_soundManager = nullptr;          // owned, freed through m_mediaMaker
    CFont5* m_defaultFont = nullptr;

    static CScriptSessionMaker* s_sessionMaker;
    static CMediaManagersMaker* s_mediaMaker;
    static CEditBoxMaker* s_editBoxMaker;
};
