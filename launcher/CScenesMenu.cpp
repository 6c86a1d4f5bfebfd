/*
 * Keeps the pop-ups as plain data and draws them from it with ImGui in each frame of the layer. A
 * click and a direct call of choose() both end as an id in m_commands, which waits there until
 * takeCommands() empties it. refreshStates() sets the enabled and checked flags when the menus or
 * handlers change and again before each drawing, and choose() relies on them. Once built, the
 * scenes pop-up stays at index 0, and m_hasScenes tells the other methods that it is there.
 */
#include "launcher/CScenesMenu.h"

#include "core/CXVector.h"
#include "core/CXVersion.h"
#include "graphics/CDirectDrawSurface.h"
#include "platform/Cp1250.h"
#include "platform/ImGuiLayer.h"
#include "platform/Window.h"
#include "script/CMC_Application.h"
#include "shell/CCommandLine6.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include <imgui.h>

namespace {

// One string item of the launcher's menu resource.
CScenesMenu::Item entry(int id, const char* text) {
    CScenesMenu::Item item;
    item.id = id;
    item.text = CScenesMenu::menuText(text);
    return item;
}

} // namespace

CScenesMenu::CScenesMenu() {
    Menu program;
    program.title = menuText("&Program");
    program.items = {entry(REDRAW_ID, "&Redraw"), entry(MESSAGE_BOX_ID, "Message Box"), entry(EXIT_ID, "&Exit")};
    Menu objects;
    objects.title = menuText("&Objects");
    objects.items = {entry(BEHAVIOURS_ID, "&Bevaviours"), entry(VARIABLES_ID, "&Variables"),
                     entry(ARRAYS_ID, "&Arrays"), entry(ALL_ID, "A&ll")};
    m_menus.push_back(std::move(program));
    m_menus.push_back(std::move(objects));
    // With no handlers set yet, this leaves only Redraw and Exit enabled, although an Item starts
    // out enabled.
    refreshStates();
}

void CScenesMenu::setItemStates(std::function<bool(int)> takes, std::function<bool(int)> checked) {
    m_takes = std::move(takes);
    m_checked = std::move(checked);
    refreshStates();
}

void CScenesMenu::refreshStates() {
    for (std::size_t m = 0; m < m_menus.size(); ++m) {
        std::vector<Item>& items = m_menus[m].items;
        // The pop-up's position decides, not the id, so the fixed rules for Redraw, Exit and
        // Message Box hold for the launcher's own pop-ups alone, whatever id a scene has.
        const bool scenes = m == 0 && m_hasScenes;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.separator) continue;
            // The scenes pop-up ends with the version, which only informs (a scene may have its id).
            if (scenes && i + 1 == items.size()) item.enabled = false;
            else if (!scenes && (item.id == REDRAW_ID || item.id == EXIT_ID)) item.enabled = true;
            else item.enabled = m_takes && m_takes(item.id);
            item.checked = !scenes && item.id == MESSAGE_BOX_ID && m_checked && m_checked(item.id);
        }
    }
}

CScenesMenu::~CScenesMenu() {
    // The layer's draw callback captures this object, so it is detached while the members it reads
    // still exist.
    if (m_layer != nullptr) m_layer->detach();
}

std::string CScenesMenu::menuText(const std::string& cp1250) {
    std::string shown;
    shown.reserve(cp1250.size());
    for (size_t i = 0; i < cp1250.size(); ++i) {
        // The first "&" of a pair is skipped and the second kept: "A&ll" becomes "All", "A&&B"
        // becomes "A&B", and a lone "&" at the end vanishes. Testing single bytes works because
        // Windows-1250 uses one byte per character; the conversion to UTF-8 comes last.
        if (cp1250[i] == '&') {
            if (i + 1 < cp1250.size() && cp1250[i + 1] == '&') shown += cp1250[++i];
            continue;
        }
        shown += cp1250[i];
    }
    return platform::Cp1250::toUtf8(shown);
}

void CScenesMenu::buildScenesMenu(CMC_Application* app) {
    Menu scenes;
    if (app != nullptr) {
        scenes.title = menuText(app->getName().str());
        CXVector* episodes = app->getSubScenes();
        for (int e = 0; episodes != nullptr && e < episodes->getSize(); ++e) {
            // Entries that are not scenes fail the cast and are passed over, and a null list
            // simply ends its loop, so the pop-up holds whatever scenes are found.
            auto* episode = dynamic_cast<CMC_Scene*>(episodes->at(e));
            CXVector* list = episode != nullptr ? episode->getSubScenes() : nullptr;
            for (int s = 0; list != nullptr && s < list->getSize(); ++s) {
                auto* scene = dynamic_cast<CMC_Scene*>(list->at(s));
                if (scene == nullptr) continue;
                Item item;
                item.id = episode->getSubId(scene);
                item.text = menuText(scene->getName().str());
                scenes.items.push_back(std::move(item));
            }
        }
    }
    Item separator;
    separator.separator = true;
    scenes.items.push_back(separator);
    Item version;
    version.id = VERSION_ID;
    const CXVersion* current = CXVersion::getCurrentVersion();
    if (current != nullptr) version.text = menuText(current->toString().str());
    // The version must stay the last item, because refreshStates() disables the last one by
    // position. Its text is empty when there is no current version.
    scenes.items.push_back(std::move(version));

    // A second build overwrites index 0 instead of inserting, so the launcher's own pop-ups are
    // neither doubled nor shifted.
    if (m_hasScenes) m_menus.front() = std::move(scenes);
    else m_menus.insert(m_menus.begin(), std::move(scenes));
    m_hasScenes = true;
    refreshStates();
}

bool CScenesMenu::attach(CWindow* window) {
    if (window == nullptr) return false;
    platform::Window* hwnd = window->GetHwnd();
    if (hwnd == nullptr || !hwnd->isOpen() || hwnd->isFullScreen()) return false;
    const CCommandLine6* commandLine = window->getCommandLineIfc();
    // A window without a command line passes this test; only a command line that asks for another
    // mode refuses the bar.
    if (commandLine != nullptr && (!commandLine->isWindowMode() || commandLine->isNoFrame())) return false;
    CDisplayIfc* surface = window->GetSurface();
    auto* screen = surface != nullptr ? dynamic_cast<CDirectDrawSurface*>(surface->getScreenObject()) : nullptr;
    platform::Display* display = screen != nullptr ? screen->GetDirectDrawSurfaceInterface() : nullptr;
    if (display == nullptr) return false;
    if (m_layer == nullptr) m_layer = std::make_unique<platform::ImGuiLayer>();
    // The insets are changed only after the layer has attached, so a refused attach leaves the
    // game's picture where it was.
    if (!m_layer->attach(*hwnd, *display, [this] { drawBar(); })) return false;
    // The bar changes only when the player uses it: a still game shows no frame for it.
    m_layer->setFramesOnEvents(true);
    // In a paced loop its frames come with the game's, which are shown once per refresh.
    m_layer->setPresentsOnPump(!m_framesWithTheGame);
    // The bar has rows of its own above the game's picture, as a menu bar outside a window's client area.
    hwnd->setTopInset(m_layer->menuBarHeight());
    // The host's windows have columns of their own beside the picture: they cover none of the game.
    if (m_panel > 0) hwnd->setRightInset(m_panel);
    return true;
}

bool CScenesMenu::isAttached() const { return m_layer != nullptr && m_layer->isAttached(); }

uint64_t CScenesMenu::framesBuilt() const { return isAttached() ? m_layer->frameCount() : 0; }

std::vector<int> CScenesMenu::takeCommands() {
    std::vector<int> taken;
    // The swap leaves the queue empty, so each choice is handed over once.
    taken.swap(m_commands);
    return taken;
}

void CScenesMenu::choose(std::size_t menu, std::size_t item) {
    if (menu >= m_menus.size() || item >= m_menus[menu].items.size()) return;
    Item& chosen = m_menus[menu].items[item];
    // The flags are those of the last refreshStates(), so a direct call obeys the same states as
    // the drawn menu.
    if (chosen.separator || !chosen.enabled) return;
    m_commands.push_back(chosen.id);
}

const std::string& CScenesMenu::title() const {
    // A static empty string gives the returned reference something lasting to point to. Otherwise
    // it points into m_menus, whose front the next buildScenesMenu() replaces.
    static const std::string none;
    return m_hasScenes ? m_menus.front().title : none;
}

const std::vector<CScenesMenu::Item>& CScenesMenu::items() const {
    static const std::vector<Item> none;
    return m_hasScenes ? m_menus.front().items : none;
}

void CScenesMenu::drawBar() {
    drawMenus();
    if (!m_dialogs) return;
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // Open windows show the game's state, which changes without events: their owner asks for frames when
    // it did (askFrames), so a still game costs no frames of the bar.
    m_dialogs(static_cast<int>(size.x), static_cast<int>(size.y));
}

void CScenesMenu::askFrames() {
    if (m_layer != nullptr) m_layer->askFrames();
}

void CScenesMenu::drawMenus() {
    refreshStates();
    // ImGui wants EndMainMenuBar() only after a begin that returned true, hence the early return.
    if (!ImGui::BeginMainMenuBar()) return;
    const ImVec2 origin = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    m_barShown = {static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(origin.x + size.x),
                  static_cast<int>(origin.y + size.y)};
    for (size_t m = 0; m < m_menus.size(); ++m) {
        Menu& menu = m_menus[m];
        // Positions make the ids: names may repeat, and scene ids do.
        ImGui::PushID(static_cast<int>(m));
        const bool open = ImGui::BeginMenu(menu.title.c_str());
        menu.shown = platform::ImGuiLayer::lastItemPlace();
        // Cleared first, so a pop-up that has closed keeps no old places; an open one fills them
        // in again below, except for separators.
        for (Item& item : menu.items) item.shown = Place();
        if (open) {
            for (size_t i = 0; i < menu.items.size(); ++i) {
                Item& item = menu.items[i];
                ImGui::PushID(static_cast<int>(i));
                if (item.separator) {
                    ImGui::Separator();
                } else {
                    const bool clicked = ImGui::MenuItem(item.text.c_str(), nullptr, item.checked, item.enabled);
                    item.shown = platform::ImGuiLayer::lastItemPlace();
                    // choose() only appends to m_commands, so the item references stay valid while
                    // the loop goes on.
                    if (clicked) choose(m, i);
                }
                ImGui::PopID();
            }
            ImGui::EndMenu();
        }
        // EndMenu() belongs to an open pop-up alone, but the id was pushed either way and must be
        // popped either way.
        ImGui::PopID();
    }
    ImGui::EndMainMenuBar();
}
