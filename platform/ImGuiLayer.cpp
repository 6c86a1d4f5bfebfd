#include "platform/ImGuiLayer.h"

#include "platform/Window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// A font with the Central European letters of the game's texts; ImGui's own font has Latin-1 only and
// stands in when this one is not installed.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontSize = 15.0f;
// Basic Latin, Latin-1 and Latin Extended-A (the atlas keeps a pointer to the table).
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0};

// The button slot of an SDL mouse button (left 0, right 1, middle 2), -1 for the others.
int slotOf(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// The window an event names (0 for events of no window).
uint32_t windowOf(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_WINDOWEVENT: return event.window.windowID;
    default: return 0;
    }
}

// Makes the layer's context current for the scope and puts the previous one back.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : m_previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(m_previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* m_previous;
};

} // namespace

ImGuiLayer::Place ImGuiLayer::lastItemPlace() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(max.x), static_cast<int>(max.y)};
}

ImGuiLayer::Place ImGuiLayer::windowPlace() {
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    return {static_cast<int>(pos.x), static_cast<int>(pos.y), static_cast<int>(pos.x + size.x),
            static_cast<int>(pos.y + size.y)};
}

ImGuiLayer::~ImGuiLayer() { detach(); }

bool ImGuiLayer::attach(Window& window, Display& display, std::function<void()> build) {
    detach();
    if (window.handle() == nullptr || display.renderer() == nullptr) return false;
    // The layer's cursors live in the video subsystem: it stays up until the layer goes.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no layout files in the game's folder
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the engine sets its own cursors
    std::error_code error;
    if (std::filesystem::is_regular_file(kFontFile, error))
        io.Fonts->AddFontFromFileTTF(kFontFile, kFontSize, nullptr, kGlyphRanges);
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    ImGui::StyleColorsLight();
    const ImGuiStyle& style = ImGui::GetStyle();
    // The font's size is its configuration's until the atlas is built (at the first frame).
    const float fontSize = io.Fonts->ConfigData.empty() ? 13.0f : io.Fonts->ConfigData[0].SizePixels;
    m_menuBarHeight = static_cast<int>(std::ceil(fontSize + style.FramePadding.y * 2));
    ImGui_ImplSDL2_InitForSDLRenderer(window.handle());
    ImGui_ImplSDLRenderer_Init(display.renderer());
    ImGui::SetCurrentContext(previous);

    m_window = &window;
    m_display = &display;
    m_build = std::move(build);
    m_frames = 0;
    m_framesWanted = FRAMES_PER_EVENT;
    m_presentsSeen = display.presentCount();
    m_mouseInside = false;
    for (int i = 0; i < 3; ++i) m_buttonHeld[i] = m_buttonPressed[i] = false;
    display.setOverlay(this);
    EventPump::setHook(this);
    return true;
}

void ImGuiLayer::detach() {
    if (m_context == nullptr) return;
    if (EventPump::hook() == this) EventPump::setHook(nullptr);
    if (m_display != nullptr && m_display->overlay() == this) m_display->setOverlay(nullptr);
    {
        ContextScope scope(m_context);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(m_context);
    ImGui::SetCurrentContext(previous == m_context ? nullptr : previous);
    m_context = nullptr;
    m_window = nullptr;
    m_display = nullptr;
    m_build = nullptr;
    m_framesWanted = 0;
    m_menuBarHeight = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ImGuiLayer::draw() {
    if (m_context == nullptr) return;
    ContextScope scope(m_context);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The mouse comes from the window's events, not from the system's current state: the events are what
    // the game sees too, in the same order.
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = m_mouseInside ? ImVec2(m_mouseX, m_mouseY) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 3; ++i) {
        // A press shorter than a frame still counts as held for one frame.
        io.MouseDown[i] = m_buttonHeld[i] || m_buttonPressed[i];
        m_buttonPressed[i] = false;
    }
    ImGui::NewFrame();
    if (m_build) m_build();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    if (m_frames == 0) {
        // The font's texture is on the renderer now: its file's data and the atlas's pixels are not needed.
        io.Fonts->ClearInputData();
        io.Fonts->ClearTexData();
    }
    ++m_frames;
    if (m_framesWanted > 0) --m_framesWanted;
}

void ImGuiLayer::redraw() {
    if (m_context == nullptr || m_frames == 0) return;
    ContextScope scope(m_context);
    ImDrawData* data = ImGui::GetDrawData();
    if (data != nullptr && data->Valid) ImGui_ImplSDLRenderer_RenderDrawData(data);
}

void ImGuiLayer::onDisplayClose() { detach(); }

bool ImGuiLayer::onEvent(const SDL_Event& event) {
    if (m_context == nullptr) return false;
    const uint32_t id = windowOf(event);
    if (id != 0 && id != m_window->id()) return false;
    ContextScope scope(m_context);
    bool mouse = false;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        m_mouseInside = true;
        m_mouseX = static_cast<float>(event.motion.x);
        m_mouseY = static_cast<float>(event.motion.y);
        mouse = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        m_mouseInside = true;
        m_mouseX = static_cast<float>(event.button.x);
        m_mouseY = static_cast<float>(event.button.y);
        const int slot = slotOf(event.button.button);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (slot >= 0) {
            m_buttonHeld[slot] = down;
            if (down) m_buttonPressed[slot] = true;
        }
        mouse = true;
        break;
    }
    case SDL_MOUSEWHEEL: mouse = true; break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) m_mouseInside = false;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            for (bool& held : m_buttonHeld) held = false;
        break;
    default: break;
    }
    // Whether ImGui wants the mouse is known from the last frame: over one of its windows, or a button held
    // since it went down there. The rows above the game's picture are the layer's whatever the last frame.
    // So are the columns right of it (a panel).
    const bool overTop = m_mouseInside && m_mouseY < static_cast<float>(m_window->topInset());
    const bool overPanel = m_mouseInside && m_window->rightInset() > 0 &&
                           m_mouseX >= static_cast<float>(m_window->width());
    const bool wanted = mouse && ((m_frames > 0 && ImGui::GetIO().WantCaptureMouse) || overTop || overPanel);
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (mouse || event.type == SDL_WINDOWEVENT) m_framesWanted = FRAMES_PER_EVENT;
    return wanted;
}

void ImGuiLayer::onPumped() {
    if (m_context == nullptr || m_display == nullptr) return;
    if (m_presentsOnPump && wantsFrame() && m_display->presentCount() == m_presentsSeen) m_display->present();
    m_presentsSeen = m_display->presentCount();
}

} // namespace platform
