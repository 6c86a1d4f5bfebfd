#pragma once
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXString.h"
#include "shell/CWindowFileSearch.h"

class CApplication;
class CCommandLine6;
class CLanguageOSVer;
class CPublicTrash;
class CXTimer;

// The engine window: one per run, handed to nearly every engine object. So
// far it holds the shared paths and the language object, and answers the
// file search's questions while it exists.
class CWindow : public CXObject {
public:
    /// The folder the program started in (the constructor's start folder).
    static CXString exePath;
    /// The folder that was current when the window was built, ending with "\".
    static CXString rootPath;

    /// Keeps the language object (not owned, may be null), sets exePath and rootPath, and installs the
    /// window's answers to the file search.
    CWindow(CLanguageOSVer* language, const CXString& startFolder);
    /// Takes the window's answers out of the file search.
    ~CWindow() override;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    /// The language object given to the constructor.
    CLanguageOSVer* getLangIfc() const { return m_language; }
    /// Sets the CD path: the folder that holds the game data, ending with "\".
    static void setCDPath(const CXString& path);
    /// A copy of the CD path.
    static CXString getCDPath();
    /// The engine application registered with the window (not owned), or null.
    CApplication* GetApplicationInterface();
    /// Registers the engine application (null takes it out).
    void SetApplicationInterface(CApplication* application);
    /// The window's software timers (owned by the window); the frame's tick runs their pass.
    CXTimer* GetTimerInterface() const { return m_timer; }
    /// The window's trash (owned): marked members are deleted by its own 10-second timer.
    CPublicTrash* getPublicTrashInterface() const { return m_trash; }

    // --- Wait cursor and music (scenes use them; the cursor and the player come with the rest of the window)
    /// Shows the wait cursor; calls nest, each ended by EndWaitCursor.
    void BeginWaitCursor() { ++m_waitCursor; }
    /// Ends one BeginWaitCursor (none open: nothing happens).
    void EndWaitCursor() { if (m_waitCursor > 0) --m_waitCursor; }
    /// How many BeginWaitCursor calls are still open.
    int getWaitCursorDepth() const { return m_waitCursor; }
    /// Sets the music switch; while it is off StartMusic plays nothing (a playing music goes on).
    void MusicOn(bool on) { m_musicOn = on; }
    /// The music switch.
    bool isMusicOn() const { return m_musicOn; }
    /// Plays the music file unless the music switch is off (so far the name is only recorded).
    void StartMusic(const CXString& fileName);
    /// Stops the music that plays.
    void StopMusic() { m_musicPlaying = false; }
    /// Whether a music plays.
    bool isMusicPlaying() const { return m_musicPlaying; }
    /// The name of the music last started.
    CXString getMusicFileName() const { return m_musicName; }
    /// How many times a music was started (a restart counts).
    int getMusicStarts() const { return m_musicStarts; }

    // --- The frame, quitting and the engine application's services
    /// One frame: the window's tick (its software timers so far), then the engine application's step;
    /// true when the quit flag is set.
    bool domodal();
    /// Sets the quit flag, which ends the launcher's loop after the current frame.
    void quit() { m_quit = true; }
    /// Whether the quit flag is set.
    bool isQuit() const { return m_quit; }
    /// The launcher's command line, reached through the registered engine application (null without one).
    CCommandLine6* getCommandLineIfc();
    /// Sets the sound-effects folder (without a trailing backslash).
    void SetSoundFXPath(const CXString& path) { m_soundFXPath = path; }
    /// The sound-effects folder.
    CXString GetSoundFXPath() const { return m_soundFXPath; }
    /// Starts moving the window with the mouse, keeping the grip point (window coordinates) under it.
    void startDraggingWindow(const CXPoint& grip) {
        m_dragging = true;
        m_dragGrip = grip;
    }
    /// Stops moving the window with the mouse.
    void stopDraggingWindow() { m_dragging = false; }
    /// Whether the window follows the mouse.
    bool isDraggingWindow() const { return m_dragging; }
    /// The grip point of the last startDraggingWindow.
    CXPoint getDragGrip() const { return m_dragGrip; }

private:
    CLanguageOSVer* m_language;
    CWindowFileSearch m_fileSearch;
    CApplication* m_application = nullptr;
    CXTimer* m_timer;
    CPublicTrash* m_trash;
    int m_waitCursor = 0;
    bool m_musicOn = true;
    bool m_musicPlaying = false;
    CXString m_musicName;
    int m_musicStarts = 0;
    bool m_quit = false;
    CXString m_soundFXPath;
    bool m_dragging = false;
    CXPoint m_dragGrip;

    static CXString s_cdPath;
};
