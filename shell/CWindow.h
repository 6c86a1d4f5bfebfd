#pragma once
#include "core/CXObject.h"
#include "core/CXString.h"
#include "shell/CWindowFileSearch.h"

class CApplication;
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

private:
    CLanguageOSVer* m_language;
    CWindowFileSearch m_fileSearch;
    CApplication* m_application = nullptr;
    CXTimer* m_timer;
    CPublicTrash* m_trash;

    static CXString s_cdPath;
};
