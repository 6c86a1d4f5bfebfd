#pragma once
#include "core/CSortedVector.h"
#include "core/CXArray.h"
#include "core/CXObject.h"
#include "core/CXPoint.h"
#include "core/CXSize.h"
#include "core/CXString.h"
#include "platform/InputSystem.h"
#include "shell/CExpansionBudget.h"
#include "shell/CTimerNotificator.h"
#include "shell/CWindowFileSearch.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CApplication;
class CColor;
class CCollisionInspectorIfc;
class CDisplayIfc;
class CCommandLine6;
class CDXMouse;
class CGraphicsObject;
class CInputPoller;
class CKeyListener;
class CKeyboard;
class CLanguageOSVer;
class CMCListener;
class CMouseClipper;
class CMouseListener;
class CMusicPlayerIfc;
class CPublicTrash;
class CScreenFactory;
class CScreenIfc;
class CSecondaryDisplayIfc;
class CUnit6;
class CXRect;
class CXTimer;

namespace platform {
class Cursor;
class Window;
}

// The engine window: one per run, handed to nearly every engine object. It
// holds the shared paths, the timers and the trash, the cursors, the input
// devices and their polling thread, and steps the frame (Tick, domodal).
//
// Threads: everything runs on the main thread except the input-polling
// thread, which every 16 ms while the window is active calls the input
// pollers' tick under the window's lock. The frame delivers what they queued
// under the same lock. The music player, like the engine application's
// animation and sound managers, comes from the registered media maker; the
// collision inspector from the screen factory registered when the window is
// built; the secondary display from the same factory when a window-mode
// display is given a second window. Whatever is missing, the calls that
// would use it do nothing.
class CWindow : public CXObject {
public:
    /// The folder the program started in (the constructor's start folder).
    static CXString exePath;
    /// The folder that was current when the window was built, ending with "\".
    static CXString rootPath;

    // --- Construction and teardown
    /// The launcher's window: keeps the system window, the command line and the language (none owned, any
    /// may be null), the screen size and the main cursor (not owned); sets exePath and rootPath; seeds the
    /// C runtime's random numbers with the tick count; makes the timers and the trash; shows the main cursor;
    /// makes the music player through the registered media maker (none without a maker); takes the sound
    /// and music switches from the command line; unless noInputThread is true, starts the input-polling
    /// thread. The window starts inactive.
    CWindow(platform::Window* hwnd, CCommandLine6* commandLine, CLanguageOSVer* language, CXSize screenSize,
            platform::Cursor* mainCursor, const CXString& startFolder, bool noInputThread);
    /// A headless window for tools and tests: no system window, no command line, an 800 x 600 screen, no
    /// cursor and no input-polling thread; it is activated at once (no focus ever arrives to do it).
    CWindow(CLanguageOSVer* language, const CXString& startFolder);
    /// Stops the input-polling thread, then release; takes its answers out of the file search; no longer the
    /// current window.
    ~CWindow() override;
    /// Deletes what the window owns (the trash, the display and refresh screen, the collision inspector, the
    /// music player, the timers, the input devices and the listener entries) and frees the hot spots; each
    /// is cleared, so a second call does nothing. The input-polling thread must be stopped first (the
    /// destructor does it).
    void release();
    /// The most recently constructed window that still exists (or the one set() recorded), or null.
    static CWindow* getCurrentWindow() { return s_current; }
    /// Makes the window (not owned; null: none) the current window (set() calls it).
    static void setCurrentWindow(CWindow* window) { s_current = window; }
    /// The host program's module recorded by set() (not owned; null before).
    static void* getHostInstance() { return s_hostInstance; }
    /// Records the host program's module (set() calls it).
    static void setHostInstance(void* instance) { s_hostInstance = instance; }
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // --- What the window holds
    /// The system window given to the constructor (null for a headless window).
    platform::Window* GetHwnd() const { return m_hwnd; }
    /// The language object given to the constructor.
    CLanguageOSVer* getLangIfc() const { return m_language; }
    /// The screen size given to the constructor (the display's own size comes with the surfaces).
    CXSize GetScreenSize() const { return m_screenSize; }
    /// The window's input: its buffered mouse and keyboard, cursor point and modifier keys (never null).
    platform::InputSystem* getDIIfc() { return &m_input; }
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
    /// Adds a software timer of this id and period: without a unit one that calls the window's OnTimer, with a
    /// unit one that calls the unit's onTimer (with onlyWhileActive only while the unit is active and
    /// initially updated).
    void SetTimer(int id, uint32_t period, CUnit6* unit, bool onlyWhileActive);
    /// Removes the first software timer of this id.
    void KillTimer(int id);
    /// Whether the command line asked for surfaces in video memory ("vmem"; false without a command line).
    bool isVMem() const { return m_videoMemory; }
    /// Whether sound is on.
    bool IsSoundOn() const { return m_soundOn; }
    /// Sets whether sound is on.
    void SoundOn(bool on) { m_soundOn = on; }

    // --- Cursors (while the cursor is locked none of these changes what is shown)
    /// Shows the given cursor (null: nothing is shown in its place; the system's default stays).
    void SetCursor(platform::Cursor* cursor);
    /// Shows the main cursor, if there is one.
    void SetMainCursor();
    /// Shows the main cursor, if there is one (the end of an active cursor).
    void EndActiveCursor() { SetMainCursor(); }
    /// Shows the active cursor, if there is one and the active cursor is not locked.
    void BeginActiveCursor();
    /// Shows the wait cursor, if there is one; calls nest, each ended by EndWaitCursor.
    void BeginWaitCursor();
    /// Ends one BeginWaitCursor (extra ends are ignored) and shows the main cursor.
    void EndWaitCursor();
    /// How many BeginWaitCursor calls are still open.
    int getWaitCursorDepth() const { return m_waitCursor; }
    /// The main cursor given to the constructor (not owned).
    platform::Cursor* GetMainCursor() const { return m_mainCursor; }
    /// Stores the active cursor (not owned).
    void SetActiveCursor(platform::Cursor* cursor) { m_activeCursor = cursor; }
    /// Stores the wait cursor (not owned).
    void SetWaitCursor(platform::Cursor* cursor) { m_waitCursorImage = cursor; }
    /// Shows the main cursor, then stores whether the active cursor is locked.
    void lockActiveCursor(bool on);
    /// No cursor change reaches the system until UnLockCursor.
    void LockCursor() { m_cursorLocked = true; }
    /// Lets cursor changes reach the system again.
    void UnLockCursor() { m_cursorLocked = false; }
    /// The cursor the window last showed (null before the first).
    platform::Cursor* getShownCursor() const { return m_shownCursor; }
    /// Makes the system cursor visible (while the mouse is disabled it stays hidden until enableMouse).
    void ShowCursor();
    /// Hides the system cursor.
    void HideCursor();
    /// Whether the cursor is to be seen: not hidden by HideCursor and the mouse enabled.
    bool isCursorVisible() const { return m_cursorShown && m_mouseEnabled; }

    // --- Reports of the development edition (CWindowLog.cpp)
    /// Hands the text to the log (the development edition's log file; nothing in the web edition); flag also
    /// sends it to the debugger output.
    static void toLog(const CXString& text, bool debugOutput);
    /// When the object's error code is CFile::OPEN_FAILED, tells the player in a box with the title that the
    /// file was not found (development edition only; the program goes on); otherwise nothing.
    void QuitOnError(CXObject* object, const CXString& fileName, const CXString& title);

    // --- The display (CWindowDisplay.cpp)
    /// Registers the maker of displays and refresh screens (not owned; null takes it out).
    static void setScreenFactory(CScreenFactory* factory);
    /// The registered maker of displays and refresh screens, or null.
    static CScreenFactory* getScreenFactory();
    /// Window mode: makes the display of the screen size in the system window; when it works, the refresh
    /// screen placed at the client area's corner on the desktop and, when a second window is given (not
    /// owned; null: none), the secondary display in it with the command line's delay. Returns the error code
    /// (-998 without a registered factory).
    int CreateSurface(platform::Window* secondWindow);
    /// Full screen: a width or height of 0 takes the screen size's; deletes an existing display and refresh
    /// screen and makes new ones (page flipping from the command line); a failed display is deleted. Returns
    /// the error code (-998 without a registered factory).
    int SetDisplayMode(int width, int height, int bpp);
    /// SetDisplayMode with the size's width and height.
    int SetDisplayMode(CXSize size, int bpp) { return SetDisplayMode(size.width, size.height, bpp); }
    /// The display (owned), or null.
    CDisplayIfc* GetSurface() const { return m_display; }
    /// The display's bits per pixel; 0 without a display.
    int GetBpp() const;
    /// The screen object (owned by the display), or null.
    CXObject* GetScreenPtr() const;
    /// The refresh screen (owned), or null.
    CScreenIfc* GetRefreshScreenInterface() const { return m_refreshScreen; }
    /// The secondary display (owned; made by CreateSurface with a second window), or null.
    CSecondaryDisplayIfc* getSecondaryDisplay() const { return m_secondary; }
    /// The collision inspector (owned; made by the screen factory registered when the window was built), or null.
    CCollisionInspectorIfc* getCollisionInspectorInterface() const { return m_collisions; }
    /// Replaces the collision inspector (the old one is deleted; the window owns the new one; null: none).
    void setCollisionInspectorInterface(CCollisionInspectorIfc* inspector);
    /// The memory that packed pictures drawn in this window may keep expanded between drawings (owned).
    CExpansionBudget* getExpansionBudget() { return &m_expansions; }
    /// Whether the display is a window (CreateSurface) rather than full screen.
    bool isWindowMode() const { return m_windowMode; }
    /// Marks the whole screen dirty through the refresh screen (nothing without one).
    void Invalidate();
    /// Marks the rectangle dirty through the refresh screen (null: the whole screen; nothing without one).
    void Invalidate(const CXRect* rect);
    /// Marks the graphics object's place dirty through the refresh screen (nothing without one).
    void Invalidate(CGraphicsObject* object);
    /// The refresh screen's background becomes the graphics object (not owned; null: none).
    void SetBackground(CGraphicsObject* object);
    /// The refresh screen's background becomes the colour (null: the refresh screen's default dark one).
    void SetBackground(CColor* colour);
    /// The refresh screen's background becomes the picture file (an empty name: none).
    void SetBackground(const CXString& fileName);
    /// Shows the whole frame of the display again, as it is in the screen object, whatever changed (after
    /// the system window lost its picture); nothing without a display.
    void presentWholeFrame();

    // --- Music (CWindowMusic.cpp). Without a music player the window only records what would play: the
    // name, whether it plays and how many times a music started, with the same rules as with a player.
    /// Sets the music switch; while it is off StartMusic plays nothing (a playing music goes on).
    void MusicOn(bool on) { m_musicOn = on; }
    /// The music switch.
    bool isMusicOn() const { return m_musicOn; }
    /// Nothing unless sound and music are on. The file is rootPath followed by the name: while the player
    /// plays that file (letter case aside) the music goes on; otherwise the player stops and plays it,
    /// looped or not. Scenes start their music looped.
    void StartMusic(const CXString& fileName, bool loop = true);
    /// Stops the music that plays.
    void StopMusic();
    /// Whether a music plays.
    bool isMusicPlaying() const;
    /// The music's volume in hundredths of a decibel; 0 without a player.
    int getMusicVolume() const;
    /// Sets the music's volume (nothing without a player).
    void setMusicVolume(int volume);
    /// Sets the music's pan (nothing without a player).
    void setMusicPan(int pan);
    /// Sets the music's frequency (nothing without a player).
    void setMusicFreq(int frequency);
    /// The music player (owned), or null.
    CMusicPlayerIfc* getMusicPlayer() const { return m_musicPlayer; }
    /// The name (without rootPath) of the music last started.
    CXString getMusicFileName() const { return m_musicName; }
    /// How many times a music was started (a restart counts).
    int getMusicStarts() const { return m_musicStarts; }

    // --- The frame, the input pollers and the polling thread
    /// One frame, while the window is inactive only the secondary display's restore and the frame its overlay
    /// asks for: the repaint (Redraw) and the frame the display's overlay asks for (presentOverlay), both
    /// unless the redraw is held, and the secondary display's redraw; without a polling thread the pollers' tick;
    /// the software timers; the engine application's animation and sound managers (through the media
    /// maker); the collision inspector's step; then under the window's lock every poller's flushSignals(true) and every script
    /// listener's per-frame hook. 0.
    int Tick();
    /// Holds the frame's repaint (true) or lets it run again (false, the default): a frame loop that runs
    /// timers and effects more often than the display refreshes composes and shows the screen only in the
    /// frames of a new refresh; what changed meanwhile stays dirty until then.
    void holdRedraw(bool held) { m_redrawHeld = held; }
    /// Whether the frame's repaint is held.
    bool isRedrawHeld() const { return m_redrawHeld; }
    /// Tick, then true when the engine application's step or the quit flag says the run is over.
    bool domodal();
    /// Milliseconds from now until a software timer, an animation frame of the engine application or a copy
    /// of the secondary display falls due (0: one is due now); NOTHING_DUE when nothing does. A frame loop
    /// that waits between frames wakes for it, so that timers, animations and delayed copies keep their times.
    uint32_t msUntilDue() const;
    /// What msUntilDue gives when nothing falls due.
    static constexpr uint32_t NOTHING_DUE = 0xFFFFFFFFu;
    /// Repaints the screen when forced or active: the refresh screen paints the dirty area into the screen
    /// object; when that changed it, the display shows the whole frame (page flipping) or copies each dirty
    /// rectangle, clipped to the screen object, and the dirty list is emptied, and in the development edition
    /// the display writes the frame rate over that frame; a repaint-all request from the refresh screen
    /// invalidates the whole screen for the next frame. Nothing without a display. 0.
    virtual int Redraw(bool force);
    /// Appends the poller (not owned) unless it is already listed; takes the window's lock.
    void addIPoller(CInputPoller* poller);
    /// Removes the poller (nothing when it is not listed); takes the window's lock.
    void removeIPoller(CInputPoller* poller);
    /// Empties the poller list; takes the window's lock.
    void removeAllIPollers();
    /// The input pollers in list order (hold the window's lock while reading it when the thread runs).
    const std::vector<CInputPoller*>& getPollers() const { return m_pollers; }
    /// The window's lock (re-entrant): the polling thread holds it for each pass, the frame while it
    /// delivers input.
    std::recursive_mutex& getCriticalSectionHandle() { return m_lock; }
    /// Whether the input-polling thread runs.
    bool hasInputThread() const { return m_pollThread.joinable(); }

    // --- Application state and the window's handlers
    /// Sets the quit flag, which ends the launcher's loop after the current frame.
    void quit() { m_quit = true; }
    /// Whether the quit flag is set.
    bool isQuit() const { return m_quit; }
    /// Sets the process-wide paused flag (the window itself does not consult it).
    static void pause() { s_paused = true; }
    /// Clears the paused flag.
    static void resume() { s_paused = false; }
    /// The paused flag.
    static bool isPaused() { return s_paused; }
    /// Whether the application is active (frames and input run only then).
    bool isActive() const { return m_active.load(); }
    /// Sets the active flag alone (OnActivateApp does the rest of an activation).
    void Activate(bool active) { m_active.store(active); }
    /// Adds the window's own 1 ms timer (id 0); 0.
    virtual int OnCreate();
    /// Nothing; 0.
    virtual int OnInitialUpdate() { return 0; }
    /// The window's own timer; nothing; 0.
    virtual int OnTimer(int id) { return 0; }
    /// Activation (once per change): on deactivation holds the polling thread, lets the mouse free and stops
    /// window dragging; on activation stops window dragging, puts back the mouse's confinement and lets
    /// the thread go on. 0.
    virtual int OnActivateApp(bool active);
    /// The system window is going: stops the polling thread and posts the quit message (only on the first call). 0.
    virtual int OnDestroy();
    /// Whether the program may end: the engine application's answer, true without one.
    virtual bool OnExit();
    /// The window moved: in window mode the refresh screen (if any) is placed at (x, y) and invalidated. 0.
    virtual int OnMove(int x, int y);
    /// When the error code is not 0, shows the error text of that code in a message box with the caption.
    void ShowError(const CXString& caption);
    /// The launcher's command line given to the constructor, else the registered engine application's.
    CCommandLine6* getCommandLineIfc();
    /// Sets the sound-effects folder (without a trailing backslash).
    void SetSoundFXPath(const CXString& path) { m_soundFXPath = path; }
    /// The sound-effects folder.
    CXString GetSoundFXPath() const { return m_soundFXPath; }
    /// The sound-effects folder, "\\" and the name; the name alone when the folder is empty.
    CXString GetSoundFXFullPath(const CXString& name) const;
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

    /// The texts ShowError shows for the error codes -998 (graphics card), -997 (sound card) and any other
    /// (Windows-1250).
    static CXString errorText(int code);

    // ===== Input dispatch and devices (CWindowInput.cpp) =====
    // Listeners are not owned; each leaves its list when it is destroyed. Every walk over a list offers the
    // event to the listeners registered when it began, skipping any that left meanwhile.

    /// Registers a mouse listener with that priority (higher first; among equals the later registered
    /// first); a listener already registered keeps its place and priority.
    void registerMouseListener(CMouseListener* listener, int priority);
    /// Takes the listener out of the mouse listeners (nothing when it is not there).
    void removeMouseListener(CMouseListener* listener);
    /// Moves the listener to the top (priority 1000000), telling the listener on top so far and the given
    /// one onLooseFocus; nothing when the list is empty or the listener already is on top.
    void setMouseCaption(CMouseListener* listener);
    /// Appends a key listener (a listener registered twice is told twice).
    void registerKeyListener(CKeyListener* listener);
    /// Takes the first place of the listener out of the key listeners.
    void removeKeyListener(CKeyListener* listener);
    /// Takes every place of the listener out of the key listeners.
    void forgetKeyListener(CKeyListener* listener);
    /// Appends a script object whose per-frame hook the frame calls.
    void registerMCListener(CMCListener* listener);
    /// Takes the first place of the object out of the script listeners.
    void removeMCListener(CMCListener* listener);
    /// Takes every place of the object out of the script listeners.
    void forgetMCListener(CMCListener* listener);
    /// The frame's last step: every registered script object's per-frame hook, in registration order.
    void flushMCListeners();

    /// A mouse move (n must be 0): window dragging, then the hot spots, then the mouse listeners; 1 when a
    /// listener took it, else the hot spots' result.
    int OnMouseMove(CXPoint point, int n);
    /// A left press (n must be 0): the hot spots; the listeners only when no hot spot took it.
    int OnLButtonDown(CXPoint point, int n);
    /// A left release (n must be 0): the hot spots, then always the listeners.
    int OnLButtonUp(CXPoint point, int n);
    /// A left double click (any n): the listeners' onDblClick.
    int OnLButtonDblClk(CXPoint point, int n);
    /// A middle press (n must be 0): the listeners' onClick with button 1.
    int OnMButtonDown(CXPoint point, int n);
    /// A middle release (n must be 0): the listeners' onRelease with button 1.
    int OnMButtonUp(CXPoint point, int n);
    /// A right press (n must be 0): the hot spots, then always the listeners' onClick with button 2.
    int OnRButtonDown(CXPoint point, int n);
    /// A right release (n must be 0): the listeners' onRelease with button 2.
    int OnRButtonUp(CXPoint point, int n);
    /// A key went down (DirectInput key code): the application, then the hot spots, then every key listener.
    int OnKeyDown(int key, int data);
    /// A key went up: every key listener, then the hot spots' answer.
    int OnKeyUp(int key, int data);
    /// A typed character: every key listener; 0.
    int OnChar(int character, int data);
    /// Lets the mouse reach hot spots and listeners or not; off hides the cursor, on shows the main cursor
    /// again (unless HideCursor hid it).
    void enableMouse(bool on);
    /// Whether the mouse reaches hot spots and listeners.
    bool isMouseEnabled() const { return m_mouseEnabled; }
    /// The engine's negative code of a Windows virtual-key code (Enter, Shift, Control, Space, the arrows and
    /// the editing keys); every other code unchanged.
    static int __get_virtualkey_code(int virtualKey, int keyData);
    /// The character of a DirectInput key code of A to Z, 0 to 9 or Space; 0 for any other.
    static unsigned char tranlateToChar(int key);

    /// The mouse (owned; null when the window runs without its input-polling thread).
    CDXMouse* getDXMouseInterface() const { return m_dxMouse; }
    /// The keyboard (owned).
    CKeyboard* getKeyboardInterface() const { return m_keyboard; }
    /// Registers the MOUSE objects' cursor clipping (not owned; null takes it out).
    static void setMouseClipper(CMouseClipper* clipper);
    /// The registered cursor clipping, or null.
    static CMouseClipper* getMouseClipper();
    /// Releases the cursor clipping through the registered clipper (forget: also its stored rectangle).
    static void resetMouseClip(bool forget);
    /// Applies the stored cursor clipping again through the registered clipper.
    static void restoreMouseClip();
    // ===== end of input dispatch and devices =====

private:
    // Starts the input-polling thread.
    void startPollThread();
    // Ends the input-polling thread between two of its passes and waits for it; nothing when none runs.
    void stopPollThread();
    // Holds (true) or lets go on (false) the polling thread between two of its passes.
    void holdPollThread(bool hold);
    // The polling thread: every 16 ms while active, one pass of the pollers' tick under the lock.
    void pollLoop();
    // Calls each poller in list order (each tick, or flushSignals with deliver); a poller that leaves the
    // list during the walk is not called again, and the walk goes on with the one after it.
    void walkPollers(bool flush);
    // The engine application's animation manager, then its sound manager, each one step (through the maker
    // that made them); nothing without an application or a maker.
    void stepMediaManagers();
    // Shows the cursor unless the cursor is locked.
    void showCursor(platform::Cursor* cursor);
    // Deletes the refresh screen, the display, then the secondary display (teardown, new display mode).
    void releaseDisplay();

    CExpansionBudget m_expansions;  // first in, last out: objects deleted by the teardown still forget their copies
    platform::Window* m_hwnd = nullptr;
    CCommandLine6* m_commandLine = nullptr;
    CLanguageOSVer* m_language;
    CXSize m_screenSize;
    CWindowFileSearch m_fileSearch;
    CApplication* m_application = nullptr;
    CXTimer* m_timer = nullptr;
    CPublicTrash* m_trash = nullptr;
    bool m_soundOn = true;
    bool m_musicOn = true;
    CMusicPlayerIfc* m_musicPlayer = nullptr;  // owned, from the media maker; null without one
    bool m_musicPlaying = false;                // what plays without a player
    CXString m_musicName;
    int m_musicStarts = 0;
    bool m_quit = false;
    bool m_redrawHeld = false;  // the frame loop holds the repaint until the display's next refresh
    bool m_destroyed = false;  // OnDestroy has run
    bool m_videoMemory = false;
    CXString m_soundFXPath;
    bool m_dragging = false;
    CXPoint m_dragGrip;

    // The display (CWindowDisplay.cpp).
    CDisplayIfc* m_display = nullptr;        // owned
    CScreenIfc* m_refreshScreen = nullptr;   // owned
    CSecondaryDisplayIfc* m_secondary = nullptr;  // owned; fed by the display, so deleted after it
    CCollisionInspectorIfc* m_collisions = nullptr;  // owned; null without a screen factory
    bool m_windowMode = false;
    static CScreenFactory* s_screenFactory;

    // Cursors (none owned).
    platform::Cursor* m_mainCursor = nullptr;
    platform::Cursor* m_activeCursor = nullptr;
    platform::Cursor* m_waitCursorImage = nullptr;
    platform::Cursor* m_shownCursor = nullptr;
    int m_waitCursor = 0;
    bool m_cursorLocked = false;
    bool m_activeCursorLocked = false;
    bool m_cursorShown = true;  // not hidden by HideCursor

    // Input: the devices' platform side, the pollers, the lock and the polling thread.
    platform::InputSystem m_input;
    std::vector<CInputPoller*> m_pollers;
    std::recursive_mutex m_lock;
    std::atomic<bool> m_active{false};
    std::thread m_pollThread;
    std::mutex m_threadMutex;                // guards the two requests below
    std::condition_variable m_threadWake;    // wakes the thread when a request changes
    bool m_threadHeld = false;
    bool m_threadStop = false;

    static CXString s_cdPath;
    static bool s_paused;
    static CWindow* s_current;
    static void* s_hostInstance;

    // Input dispatch and devices (CWindowInput.cpp).
    // Makes the keyboard and, with the input-polling thread, the mouse (construction).
    void createInputDevices(bool withMouse);
    // Deletes the keyboard, the mouse and the listener entries and frees the hot spots (teardown).
    void releaseInput();
    // Offers an event to the mouse listeners from the highest priority down until one takes it.
    template <class Offer>
    bool offerToMouseListeners(Offer offer);
    // Calls every key listener registered when the walk began and still registered when its turn comes.
    template <class Call>
    void callKeyListeners(Call call);
    // Moves the window with the mouse while it is dragged (window mode, active).
    void dragWindow(CXPoint point);
    CKeyboard* m_keyboard = nullptr;
    CDXMouse* m_dxMouse = nullptr;
    CSortedVector m_mouseListeners;  // CMouseListenerEntry (owned), ascending priority
    CXArray m_keyListeners;          // CKeyListener, registration order
    CXArray m_mcListeners;           // CMCListener, registration order
    unsigned m_listenerChanges = 0;  // counts list changes, so a walk knows when to check its entries
    unsigned m_listenerSerial = 0;   // numbers registrations: a newcomer at a gone listener's address is not it
    bool m_mouseEnabled = true;
    static CMouseClipper* s_mouseClipper;
};
