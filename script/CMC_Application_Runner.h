#pragma once
#include "core/CXRect.h"
#include "script/CMC_Runner.h"

class CMC_Application;
class CMC_PrintIfc;
class CWindow;

// The methods a script calls on the APPLICATION object (type 1000), as in
// APPLICATION^GOTO(EPISODE2): leaving and restarting the game, switching
// episodes and games, the language, printing, the music switch, window
// dragging, calling any object's method by name, running a behaviour in
// another scope, writing the binary form and the player's name. Every other
// number goes to the common methods of CMC_Runner.
//
// GOTO, RELOAD and EXIT only leave requests that the application and the
// window carry out later; no method reports an error.
class CMC_Application_Runner : public CMC_Runner {
public:
    /// The method numbers (13 and 14 are not used).
    enum Method {
        EXIT = 1,
        RESTART = 2,
        GOTO = 3,
        SETLANGUAGE = 4,
        GETLANGUAGE = 5,
        PRINT = 6,
        ENABLEMUSIC = 7,
        DISABLEMUSIC = 8,
        RUN = 9,
        STOREBINARY = 10,
        RUNENV = 11,
        EXISTSENV = 12,
        STARTDRAGGINGWINDOW = 15,
        STOPDRAGGINGWINDOW = 16,
        RELOAD = 17,
        GETPLAYER = 18,
    };

    /// A runner without its method table (prepareMthHashSet builds it).
    CMC_Application_Runner();
    ~CMC_Application_Runner() override;

    /// The common methods, then the sixteen APPLICATION names.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the method of that number on the application; numbers it does not know go to CMC_Runner::run.
    /// A target that is not the script application is refused (null, nothing done).
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The part of the screen PRINT prints: the whole screen (the window's display, 800 × 600 without one), the
    /// bounding box of the graphics object one parameter names (through the registered printer; the whole
    /// screen when it names none or no printer is registered), or four integer parameters (left, top, right,
    /// bottom); any other count keeps the whole screen.
    CXRect printArea(CWindow* window, CMC_ObjectsContainer* container, CXVector* parameters);

    /// Gives the runner factory the maker of this runner for the slot of type 1000 (pAppRunner).
    static bool registerWithFactory();
    /// Registers the printer PRINT uses (not owned; null: none, PRINT prints nothing).
    static void setPrintIfc(CMC_PrintIfc* printer) { s_printer = printer; }
    /// The registered printer, or null.
    static CMC_PrintIfc* getPrintIfc() { return s_printer; }

private:
    // One member per method, each with the application, the statement's container and the parameters.
    CMC_Variable* exit(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* restart(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* _goto(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* setLanguage(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* getLanguage(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* print(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* enableMusic(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* disableMusic(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Result run(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* storeBinary(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* runEnv(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* existsEnv(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* startDraggingWindow(CMC_Application* application, CMC_ObjectsContainer* container,
                                      CXVector* parameters);
    CMC_Variable* stopDraggingWindow(CMC_Application* application, CMC_ObjectsContainer* container,
                                     CXVector* parameters);
    CMC_Variable* reload(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* getPlayer(CMC_Application* application, CMC_ObjectsContainer* container, CXVector* parameters);

    // The parameter's text, empty when there is none.
    CXString text(CXVector* parameters, int index);
    // The parameter's integer value, 0 when there is none.
    int integer(CXVector* parameters, int index);
    // The engine window of the application, else of the statement's container; may be null.
    static CWindow* windowOf(CMC_Application* application, CMC_ObjectsContainer* container);

    static CMC_PrintIfc* s_printer;
};
