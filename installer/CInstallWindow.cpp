/*
 * Shows the installer's pages and questions with Dear ImGui in a single window, on the calling
 * thread. Each page or box puts a drawing function in m_draw and calls frame() until that function
 * has stored an answer; the callback given to the layer in open() runs whatever m_draw holds.
 * Pages and boxes put back the earlier m_draw when they end, so a box can lie over a page. Once
 * m_closing is set it stays set and ends these loops, and an unanswered question then counts as
 * not agreed to. open() must succeed before runMain() is called.
 */
#include "installer/CInstallWindow.h"

#include "installer/CCopyDlg.h"
#include "installer/CDirectoryDlg.h"
#include "installer/CInstallDlg.h"
#include "installer/CInstallTypeDlg.h"
#include "installer/CLanguageDlg.h"
#include "installer/CLicenceDlg.h"
#include "platform/BitmapFile.h"
#include "platform/Cp1250.h"
#include "platform/EventPump.h"

#include <chrono>
#include <cstring>
#include <imgui.h>
#include <optional>
#include <thread>

namespace {

std::string utf8(const std::string& cp1250) { return platform::Cp1250::toUtf8(cp1250); }

// The false turns key repeat off, so a key held down counts once.
bool keyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// The folder page's key pressed in this frame, if any.
std::optional<CDirectoryDlg::Key> pageKey() {
    using Key = CDirectoryDlg::Key;
    // One key at most is reported for a frame, the first that matches in this order.
    if (keyPressed(ImGuiKey_Tab)) return ImGui::GetIO().KeyShift ? Key::ShiftTab : Key::Tab;
    if (keyPressed(ImGuiKey_Enter) || keyPressed(ImGuiKey_KeyPadEnter)) return Key::Enter;
    if (keyPressed(ImGuiKey_Escape)) return Key::Escape;
    if (keyPressed(ImGuiKey_Space)) return Key::Space;
    // The arrows leave repeat at its default, on, so holding one keeps moving.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) return Key::Up;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) return Key::Down;
    return std::nullopt;
}

// A frame round the last item: it has the keyboard focus.
void frameLastItem() {
    // Must follow the item directly, since ImGui remembers only the latest one. The frame lies two
    // pixels outside it.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 2, min.y - 2), ImVec2(max.x + 2, max.y + 2), IM_COL32(0, 0, 0, 255));
}

} // namespace

CInstallWindow::CInstallWindow() = default;

// Undoes open() in reverse: the layer uses the window and display, the pump refers to the window
// and m_input, and the display was opened on the window, so the window goes last.
CInstallWindow::~CInstallWindow() {
    m_layer.detach();
    m_pump.reset();
    m_display.close();
    m_window.destroy();
}

// Each step needs the ones before it. A failure returns at once and leaves what was already opened
// to the destructor; error may be null.
bool CInstallWindow::open(std::string* error) {
    if (!m_window.create("", WIDTH, HEIGHT, false)) {
        if (error != nullptr) *error = m_window.error();
        return false;
    }
    if (!m_display.open(&m_window, WIDTH, HEIGHT)) {
        if (error != nullptr) *error = m_display.error();
        return false;
    }
    m_pump = std::make_unique<platform::EventPump>(m_window, m_input, *this);
    if (!m_layer.attach(m_window, m_display, [this] { build(); })) {
        if (error != nullptr) *error = "no renderer for the dialogs";
        return false;
    }
    // A light grey background, as dialogs have.
    uint16_t* pixels = m_display.pixels();
    // In RGB565 this value is red 28, green 56 and blue 28; green has twice the steps, so the
    // three are about equally bright.
    for (int i = 0; i < WIDTH * HEIGHT; ++i) pixels[i] = 0xE71C;
    m_display.flipFrame();
    // Comes after the flip, so that the background is already there when the window is shown.
    m_window.show();
    return true;
}

void CInstallWindow::setPicture(const std::string& path) {
    std::vector<uint16_t> picture;
    // A picture that cannot be loaded leaves the grey background as it is.
    if (!platform::BitmapFile::loadRgb565(path, PICTURE_WIDTH, PICTURE_HEIGHT, picture)) return;
    uint16_t* pixels = m_display.pixels();
    // Copied row by row because the display's rows may be longer than the picture's, which are
    // packed without gaps. Each pixel takes two bytes.
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        std::memcpy(pixels + y * m_display.pitch(), picture.data() + y * PICTURE_WIDTH, PICTURE_WIDTH * 2);
    m_display.flipFrame();
}

// The pointer leads into m_places, which frame() clears, so it must not be kept beyond the current
// frame. Null means that no such control was drawn.
const CInstallWindow::Place* CInstallWindow::placeOf(const std::string& id) const {
    const auto it = m_places.find(id);
    return it == m_places.end() ? nullptr : &it->second;
}

bool CInstallWindow::readWindow(std::vector<uint32_t>& pixels, int& width, int& height) {
    return m_display.readWindow(pixels, width, height);
}

// The order matters: input is taken in before drawing, and the places are emptied before present()
// so that they describe this frame alone. The hook runs last, when it can look up the controls
// just drawn. The sleep keeps a waiting page from using a whole processor. Returns false once the
// window is closing.
bool CInstallWindow::frame() {
    if (m_pump != nullptr && !m_pump->pump()) m_closing = true;
    m_places.clear();
    m_display.present();
    ++m_frames;
    if (m_frameHook) m_frameHook(*this);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !m_closing;
}

void CInstallWindow::build() {
    if (m_draw) m_draw();
}

// Draws a button and notes its rectangle under id for placeOf(), pressed or not. ImGui hides what
// follows "##" but counts it in the control's identity, so buttons with equal or empty texts stay
// distinct.
bool CInstallWindow::button(const std::string& id, const std::string& textCp1250, float width) {
    ImGui::PushID(id.c_str());
    const std::string label = utf8(textCp1250) + "##" + id;
    const bool pressed = ImGui::Button(label.c_str(), ImVec2(width, 0));
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    m_places[id] = {static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(max.x), static_cast<int>(max.y)};
    ImGui::PopID();
    return pressed;
}

void CInstallWindow::beginPage(const std::string& captionCp1250) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(WIDTH), static_cast<float>(HEIGHT)));
    // With "###" only that part identifies the window, so pages with different captions share one
    // ImGui window. The caller must close it with ImGui::End().
    const std::string title = utf8(captionCp1250) + "###page";
    ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
}

// Runs one page to its end. draw leaves result at -1 to go on, or sets 1 for OK or 0 for Cancel; a
// window closed while it is still -1 gives false.
bool CInstallWindow::runPage(const std::string& name, const std::function<void(int& result)>& draw) {
    int result = -1;
    const std::string before = m_showing;
    auto previous = m_draw;
    m_showing = name;
    m_draw = [&] { draw(result); };
    while (result < 0 && frame()) {
    }
    // The function held in m_draw refers to result and draw, which are gone after the return, so
    // it must be replaced here.
    m_draw = previous;
    m_showing = before;
    return result == 1;
}

// Asks a question over whatever is showing and returns the index of the button chosen, or -1 when
// the window closes first. Both the caption and the text are Windows-1250 and are converted here.
int CInstallWindow::box(const std::string& caption, const std::string& text,
                        const std::vector<std::pair<std::string, std::string>>& buttons, int defaultButton) {
    int chosen = -1;
    const std::string before = m_showing;
    auto previous = m_draw;
    m_showing = "box";
    m_draw = [&] {
        // The page underneath is drawn first, so it stays visible behind the box.
        if (previous) previous();
        const std::string title = utf8(caption) + "###box";
        // Opened from inside the drawing function, because a popup must be opened within an ImGui
        // frame; the test keeps it from being opened again each time.
        if (!ImGui::IsPopupOpen("###box")) ImGui::OpenPopup("###box");
        ImGui::SetNextWindowPos(ImVec2(WIDTH / 2.0f, HEIGHT / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSizeConstraints(ImVec2(200, 0), ImVec2(WIDTH - 20.0f, HEIGHT - 20.0f));
        if (ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            // Wraps the text 20 pixels short of the greatest box width set above, so long messages
            // grow downwards.
            ImGui::PushTextWrapPos(WIDTH - 40.0f);
            ImGui::TextUnformatted(utf8(text).c_str());
            ImGui::PopTextWrapPos();
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                if (i > 0) ImGui::SameLine();
                if (button(buttons[i].first, buttons[i].second, 80)) chosen = static_cast<int>(i);
            }
            // Looked at after the buttons, so Enter wins over a click in the same frame.
            if (keyPressed(ImGuiKey_Enter) || keyPressed(ImGuiKey_KeyPadEnter)) chosen = defaultButton;
            if (chosen >= 0) ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
    };
    while (chosen < 0 && frame()) {
    }
    m_draw = previous;
    m_showing = before;
    // A box closed with the window answers nothing: no question takes its default (Yes included) that way.
    return chosen;
}

// Returns the exit status: 0 installed, 1 failed, 2 not started, cancelled or left. After a failed
// or cancelled attempt the main page returns and the status of the latest attempt is kept, so a
// failure followed by Exit gives 1, but a failure followed by a cancelled attempt gives 2.
int CInstallWindow::runMain(CInstallDlg& dialog, const std::string& languageOverride, const std::string& languageId) {
    m_showing = "main";
    if (!dialog.OnInitDialog(languageOverride, languageId)) return 2;
    m_window.setTitle(dialog.caption());
    setPicture(dialog.picturePath());
    int status = 2;
    while (!m_closing) {
        bool install = false, leave = false;
        m_showing = "main";
        m_draw = [&] {
            // Begins below the picture, which was drawn straight into the display and would
            // otherwise be covered.
            ImGui::SetNextWindowPos(ImVec2(0, static_cast<float>(PICTURE_HEIGHT)));
            ImGui::SetNextWindowSize(ImVec2(static_cast<float>(WIDTH), static_cast<float>(HEIGHT - PICTURE_HEIGHT)));
            ImGui::Begin("###main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
            // Two buttons of 120 and a gap of 20 make 260, so starting 130 left of the middle
            // centres them.
            ImGui::SetCursorPos(ImVec2(WIDTH / 2.0f - 130, 40));
            if (button("install", dialog.installText(), 120)) install = true;
            ImGui::SameLine(0, 20);
            if (button("exit", dialog.exitText(), 120)) leave = true;
            ImGui::End();
        };
        while (!install && !leave && frame()) {
        }
        // The function refers to install and leave, which end with this turn of the loop. Clearing
        // it also keeps the main buttons from being drawn while OnOK() runs.
        m_draw = nullptr;
        if (leave || m_closing) break;
        const CInstallDlg::Outcome outcome = dialog.OnOK();
        if (outcome == CInstallDlg::Outcome::Installed) return 0;
        status = outcome == CInstallDlg::Outcome::Failed ? 1 : 2;
    }
    return status;
}

bool CInstallWindow::runLanguagePage(CLanguageDlg& page) {
    return runPage("language", [&](int& result) {
        beginPage(CLanguageDlg::CAPTION);
        ImGui::TextUnformatted(CLanguageDlg::PROMPT);
        if (ImGui::BeginCombo("##language", utf8(page.chosen()).c_str())) {
            for (std::size_t i = 0; i < page.languages().size(); ++i) {
                // The index tells entries apart even if two show the same text.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(utf8(page.languages()[i]).c_str(), page.languages()[i] == page.chosen()))
                    page.setChosen(page.languages()[i]);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        if (button("next", CLanguageDlg::NEXT, 100)) result = 1;
        ImGui::SameLine();
        if (button("cancel", CLanguageDlg::CANCEL, 100)) result = 0;
        ImGui::End();
    });
}

bool CInstallWindow::runLicencePage(CLicenceDlg& page) {
    // Converted once, before the loop, and not again for each frame.
    const std::string text = utf8(page.licence());
    return runPage("licence", [&](int& result) {
        beginPage(page.caption());
        ImGui::BeginChild("##licence", ImVec2(0, HEIGHT - 90.0f), true);
        // Passed as an argument and not as the format, so a '%' in the licence is shown as it
        // stands.
        ImGui::TextWrapped("%s", text.c_str());
        ImGui::EndChild();
        if (button("accept", page.acceptText(), 180)) result = 1;
        ImGui::SameLine();
        if (button("refuse", page.refuseText(), 120)) result = 0;
        ImGui::End();
    });
}

bool CInstallWindow::runInstallTypePage(CInstallTypeDlg& page) {
    return runPage("type", [&](int& result) {
        beginPage(page.caption());
        ImGui::TextUnformatted(utf8(page.groupText()).c_str());
        for (int i = 0; i < 3; ++i) {
            const std::string id = "type" + std::to_string(i);
            ImGui::PushID(i);
            // A click changes the model at once, so the pick is kept there even when the page is
            // left by the back button.
            if (ImGui::RadioButton(utf8(page.choiceText(i)).c_str(), page.picked() == i)) page.pick(i);
            const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
            m_places[id] = {static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(max.x), static_cast<int>(max.y)};
            ImGui::PopID();
        }
        ImGui::Spacing();
        if (button("next", page.nextText(), 120)) result = 1;
        ImGui::SameLine();
        if (button("back", page.backText(), 120)) result = 0;
        ImGui::End();
    });
}

bool CInstallWindow::runDirectoryPage(CDirectoryDlg& page) {
    using Control = CDirectoryDlg::Control;
    // True means try again, which is button 0. Enter takes Cancel, and a closed window gives -1,
    // so neither repeats the attempt. The folder is turned into Windows-1250 because box()
    // converts its text back to UTF-8.
    page.folders().setRetryQuestion([this](const std::string& folder) {
        return box("", "Cannot read the folder " + platform::Cp1250::fromUtf8(folder),
                   {{"retry", "Retry"}, {"cancel", "Cancel"}}, 1) == 0;
    });
    // The typed path exists twice, here for ImGui to edit and in the page. Typing is passed on by
    // setPath(); when the page changes the path itself, loadEdit() must bring it back here, or the
    // field would show the old one.
    std::vector<char> edit;
    auto loadEdit = [&] {
        edit.assign(page.path().begin(), page.path().end());
        // The zeros end the text and leave room to type: a path of 20 characters gets 4116 bytes,
        // enough for 4115 characters and the NUL.
        edit.resize(edit.size() + 4096, '\0');
    };
    loadEdit();
    bool focusPath = false;  // the keyboard moved the focus into the typed path
    return runPage("folder", [&](int& result) {
        beginPage(page.caption());
        // The typed path keeps its keys while it is edited, except Tab and Shift+Tab, which it hands on.
        bool tabbed = false;
        // This call acts on the next item, so it must stand right before the text field. The flag
        // is dropped at once, or the field would seize the focus in each frame.
        if (focusPath && page.focus() == Control::Path) ImGui::SetKeyboardFocusHere();
        focusPath = false;
        ImGui::SetNextItemWidth(-1);
        // ImGui calls this when Tab is pressed in the field. It takes a plain function pointer, so
        // the lambda captures nothing and reaches tabbed through UserData.
        const auto onTab = [](ImGuiInputTextCallbackData* data) {
            *static_cast<bool*>(data->UserData) = true;
            return 0;
        };
        if (ImGui::InputText("##path", edit.data(), edit.size(), ImGuiInputTextFlags_CallbackCompletion, onTab, &tabbed))
            page.setPath(edit.data());
        // This and the next line ask about the last item, so nothing may be drawn between them and
        // the field.
        if (ImGui::IsItemActivated()) page.setFocus(Control::Path);
        const bool editing = ImGui::IsItemActive();
        ImGui::Separator();
        ImGui::TextUnformatted(utf8(page.folderLabel()).c_str());
        ImGui::BeginChild("##folders", ImVec2(0, 150), true);
        const auto& items = page.folders().items();
        int doubleClicked = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            // Ten pixels for each level and three more: level 2 starts at 23. The Unindent below
            // must use the same sum, or the following rows drift.
            ImGui::Indent(items[i].level * 10.0f + 3);
            const std::string label = (items[i].isPathPart ? "[-] " : "[+] ") + items[i].name;
            if (ImGui::Selectable(label.c_str(), page.folders().selected() == static_cast<int>(i),
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                page.folders().select(static_cast<int>(i));
                page.setFocus(Control::Folders);
                // Only noted here and handled after the list is finished, since the handler could
                // change the list being walked.
                if (ImGui::IsMouseDoubleClicked(0)) doubleClicked = static_cast<int>(i);
            }
            const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
            m_places["folder" + std::to_string(i)] = {static_cast<int>(min.x), static_cast<int>(min.y),
                                                      static_cast<int>(max.x), static_cast<int>(max.y)};
            ImGui::Unindent(items[i].level * 10.0f + 3);
            ImGui::PopID();
        }
        ImGui::EndChild();
        // After EndChild the last item is the list as a whole, so the frame goes round all of it
        // and not round one row.
        if (page.focus() == Control::Folders) frameLastItem();
        if (doubleClicked >= 0) {
            page.onFolderDoubleClick(doubleClicked);
            loadEdit();
        }
        ImGui::TextUnformatted(utf8(page.driveLabel()).c_str());
        ImGui::SameLine();
        const auto& drives = page.drives().entries();
        const int chosenDrive = page.drives().selected();
        ImGui::SetNextItemWidth(-1);
        const bool open = ImGui::BeginCombo("##drive", chosenDrive >= 0 ? drives[static_cast<std::size_t>(chosenDrive)].text.c_str() : "");
        if (ImGui::IsItemClicked()) page.setFocus(Control::Drives);
        if (page.focus() == Control::Drives) frameLastItem();
        if (open) {
            for (std::size_t i = 0; i < drives.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(drives[i].text.c_str(), chosenDrive == static_cast<int>(i))) {
                    page.onDriveChosen(static_cast<int>(i));
                    loadEdit();
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        if (button("next", page.nextText(), 120)) {
            // Hands over the text as it stands in the field before the page ends.
            page.setPath(edit.data());
            result = 1;
        }
        if (page.focus() == Control::Next) frameLastItem();
        ImGui::SameLine();
        if (button("back", page.backText(), 120)) result = 0;
        if (page.focus() == Control::Back) frameLastItem();
        // The keyboard, for the control that has the focus.
        std::optional<CDirectoryDlg::Key> key;
        // A Tab from the field arrives through the callback. Other keys are read for the page only
        // while the field is not being edited, so Space or Enter typed there does not press a
        // button.
        if (tabbed) key = ImGui::GetIO().KeyShift ? CDirectoryDlg::Key::ShiftTab : CDirectoryDlg::Key::Tab;
        else if (!editing) key = pageKey();
        // A button pressed in this frame has already decided, and the key is then ignored.
        if (key && result < 0) {
            // Remembered to see whether the key changed the drive; if it did, the field is
            // reloaded.
            const std::string driveBefore = page.drives().GetSelectedDrive();
            const CDirectoryDlg::KeyEnd end = page.onKey(*key);
            if (page.drives().GetSelectedDrive() != driveBefore) loadEdit();
            if (end == CDirectoryDlg::KeyEnd::Ok) {
                page.setPath(edit.data());
                result = 1;
            } else if (end == CDirectoryDlg::KeyEnd::Cancel) {
                result = 0;
            }
            // Leaving the typed path ends its editing; coming to it starts it.
            if (editing && page.focus() != Control::Path) ImGui::SetWindowFocus(nullptr);
            // The field has already been drawn in this frame, so the focus is given to it in the
            // next.
            if (page.focus() == Control::Path && !editing) focusPath = true;
        }
        ImGui::End();
    });
}

// Does the copying inside the drawing function, in slices between frames, so the window keeps
// answering and the progress bar moves. The page ends when the copy itself reports Ok or Cancel;
// the abort button only asks it to stop.
bool CInstallWindow::runCopyPage(CCopyDlg& page) {
    const bool ok = runPage("copy", [&](int& result) {
        // Work for up to 20 ms a frame, a bounded piece at a time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        CCopyDlg::Result state = page.result();
        while (state == CCopyDlg::Result::Running && std::chrono::steady_clock::now() < until) state = page.tick();
        beginPage(page.caption());
        ImGui::TextUnformatted(utf8(page.statusLine()).c_str());
        ImGui::ProgressBar(static_cast<float>(page.progress()), ImVec2(-1, 0));
        if (button("abort", page.abortText(), 120)) page.abort();
        ImGui::End();
        // Asked again instead of using state, because the abort button may have been pressed
        // since.
        if (page.result() == CCopyDlg::Result::Ok) result = 1;
        else if (page.result() == CCopyDlg::Result::Cancel) result = 0;
    });
    // Needed when the window was closed: the loop then ends while the copy may still be running.
    if (!ok) page.abort();
    return ok;
}

bool CInstallWindow::askCreateFolder(const std::string& caption, const std::string& text) {
    // Enter takes button 0, Yes; a closed window gives -1 and so counts as No.
    return box(caption, text, {{"yes", "Yes"}, {"no", "No"}}, 0) == 0;
}

bool CInstallWindow::askOptionalProgram(int n, const std::string& caption, const std::string& text) {
    // Here Enter takes button 1, so the program runs only when Yes is clicked.
    return box(caption, text, {{"yes", "Yes"}, {"no", "No"}}, 1) == 0;
}

void CInstallWindow::showMessage(const std::string& caption, const std::string& text, Icon icon) {
    // The answer is not needed; the call just waits for OK, Enter or the closing of the window.
    box(caption, text, {{"ok", "OK"}}, 0);
}
