#pragma once
#include "platform/ImGuiLayer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_RefreshSink.h"

#include <cstddef>
#include <string>
#include <vector>

class CMC_Debugger;
class CMC_Scene;
class CWindow;

// The debugger's part of the window menu and its windows, drawn with Dear
// ImGui inside the menu bar's frame (one context): the Behaviours window
// (the current scene's behaviours, a breakpoint marked "[B]" and toggled
// from the list), the Variables window (the scene's BOOL, DOUBLE, INTEGER
// and STRING objects; the chosen one's type and value, which follows the
// script; choosing assigns nothing, "!" assigns the edited text, converted
// to the variable's type, with its change events), the Arrays window (the
// scene's arrays; the chosen one's elements, following the script), the
// Objects window (every object of the scene; the chosen one's type) and the
// Debug window (where the game stopped, its
// arguments and the execution stack, with Break and Run, Run taking effect
// between frames). Windows are movable and open in the panel the
// development edition's window keeps right of the game's picture (the
// Debug window at its top, the list windows below it), moved in where the
// window is smaller. Each list window exists at most once; closing one repaints the
// game's window and leaves the others as they are.
//
// The windows follow the game through the script layer's refresh sink,
// which the debugger registers: a scene initialised fills the open lists
// again (a list's chosen index stays, as an index; the chosen variable and
// array stay the objects they were), a change of the chosen variable or
// array is shown again at the next upkeep, and nothing else is read again
// between frames.
//
// Menu commands are taken between frames; a scene chosen from the scenes
// menu (its id is its position in the current episode's list) is entered
// at the next upkeep, never while a behaviour runs; so are "!" and the
// Run buttons, so that no behaviour runs inside the drawing. The lists
// hold their objects through handles: a destroyed object leaves them, the
// views and the choices.
// Texts are the engine's Windows-1250, shown as UTF-8. Main thread only.
class CDebugDialogs : public CMC_RefreshSink {
public:
    /// A rectangle in window pixels (right and bottom excluded).
    using Place = platform::ImGuiLayer::Place;
    /// One entry of a list: the object, the text shown for it (UTF-8) and where the last frame drew its
    /// breakpoint button.
    struct ListItem {
        CMC_ObjectHandle object;
        std::string text;
        Place button;
    };

    /// The menu's command ids the debugger takes.
    static constexpr int BEHAVIOURS_ID = 40002;
    static constexpr int VARIABLES_ID = 40003;
    static constexpr int ARRAYS_ID = 40005;
    static constexpr int ALL_ID = 40006;
    /// The columns right of the game's picture that the development edition's window keeps for these
    /// windows (the display's last PANEL_WIDTH columns): they open there, so that none covers the game.
    static constexpr int PANEL_WIDTH = 400;
    /// Where the Debug window, the list windows (all four at one place) and the behaviour views open: left
    /// from the panel's left edge, top from the display's top (below the menu bar); moved in to fit.
    static constexpr int DEBUG_LEFT = 10;
    static constexpr int DEBUG_TOP = 24;
    static constexpr int LIST_LEFT = 10;
    static constexpr int LIST_TOP = 304;
    static constexpr int VIEW_LEFT = 20;
    static constexpr int VIEW_TOP = 44;
    /// The value field's size in characters, its end included: "!" assigns at most one less.
    static constexpr int VALUE_FIELD_SIZE = 1024;
    /// The size the windows open with.
    static constexpr int LIST_WIDTH = 380;
    static constexpr int LIST_HEIGHT = 300;
    static constexpr int DEBUG_WIDTH = 380;
    static constexpr int DEBUG_HEIGHT = 276;

    /// Windows of that debugger (not owned), all closed.
    explicit CDebugDialogs(CMC_Debugger& debugger) : m_debugger(debugger) {}
    CDebugDialogs(const CDebugDialogs&) = delete;
    CDebugDialogs& operator=(const CDebugDialogs&) = delete;
    ~CDebugDialogs() override = default;

    /// A command of the window menu over the game's window; true when the debugger took it (the windows'
    /// ids, a scene position of the current episode), false for the host's own and unknown ids.
    bool onWindowCommand(CWindow* window, int id);
    /// Between frames: does a Run, "Run code" or "!" pressed, enters the scene chosen from the menu (all kept
    /// while a behaviour runs), repaints the window after a list window closed, fills the lists of windows
    /// just opened, drops entries whose objects are gone and reads the chosen variable's value and the chosen
    /// array's elements again when the sink said they changed. Whether what the windows show changed.
    bool upkeep(CWindow* window);
    /// Inside an ImGui frame of a display of that size: draws the open windows; whether any is open.
    bool draw(int displayWidth, int displayHeight);

    /// Opens the Behaviours window (filled at the next upkeep or draw).
    void openBehaviours();
    /// Closes it (the game's window is repainted at the next upkeep).
    void closeBehaviours() { closeList(m_behavioursOpen); }
    /// Whether it is open.
    bool isBehavioursOpen() const { return m_behavioursOpen; }
    /// The Behaviours list.
    const std::vector<ListItem>& behaviours() const { return m_behaviours; }
    /// Sets the breakpoint of the listed behaviour when it has none, clears it otherwise; its mark follows.
    void toggleBreakpoint(std::size_t index);
    /// Chooses a listed behaviour: a view of it opens unless that entry was the last one chosen (the index is
    /// kept over refills and while the window is closed).
    void chooseBehaviour(std::size_t index);
    /// The index last chosen in the Behaviours list, or -1.
    int chosenBehaviourIndex() const { return m_selectedBehaviour; }
    /// The behaviours of the open views, in opening order (null where one is gone since the last upkeep).
    std::vector<CMC_Object*> viewedBehaviours() const;
    /// Closes the view at that position.
    void closeView(std::size_t view);
    /// A view's "Disable"/"Enable": switches the behaviour's runs off or on.
    void toggleEnabled(std::size_t view);
    /// A view's "(Re)set BPt": sets or clears the behaviour's breakpoint; the list's mark follows.
    void toggleViewBreakpoint(std::size_t view);
    /// A view's "Run code": the behaviour runs (no object, no arguments, its condition checked) at the next
    /// upkeep.
    void pressRunCode(std::size_t view);
    /// Opens the Variables window (filled at the next upkeep).
    void openVariables();
    /// Closes it (the game's window is repainted at the next upkeep).
    void closeVariables() { closeList(m_variablesOpen); }
    /// Whether it is open.
    bool isVariablesOpen() const { return m_variablesOpen; }
    /// The Variables list.
    const std::vector<ListItem>& variables() const { return m_variables; }
    /// Chooses a listed variable: its type and value are shown in the field; nothing is assigned.
    void chooseVariable(std::size_t index);
    /// The chosen variable while it exists, or null.
    CMC_Object* chosenVariable() const { return m_chosenVariable.get(); }
    /// The chosen variable's type name ("" without one).
    const std::string& chosenType() const { return m_chosenType; }
    /// The value field (UTF-8).
    const std::string& valueField() const { return m_valueField; }
    /// Types into the value field (UTF-8).
    void setValueField(const std::string& text) { m_valueField = text; }
    /// "!": at the next upkeep the chosen variable is assigned the value field as it is now (at most 1023
    /// characters of it, converted to the variable's type, its change events fired).
    void assignValue();
    /// Whether "!" was pressed and not done yet.
    bool isAssignPending() const { return m_assignRequested; }
    /// Opens the Arrays window (filled at the next upkeep).
    void openArrays();
    /// Closes it (the game's window is repainted at the next upkeep).
    void closeArrays() { closeList(m_arraysOpen); }
    /// Whether it is open.
    bool isArraysOpen() const { return m_arraysOpen; }
    /// The Arrays list.
    const std::vector<ListItem>& arrays() const { return m_arrays; }
    /// Chooses a listed array: its elements are shown.
    void chooseArray(std::size_t index);
    /// The chosen array's element texts (UTF-8), as of the last upkeep or choice (empty when it is gone).
    const std::vector<std::string>& elements() const { return m_elements; }
    /// Opens the Objects window (filled at the next upkeep).
    void openObjects();
    /// Closes it (the game's window is repainted at the next upkeep).
    void closeObjects() { closeList(m_objectsOpen); }
    /// Whether it is open.
    bool isObjectsOpen() const { return m_objectsOpen; }
    /// The Objects list.
    const std::vector<ListItem>& objects() const { return m_objects; }
    /// Chooses a listed object: its type name is shown.
    void chooseObject(std::size_t index);
    /// The chosen object's type name ("" without one).
    std::string chosenObjectType() const;
    /// Opens the Debug window.
    void showDebug() { m_debugOpen = true; }
    /// Closes it (a stop opens it again); the game window is repainted at the next upkeep.
    void closeDebug();
    /// Whether the Debug window is open.
    bool isDebugOpen() const { return m_debugOpen; }
    /// Which of the Debug window's buttons can be pressed.
    struct DebugButtons {
        bool breakEnabled = false;
        bool runEnabled = false;
        bool stepEnabled = false;
        bool operator==(const DebugButtons&) const = default;
    };
    /// Break while the game runs and no break is asked for; Run and Step only at a stop.
    DebugButtons debugButtons() const;
    /// Presses Run in the Debug window: the stopped behaviour runs again at the next upkeep.
    void pressRun() { m_runRequested = true; }
    /// Whether Run was pressed and not done yet.
    bool isRunPending() const { return m_runRequested; }
    /// Where the last frame drew the Debug window's Run button and the two windows (empty while closed).
    Place runShown() const { return m_runShown; }
    Place behavioursShown() const { return m_behavioursShown; }
    /// Where the last frame drew the Variables window and its "!" button (empty while closed).
    Place variablesShown() const { return m_variablesShown; }
    Place bangShown() const { return m_bangShown; }
    Place debugShown() const { return m_debugShown; }
    /// The scene position chosen from the menu and not entered yet, or -1.
    int pendingScene() const { return m_pendingScene; }

    /// An entry's text: the object's name as UTF-8, "[B]" before a behaviour's that has a breakpoint.
    static std::string behaviourText(const CMC_Object& behaviour);
    /// The place a window opens at: the wanted one, moved left and up so that a window of that size fits
    /// the display where it can (never above or left of its corner).
    static void clampPlace(int& left, int& top, int width, int height, int displayWidth, int displayHeight);

    // CMC_RefreshSink
    /// Fills every open list again from the scene.
    void onSceneInitialised(CMC_Scene* scene) override;
    /// When it is the chosen variable: its value is shown again at the next upkeep.
    void onVariableChanged(CMC_Variable* variable) override;
    /// When it is the chosen array: its elements are shown again at the next upkeep.
    void onArrayChanged(CMC_Array* array) override;

private:
    // The current episode of the window's game, or null.
    static CMC_Scene* currentEpisode(CWindow* window);
    // Closes the list window of that open flag; the game's window is repainted at the next upkeep.
    void closeList(bool& open);
    // Repaints the whole game's window (nothing without one).
    static void repaintEngineWindow(CWindow* window);
    // Refills the open lists, and those marked to be filled, from the scene (emptied when null).
    void fillLists(CMC_Scene* scene);
    // Refills the Behaviours list from the scene (emptied when null).
    void fillBehaviours(CMC_Scene* scene);
    // Fills the Objects list from the scene (emptied when null).
    void fillObjects(CMC_Scene* scene);
    // Shows the chosen variable's value in the value field.
    void readValue();
    // Assigns the text (Windows-1250) to the variable through a temporary STRING.
    static void assign(CMC_Object* variable, const std::string& text);
    // Draws the Behaviours window.
    void drawBehaviours(int displayWidth, int displayHeight);
    // Refills a list from the scene with its objects of the types, in that order (emptied when null).
    static void fillList(std::vector<ListItem>& list, CMC_Scene* scene, const std::vector<int>& types);
    // Draws the Variables window.
    void drawVariables(int displayWidth, int displayHeight);
    // Refills the chosen array's element texts (emptied without one).
    void readElements();
    // Draws the Arrays and Objects windows.
    void drawArrays(int displayWidth, int displayHeight);
    void drawObjects(int displayWidth, int displayHeight);
    // Draws the open behaviour views.
    void drawViews(int displayWidth, int displayHeight);
    // Writes the Behaviours list's texts again (the marks).
    void relabelBehaviours();
    // Draws the Debug window.
    void drawDebug(int displayWidth, int displayHeight);

    CMC_Debugger& m_debugger;
    bool m_changed = false;              // what the windows show changed since the last upkeep
    bool m_repaintAsked = false;         // a list window closed: the game's window is repainted
    bool m_behavioursOpen = false;
    bool m_behavioursDirty = false;      // the Behaviours list must be filled again
    std::vector<ListItem> m_behaviours;
    int m_selectedBehaviour = -1;
    struct View {
        CMC_ObjectHandle behaviour;
        int id = 0;               // tells the views' windows apart
        bool runRequested = false;
    };
    std::vector<View> m_views;
    int m_nextViewId = 1;
    bool m_variablesOpen = false;
    bool m_variablesDirty = false;
    std::vector<ListItem> m_variables;
    CMC_ObjectHandle m_chosenVariable;
    bool m_valueStale = false;           // the chosen variable changed since its value was shown
    std::string m_chosenType;
    std::string m_valueField;            // UTF-8
    bool m_assignRequested = false;      // "!" was pressed: the assignment below is done at the next upkeep
    CMC_ObjectHandle m_assignTarget;
    std::string m_assignText;            // Windows-1250
    bool m_arraysOpen = false;
    bool m_arraysDirty = false;
    std::vector<ListItem> m_arrays;
    CMC_ObjectHandle m_chosenArray;
    bool m_elementsStale = false;        // the chosen array changed since its elements were shown
    std::vector<std::string> m_elements;
    bool m_objectsOpen = false;
    bool m_objectsDirty = false;
    std::vector<ListItem> m_objects;
    CMC_ObjectHandle m_chosenObject;
    bool m_debugOpen = false;
    int m_pendingScene = -1;
    Place m_runShown;
    Place m_behavioursShown;
    Place m_variablesShown;
    Place m_bangShown;
    Place m_debugShown;
    bool m_runRequested = false;         // Run was pressed: the stopped behaviour runs at the next upkeep
};
