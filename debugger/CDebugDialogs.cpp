/*
 * Shows a running game's behaviours, variables, arrays and objects in ImGui windows and lets the
 * user run, stop and change them. Menu commands and buttons that would run a behaviour, assign a
 * value or change the scene set a request, which upkeep carries out between frames while no
 * behaviour is running. Upkeep also fills lists marked dirty, drops entries whose objects are gone
 * and re-reads values marked stale, so draw finds its lists prepared. Lists and choices hold
 * object handles that turn empty when the object is destroyed, so code using them must allow for
 * null.
 */
#include "debugger/CDebugDialogs.h"

#include "core/CXString.h"
#include "core/CXVector.h"
#include "debugger/CMC_Debugger.h"
#include "platform/Cp1250.h"
#include "script/CMC_Application.h"
#include "script/CMC_Array.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "shell/CApplication.h"
#include "shell/CWindow.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>

namespace {

// The engine's text as the windows show it.
std::string shown(const std::string& cp1250) { return platform::Cp1250::toUtf8(cp1250); }

// Begins a window of that title that appears at its place (left counted from the panel's left edge), moved in
// to fit the display, with its size;
// whether its contents are to be drawn (ImGui::End follows in any case).
bool beginWindow(const char* title, bool* open, int panelLeft, int top, int width, int height, int displayWidth,
                 int displayHeight) {
    // The place is measured from a panel at the display's right edge: if the display were 1000
    // wide and the panel 300, a panelLeft of -200 would give a left of 500.
    int left = displayWidth - CDebugDialogs::PANEL_WIDTH + panelLeft;
    CDebugDialogs::clampPlace(left, top, width, height, displayWidth, displayHeight);
    // Appearing applies place and size only when the window comes up, so one the user has moved or
    // resized stays as it is while open.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(left), static_cast<float>(top)), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)), ImGuiCond_Appearing);
    return ImGui::Begin(title, open, ImGuiWindowFlags_NoCollapse);
}

// Draws a list of the entries whose objects are still there, the chosen object's selected; the index of the
// entry chosen in this frame, or -1.
int drawChoices(const char* id, const std::vector<CDebugDialogs::ListItem>& items, float height,
                const CMC_Object* chosen) {
    int picked = -1;
    // EndListBox may be called only after BeginListBox returned true, unlike End and EndChild,
    // which are needed in either case.
    if (!ImGui::BeginListBox(id, ImVec2(-FLT_MIN, height))) return picked;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Skipped entries still count, so the index returned is valid in items. Skipping them also
        // means that a null chosen selects no row.
        if (!items[i].object) continue;
        // The index as ID keeps rows with the same text apart; ImGui would otherwise treat them as
        // one item.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(items[i].text.c_str(), items[i].object.get() == chosen)) picked = static_cast<int>(i);
        ImGui::PopID();
    }
    ImGui::EndListBox();
    return picked;
}

// Draws the execution stack, its selected line selected; the newest line stays in sight while the stack runs.
// Only the lines in sight are drawn (up to 100,000 are kept), each converted once; a line wider than the list
// scrolls sideways.
void drawExecStack(const char* id, const ImVec2& size, const CMC_Debugger& debugger) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
    const bool open = ImGui::BeginChild(id, size, true, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PopStyleColor();
    if (open) {
        const int count = static_cast<int>(debugger.getExecStackSize());
        const int selected = debugger.getExecStackSelection();
        ImGuiListClipper clipper;
        clipper.Begin(count);
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                ImGui::PushID(i);
                ImGui::Selectable(debugger.execStackLineShown(static_cast<std::size_t>(i)).c_str(), i == selected);
                ImGui::PopID();
            }
        }
        clipper.End();
        // After End the cursor stands below the last row, so this scrolls the newest line to the
        // bottom edge. While the stack is paused the user can scroll freely.
        if (count > 0 && !debugger.isExecStackPaused()) ImGui::SetScrollHereY(1.0f);
    }
    ImGui::EndChild();
}

} // namespace

// Opens the list that a fixed id names; any other id is tried as a scene's position. The result
// tells whether the id was taken.
bool CDebugDialogs::onWindowCommand(CWindow* window, int id) {
    switch (id) {
    case BEHAVIOURS_ID:
        openBehaviours();
        return true;
    case VARIABLES_ID:
        openVariables();
        return true;
    case ARRAYS_ID:
        openArrays();
        return true;
    case ALL_ID:
        openObjects();
        return true;
    default:
        break;
    }
    // The scenes menu: ids are positions in an episode's list, so only the current episode's count them.
    CMC_Scene* episode = currentEpisode(window);
    CXVector* scenes = episode != nullptr ? episode->getSubScenes() : nullptr;
    if (scenes == nullptr || id < 0 || id >= scenes->getSize()) return false;
    // Only noted here; upkeep enters the scene, and a later choice replaces one still waiting.
    m_pendingScene = id;
    return true;
}

// Does the waiting work in a fixed order: runs and assignments, the scene change, the repaint,
// then lists and values, so that the windows show what the scripts left behind. Returns whether
// anything shown has changed since the last call.
bool CDebugDialogs::upkeep(CWindow* window) {
    // Run re-runs a behaviour: between frames, not inside the drawing.
    if (m_runRequested && CMC_Behaviour::getRunNesting() == 0) {
        m_runRequested = false;
        m_debugger.dbg_run();
    }
    // "Run code" of the views, likewise.
    for (std::size_t i = 0; i < m_views.size() && CMC_Behaviour::getRunNesting() == 0; ++i) {
        if (!m_views[i].runRequested) continue;
        m_views[i].runRequested = false;
        // A handle of its own, so that the run doesn't depend on the view's entry staying in
        // m_views.
        CMC_ObjectHandle held(m_views[i].behaviour.get());
        if (auto* behaviour = dynamic_cast<CMC_Behaviour*>(held.get())) behaviour->run(nullptr, nullptr, true);
    }
    // "!" likewise: the assignment fires the variable's change behaviours.
    if (m_assignRequested && CMC_Behaviour::getRunNesting() == 0) {
        m_assignRequested = false;
        // The target is taken out of its member first, leaving that free for a new request. If the
        // variable is gone by now, the handle gives null and assign does nothing.
        CMC_ObjectHandle target(m_assignTarget.get());
        m_assignTarget.reset();
        assign(target.get(), m_assignText);
    }
    CMC_Scene* episode = currentEpisode(window);
    // A scene is entered only between frames: never from inside a behaviour's run (a box's loop included).
    if (m_pendingScene >= 0 && CMC_Behaviour::getRunNesting() == 0) {
        const int position = m_pendingScene;
        m_pendingScene = -1;
        CXVector* scenes = episode != nullptr ? episode->getSubScenes() : nullptr;
        // The position is looked up afresh: at gives null when the list has become shorter, and
        // the request is then dropped.
        auto* target = scenes != nullptr ? dynamic_cast<CMC_Scene*>(scenes->at(position)) : nullptr;
        if (target != nullptr) episode->_goto(target, episode->getCurrentScene());
        // _goto may have moved the game on, and the lists below are filled from the scene that is
        // current now.
        episode = currentEpisode(window);
    }
    if (m_repaintAsked) {
        m_repaintAsked = false;
        repaintEngineWindow(window);
    }
    // Windows opened since the last upkeep are filled from the current scene; the others were filled when
    // their scene was initialised.
    if (m_behavioursDirty || m_variablesDirty || m_arraysDirty || m_objectsDirty)
        fillLists(episode != nullptr ? episode->getCurrentScene() : nullptr);
    // Objects destroyed meanwhile leave the lists, the views and the choices.
    const auto gone = [](const ListItem& item) { return !item.object; };
    // A sum, not a chain of ||, which would stop at the first list that lost an entry and leave
    // the others unpruned.
    const std::size_t left = std::erase_if(m_behaviours, gone) + std::erase_if(m_variables, gone) +
                             std::erase_if(m_arrays, gone) + std::erase_if(m_objects, gone) +
                             std::erase_if(m_views, [](const View& view) { return !view.behaviour; });
    if (left > 0) m_changed = true;
    // A non-empty type with an empty handle means that the chosen variable was destroyed. Clearing
    // the type makes this happen once, not on each call.
    if (!m_chosenVariable && !m_chosenType.empty()) {
        m_chosenType.clear();
        m_valueField.clear();
        m_valueStale = false;
        m_changed = true;
    }
    if (m_valueStale) readValue();
    if (!m_chosenArray && !m_elements.empty()) {
        m_elements.clear();
        m_changed = true;
    }
    if (m_elementsStale) readElements();
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

// Fills the open lists at once from the scene given, without waiting for upkeep; fillLists leaves
// m_changed set, so the next upkeep still reports the change.
void CDebugDialogs::onSceneInitialised(CMC_Scene* scene) {
    // Only the open lists: a window that opens later is filled then.
    m_behavioursDirty = m_behavioursDirty || m_behavioursOpen;
    m_variablesDirty = m_variablesDirty || m_variablesOpen;
    m_arraysDirty = m_arraysDirty || m_arraysOpen;
    m_objectsDirty = m_objectsDirty || m_objectsOpen;
    fillLists(scene);
}

// Only marks the field stale, so many changes within a frame cost a single read in upkeep. The
// null test keeps a null argument from matching an empty choice.
void CDebugDialogs::onVariableChanged(CMC_Variable* variable) {
    if (variable != nullptr && variable == m_chosenVariable.get()) m_valueStale = true;
}

void CDebugDialogs::onArrayChanged(CMC_Array* array) {
    if (array != nullptr && array == m_chosenArray.get()) m_elementsStale = true;
}

void CDebugDialogs::fillLists(CMC_Scene* scene) {
    if (m_behavioursDirty) fillBehaviours(scene);
    if (m_variablesDirty) {
        m_variablesDirty = false;
        // The list comes out in the order of these types: the BOOL objects first, then DOUBLE,
        // INTEGER and STRING.
        fillList(m_variables, scene,
                 {CMC_ObjectTypes::BOOL, CMC_ObjectTypes::DOUBLE, CMC_ObjectTypes::INTEGER, CMC_ObjectTypes::STRING});
    }
    if (m_arraysDirty) {
        m_arraysDirty = false;
        fillList(m_arrays, scene, {CMC_ObjectTypes::ARRAY});
    }
    if (m_objectsDirty) fillObjects(scene);
    m_changed = true;
}

void CDebugDialogs::fillObjects(CMC_Scene* scene) {
    m_objectsDirty = false;
    m_objects.clear();
    // Not to be deleted, unlike the vectors that fillList gets from getObjectsOfType.
    CXVector* all = scene != nullptr ? scene->getObjects() : nullptr;  // the scene's own list
    for (int i = 0; all != nullptr && i < all->getSize(); ++i) {
        auto* object = dynamic_cast<CMC_Object*>(all->at(i));
        if (object == nullptr) continue;
        ListItem item;
        item.object.reset(object);
        item.text = shown(object->getName().str());
        m_objects.push_back(std::move(item));
    }
}

// open is the list's own flag, so closing one already closed asks for no repaint. The repaint
// waits for upkeep, which is given the window.
void CDebugDialogs::closeList(bool& open) {
    if (!open) return;
    open = false;
    m_repaintAsked = true;
}

void CDebugDialogs::repaintEngineWindow(CWindow* window) {
    if (window == nullptr) return;
    window->Invalidate();
    window->Redraw(true);
}

void CDebugDialogs::openBehaviours() {
    if (m_behavioursOpen) return;
    m_behavioursOpen = true;
    m_behavioursDirty = true;
}

void CDebugDialogs::toggleBreakpoint(std::size_t index) {
    if (index >= m_behaviours.size()) return;
    auto* behaviour = dynamic_cast<CMC_Behaviour*>(m_behaviours[index].object.get());
    if (behaviour == nullptr) return;
    // -1 means no breakpoint. Any other value counts as set, so 0 or 5 turns into -1, and -1 into
    // 0.
    behaviour->setBreakpoint(behaviour->getBreakpoint() == -1 ? 0 : -1);
    m_behaviours[index].text = behaviourText(*behaviour);
}

std::string CDebugDialogs::behaviourText(const CMC_Object& object) {
    std::string text = shown(object.getName().str());
    // fillList also passes variables and arrays through here; the cast fails for them and they
    // keep their plain name.
    const auto* behaviour = dynamic_cast<const CMC_Behaviour*>(&object);
    if (behaviour != nullptr && behaviour->getBreakpoint() != -1) text.insert(0, "[B]");
    return text;
}

void CDebugDialogs::clampPlace(int& left, int& top, int width, int height, int displayWidth, int displayHeight) {
    // With a display 800 wide and a window 300 wide, a left of 600 becomes 500. On a display only
    // 200 wide the upper limit is -100 and the outer max gives 0, so the window's left edge stays
    // in sight.
    left = std::max(0, std::min(left, displayWidth - width));
    top = std::max(0, std::min(top, displayHeight - height));
}

// The application's current scene is the episode, and the episode's own current scene is the one
// the lists show. A missing link on the way gives null.
CMC_Scene* CDebugDialogs::currentEpisode(CWindow* window) {
    CApplication* engine = window != nullptr ? window->GetApplicationInterface() : nullptr;
    CMC_Application* game = engine != nullptr ? engine->getMCApplicationIfc() : nullptr;
    return game != nullptr ? game->getCurrentScene() : nullptr;
}

void CDebugDialogs::fillBehaviours(CMC_Scene* scene) {
    m_behavioursDirty = false;
    fillList(m_behaviours, scene, {CMC_ObjectTypes::BEHAVIOUR});
}

void CDebugDialogs::fillList(std::vector<ListItem>& list, CMC_Scene* scene, const std::vector<int>& types) {
    list.clear();
    if (scene == nullptr) return;
    for (int type : types) {
        // This vector belongs to the caller and is deleted below; that frees its storage and
        // leaves the objects alone.
        CXVector* found = scene->getObjectsOfType(type);
        for (int i = 0; found != nullptr && i < found->getSize(); ++i) {
            auto* object = dynamic_cast<CMC_Object*>(found->at(i));
            if (object == nullptr) continue;
            ListItem item;
            item.object.reset(object);
            item.text = behaviourText(*object);
            list.push_back(std::move(item));
        }
        delete found;
    }
}

void CDebugDialogs::chooseBehaviour(std::size_t index) {
    // The row already selected opens no further view; choosing A, B, then A opens three.
    if (index >= m_behaviours.size() || static_cast<int>(index) == m_selectedBehaviour) return;
    m_selectedBehaviour = static_cast<int>(index);
    CMC_Object* behaviour = m_behaviours[index].object.get();
    if (dynamic_cast<CMC_Behaviour*>(behaviour) == nullptr) return;
    View view;
    view.behaviour.reset(behaviour);
    // Ids count up and aren't reused when a view closes, so each view keeps its own ImGui window.
    view.id = m_nextViewId++;
    m_views.push_back(std::move(view));
}

std::vector<CMC_Object*> CDebugDialogs::viewedBehaviours() const {
    std::vector<CMC_Object*> viewed;
    for (const View& view : m_views) viewed.push_back(view.behaviour.get());
    return viewed;
}

// The later views move down by one, which drawViews relies on when it goes on at the same index.
void CDebugDialogs::closeView(std::size_t view) {
    if (view < m_views.size()) m_views.erase(m_views.begin() + static_cast<std::ptrdiff_t>(view));
}

void CDebugDialogs::toggleEnabled(std::size_t view) {
    auto* behaviour = view < m_views.size() ? dynamic_cast<CMC_Behaviour*>(m_views[view].behaviour.get()) : nullptr;
    if (behaviour != nullptr) behaviour->enable(!behaviour->isEnabled());
}

void CDebugDialogs::toggleViewBreakpoint(std::size_t view) {
    auto* behaviour = view < m_views.size() ? dynamic_cast<CMC_Behaviour*>(m_views[view].behaviour.get()) : nullptr;
    if (behaviour == nullptr) return;
    behaviour->setBreakpoint(behaviour->getBreakpoint() == -1 ? 0 : -1);
    relabelBehaviours();
}

// Leaves a mark for upkeep; two presses before it still make one run.
void CDebugDialogs::pressRunCode(std::size_t view) {
    if (view < m_views.size()) m_views[view].runRequested = true;
}

void CDebugDialogs::relabelBehaviours() {
    for (ListItem& item : m_behaviours)
        if (CMC_Object* object = item.object.get()) item.text = behaviourText(*object);
}

void CDebugDialogs::openArrays() {
    if (m_arraysOpen) return;
    m_arraysOpen = true;
    m_arraysDirty = true;
}

void CDebugDialogs::chooseArray(std::size_t index) {
    if (index >= m_arrays.size()) return;
    m_chosenArray.reset(m_arrays[index].object.get());
    readElements();
}

void CDebugDialogs::readElements() {
    m_elementsStale = false;
    m_changed = true;
    m_elements.clear();
    auto* array = dynamic_cast<CMC_Array*>(m_chosenArray.get());
    if (array == nullptr) return;
    const int size = array->getSize();
    for (int i = 0; i < size; ++i) {
        CMC_Variable* element = array->get(i);
        // A null element gives an empty row, so row i stays element i.
        m_elements.push_back(element != nullptr ? shown(element->toString().str()) : std::string());
    }
}

void CDebugDialogs::openObjects() {
    if (m_objectsOpen) return;
    m_objectsOpen = true;
    m_objectsDirty = true;
}

void CDebugDialogs::chooseObject(std::size_t index) {
    if (index >= m_objects.size()) return;
    m_chosenObject.reset(m_objects[index].object.get());
}

std::string CDebugDialogs::chosenObjectType() const {
    const CMC_Object* object = m_chosenObject.get();
    return object != nullptr ? shown(CMC_Object::typeToString(object->getType()).str()) : std::string();
}

void CDebugDialogs::openVariables() {
    if (m_variablesOpen) return;
    m_variablesOpen = true;
    m_variablesDirty = true;
}

void CDebugDialogs::chooseVariable(std::size_t index) {
    if (index >= m_variables.size()) return;
    auto* variable = dynamic_cast<CMC_Variable*>(m_variables[index].object.get());
    if (variable == nullptr) return;
    m_chosenVariable.reset(variable);
    // This text also serves upkeep as the sign that a variable was chosen.
    m_chosenType = CMC_Object::typeToString(variable->getType()).str();
    readValue();
}

void CDebugDialogs::readValue() {
    m_valueStale = false;
    auto* variable = dynamic_cast<CMC_Variable*>(m_chosenVariable.get());
    if (variable == nullptr) return;
    // The variable's value replaces whatever stands in the field, including text typed but not yet
    // assigned.
    m_valueField = shown(variable->toString().str());
    m_changed = true;
}

void CDebugDialogs::assignValue() {
    if (!m_chosenVariable) return;
    // The field holds at most VALUE_FIELD_SIZE - 1 of the engine's characters.
    m_assignText = platform::Cp1250::fromUtf8(m_valueField).substr(0, VALUE_FIELD_SIZE - 1);
    // Target and text are both kept apart from the window's own, so choosing another variable or
    // typing on before upkeep doesn't alter this assignment.
    m_assignTarget.reset(m_chosenVariable.get());
    m_assignRequested = true;
}

void CDebugDialogs::assign(CMC_Object* object, const std::string& text) {
    auto* variable = dynamic_cast<CMC_Variable*>(object);
    if (variable == nullptr) return;
    // The value is handed over as a script string, whatever the variable's type; temp lives only
    // until assign returns.
    CMC_String temp(CXString("temp"), CXString(text.c_str(), static_cast<int>(text.size())));
    variable->set(&temp);
}

// --- Drawing ------------------------------------------------------------------------------------------

bool CDebugDialogs::draw(int displayWidth, int displayHeight) {
    // Emptied first, so that a window not drawn in this frame leaves no place from an earlier one.
    m_behavioursShown = m_variablesShown = m_bangShown = m_debugShown = m_runShown = Place();
    if (m_behavioursOpen) drawBehaviours(displayWidth, displayHeight);
    if (m_variablesOpen) drawVariables(displayWidth, displayHeight);
    if (m_arraysOpen) drawArrays(displayWidth, displayHeight);
    if (m_objectsOpen) drawObjects(displayWidth, displayHeight);
    drawViews(displayWidth, displayHeight);
    if (m_debugOpen) drawDebug(displayWidth, displayHeight);
    // Worked out after the drawing, so a window dismissed in this frame no longer counts.
    return m_behavioursOpen || m_variablesOpen || m_arraysOpen || m_objectsOpen || m_debugOpen || !m_views.empty();
}

void CDebugDialogs::drawBehaviours(int displayWidth, int displayHeight) {
    // ImGui clears this when the user clicks the title bar's cross, and Dismiss clears it too. The
    // closing itself waits until after End, so Begin and End stay paired.
    bool open = true;
    if (beginWindow("Behaviours...", &open, LIST_LEFT, LIST_TOP, LIST_WIDTH, LIST_HEIGHT, displayWidth, displayHeight)) {
        m_behavioursShown = platform::ImGuiLayer::windowPlace();
        if (ImGui::BeginListBox("##behaviours", ImVec2(-FLT_MIN, ImGui::GetContentRegionAvail().y * 0.55f))) {
            for (std::size_t i = 0; i < m_behaviours.size(); ++i) {
                if (!m_behaviours[i].object) continue;
                ImGui::PushID(static_cast<int>(i));
                const bool pressed = ImGui::SmallButton("BPt");
                // Refers to the item drawn last, so it has to come before the row's text.
                m_behaviours[i].button = platform::ImGuiLayer::lastItemPlace();
                if (pressed) toggleBreakpoint(i);
                ImGui::SameLine();
                if (ImGui::Selectable(m_behaviours[i].text.c_str(), m_selectedBehaviour == static_cast<int>(i)))
                    chooseBehaviour(i);
                ImGui::PopID();
            }
            ImGui::EndListBox();
        }
        ImGui::TextUnformatted("Execution stack:");
        ImGui::SameLine();
        if (ImGui::SmallButton(m_debugger.isExecStackPaused() ? "|>" : "| |"))
            m_debugger.setExecStackPaused(!m_debugger.isExecStackPaused());
        // The rest of the window, but for the row of its button.
        drawExecStack("##stack", ImVec2(-FLT_MIN, -ImGui::GetFrameHeightWithSpacing()), m_debugger);
        if (ImGui::Button("Dismiss")) open = false;
    }
    ImGui::End();
    if (!open) closeBehaviours();
}

void CDebugDialogs::drawVariables(int displayWidth, int displayHeight) {
    bool open = true;
    if (beginWindow("Variables...", &open, LIST_LEFT, LIST_TOP, LIST_WIDTH, LIST_HEIGHT, displayWidth, displayHeight)) {
        m_variablesShown = platform::ImGuiLayer::windowPlace();
        if (const int picked = drawChoices("##variables", m_variables, ImGui::GetContentRegionAvail().y * 0.6f, m_chosenVariable.get()); picked >= 0)
            chooseVariable(static_cast<std::size_t>(picked));
        ImGui::Text("Type: %s", m_chosenType.c_str());
        // Room for VALUE_FIELD_SIZE - 1 of the engine's characters as UTF-8 (at most three bytes each); a
        // longer text is cut at a character's start.
        char buffer[3 * VALUE_FIELD_SIZE];
        std::size_t length = std::min(m_valueField.size(), sizeof buffer - 1);
        // Bytes of the form 10xxxxxx continue a character. If the cut falls on the last byte of
        // the three-byte E2 82 AC, length goes back two bytes, to E2, and the whole character is
        // left out.
        while (length > 0 && length < m_valueField.size() && (static_cast<unsigned char>(m_valueField[length]) & 0xC0) == 0x80)
            --length;
        m_valueField.copy(buffer, length);
        buffer[length] = '\0';
        // The label before the field, and room after it for "!".
        ImGui::TextUnformatted("Value:");
        ImGui::SameLine();
        const ImGuiStyle& style = ImGui::GetStyle();
        // A negative width leaves that much free at the right: the button's text, its padding on
        // both sides and the gap before it.
        ImGui::SetNextItemWidth(-(ImGui::CalcTextSize("!").x + style.FramePadding.x * 2 + style.ItemSpacing.x));
        // The member is written only on an edit, so a value too long for the buffer stays whole
        // until the user changes it.
        if (ImGui::InputText("##value", buffer, sizeof buffer)) m_valueField = buffer;
        ImGui::SameLine();
        const bool bang = ImGui::Button("!");
        m_bangShown = platform::ImGuiLayer::lastItemPlace();
        // The field comes before the button, so the text assigned includes what was typed in this
        // same frame.
        if (bang) assignValue();
        if (ImGui::Button("Dismiss")) open = false;
    }
    ImGui::End();
    if (!open) closeVariables();
}

void CDebugDialogs::drawArrays(int displayWidth, int displayHeight) {
    bool open = true;
    if (beginWindow("Arrays...", &open, LIST_LEFT, LIST_TOP, LIST_WIDTH, LIST_HEIGHT, displayWidth, displayHeight)) {
        if (const int picked = drawChoices("##arrays", m_arrays, ImGui::GetContentRegionAvail().y * 0.4f, m_chosenArray.get()); picked >= 0)
            chooseArray(static_cast<std::size_t>(picked));
        if (ImGui::BeginListBox("##elements", ImVec2(-FLT_MIN, ImGui::GetContentRegionAvail().y - 30))) {
            for (std::size_t i = 0; i < m_elements.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                ImGui::Selectable(m_elements[i].c_str(), false);
                ImGui::PopID();
            }
            ImGui::EndListBox();
        }
        if (ImGui::Button("OK")) open = false;
    }
    ImGui::End();
    if (!open) closeArrays();
}

void CDebugDialogs::drawObjects(int displayWidth, int displayHeight) {
    bool open = true;
    if (beginWindow("Objects", &open, LIST_LEFT, LIST_TOP, LIST_WIDTH, LIST_HEIGHT, displayWidth, displayHeight)) {
        if (const int picked = drawChoices("##objects", m_objects, ImGui::GetContentRegionAvail().y - 60, m_chosenObject.get()); picked >= 0)
            chooseObject(static_cast<std::size_t>(picked));
        ImGui::Text("Type: %s", chosenObjectType().c_str());
        if (ImGui::Button("Dismiss")) open = false;
    }
    ImGui::End();
    if (!open) closeObjects();
}

void CDebugDialogs::drawViews(int displayWidth, int displayHeight) {
    // No step in the loop's head: after a view closes, the next one stands at the same index.
    for (std::size_t v = 0; v < m_views.size();) {
        auto* behaviour = dynamic_cast<CMC_Behaviour*>(m_views[v].behaviour.get());
        if (behaviour == nullptr) {
            ++v;
            continue;
        }
        // ImGui shows only the part before ## but takes the whole text as the window's identity,
        // so several views titled Behaviour stay apart. The id is used, not the index, which
        // shifts when an earlier view closes.
        const std::string title = "Behaviour##view" + std::to_string(m_views[v].id);
        bool open = true;
        if (beginWindow(title.c_str(), &open, VIEW_LEFT, VIEW_TOP, LIST_WIDTH, LIST_HEIGHT, displayWidth, displayHeight)) {
            ImGui::Text("Name: %s", shown(behaviour->getName().str()).c_str());
            ImGui::Text("Condition: %s", shown(behaviour->getCodition().str()).c_str());
            if (ImGui::BeginListBox("##lines", ImVec2(-FLT_MIN, ImGui::GetContentRegionAvail().y - 60))) {
                CMC_Behaviour_Entry** lines = behaviour->getLines();
                // The array of lines ends with a null pointer and may itself be null.
                for (int i = 0; lines != nullptr && lines[i] != nullptr; ++i) {
                    ImGui::PushID(i);
                    ImGui::Selectable(shown(lines[i]->getLine().str()).c_str(), false);
                    ImGui::PopID();
                }
                ImGui::EndListBox();
            }
            if (ImGui::Button("Run code")) pressRunCode(v);
            ImGui::SameLine();
            if (ImGui::Button(behaviour->isEnabled() ? "Disable" : "Enable")) toggleEnabled(v);
            ImGui::SameLine();
            if (ImGui::Button("(Re)set BPt")) toggleViewBreakpoint(v);
            ImGui::SameLine();
            if (ImGui::Button("Dismiss")) open = false;
        }
        ImGui::End();
        if (!open) closeView(v);
        else ++v;
    }
}

// Break is offered while the game runs and no break is waiting, Run and Step only while it is
// stopped.
CDebugDialogs::DebugButtons CDebugDialogs::debugButtons() const {
    DebugButtons buttons;
    const bool stopped = m_debugger.isStopped();
    buttons.breakEnabled = !stopped && !m_debugger.isBreakRequested();
    buttons.runEnabled = stopped;
    buttons.stepEnabled = stopped;
    return buttons;
}

void CDebugDialogs::closeDebug() {
    m_debugOpen = false;
    m_repaintAsked = true;
}

void CDebugDialogs::drawDebug(int displayWidth, int displayHeight) {
    bool open = true;
    if (beginWindow("Debug", &open, DEBUG_LEFT, DEBUG_TOP, DEBUG_WIDTH, DEBUG_HEIGHT, displayWidth, displayHeight)) {
        m_debugShown = platform::ImGuiLayer::windowPlace();
        // The text goes in as an argument, since a percent sign in it would otherwise be read as a
        // format.
        ImGui::TextWrapped("%s", shown(m_debugger.getStopText()).c_str());
        const bool stopped = m_debugger.isStopped();
        const DebugButtons buttons = debugButtons();
        ImGui::BeginDisabled(!buttons.breakEnabled);
        if (ImGui::Button("Break")) m_debugger.dbg_break();
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(!buttons.runEnabled);
        if (ImGui::Button("Run")) m_runRequested = true;
        m_runShown = platform::ImGuiLayer::lastItemPlace();
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(!buttons.stepEnabled);
        if (ImGui::Button("Step")) m_debugger.dbg_step();
        ImGui::EndDisabled();
        ImGui::Text("Called: %s", m_debugger.getCallsText().c_str());
        ImGui::Text("Average execution time: %s", m_debugger.getAverageText().c_str());
        ImGui::Text("Total execution time: %s", m_debugger.getTotalText().c_str());
        if (stopped) {
            const CMC_Object* object = m_debugger.getSuspendedObject();
            ImGui::Text("Object: %s", object != nullptr ? shown(object->getName().str()).c_str() : "-");
            const std::vector<std::string>& arguments = m_debugger.getSuspendedArguments();
            // Shown counted from 1: the element at index 0 appears as $1.
            for (std::size_t i = 0; i < arguments.size(); ++i)
                ImGui::Text("$%zu = %s", i + 1, shown(arguments[i]).c_str());
        }
        ImGui::TextUnformatted("Execution stack:");
        // Both sizes as -FLT_MIN fill the rest of the window, as no button row follows here.
        drawExecStack("##debugstack", ImVec2(-FLT_MIN, -FLT_MIN), m_debugger);
    }
    ImGui::End();
    if (!open) {
        // The keys go back to the game.
        ImGui::SetWindowFocus(nullptr);
        closeDebug();
    }
}
