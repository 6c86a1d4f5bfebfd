/*
 * Runs a modal Dear ImGui box inside the game's window and blocks the caller until it closes.
 * show() puts this object in place as both the display's overlay and the pump's event hook, then
 * loops. Events pass through onEvent() to the ImGui layer, whose frames call build(). build() and
 * onDisplayClose() end the loop by clearing m_open. m_layer and m_under are set only while a box
 * is up, so the forwarding methods test them for null.
 */
#include "debugger/CMsgBoxImGui.h"

#include "core/CXString.h"
#include "graphics/CDirectDrawSurface.h"
#include "platform/Cp1250.h"
#include "platform/ImGuiLayer.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// The box's loop tells the game's window nothing: it waits.
class IgnoredEvents : public platform::WindowEvents {
public:
    void onActivate(bool) override {}
    void onDoubleClick(int, int) override {}
    void onCloseRequest() override {}
};

platform::Display* displayOf(CWindow* window) {
    CDisplayIfc* surface = window != nullptr ? window->GetSurface() : nullptr;
    auto* screen = surface != nullptr ? dynamic_cast<CDirectDrawSurface*>(surface->getScreenObject()) : nullptr;
    return screen != nullptr ? screen->GetDirectDrawSurfaceInterface() : nullptr;
}

// The box's place on the screen: right of the game's picture, as far as it fits.
constexpr float kBoxX = 730;
constexpr float kBoxY = 0;
// How long the loop rests between passes when nothing happens.
constexpr auto kRest = std::chrono::milliseconds(10);

} // namespace

CMsgBoxImGui::~CMsgBoxImGui() = default;

bool CMsgBoxImGui::canShow() const {
    platform::Window* hwnd = m_window != nullptr ? m_window->GetHwnd() : nullptr;
    // A box in a window nobody sees yet (start-up, before the window is shown) could never be closed.
    return hwnd != nullptr && hwnd->isShown() && displayOf(m_window) != nullptr;
}

bool CMsgBoxImGui::show(const CXString& text) {
    // The m_open test refuses a nested box, for instance when the observer calls show() from
    // inside the loop.
    if (m_open || !canShow()) return false;
    platform::Window& hwnd = *m_window->GetHwnd();
    platform::Display& display = *displayOf(m_window);
    m_text = platform::Cp1250::toUtf8(text.view());
    m_title = platform::Cp1250::toUtf8(TITLE);
    m_checkText = platform::Cp1250::toUtf8(CHECK_TEXT);
    m_cancelText = platform::Cp1250::toUtf8(CANCEL_TEXT);
    m_checked = false;
    m_popupOpened = false;

    // The former overlay and hook are read before attach() and put back on both the failure path
    // and the normal one.
    platform::Overlay* under = display.overlay();
    platform::EventHook* formerHook = platform::EventPump::hook();
    auto layer = std::make_unique<platform::ImGuiLayer>();
    if (!layer->attach(hwnd, display, [this] { build(); })) {
        display.setOverlay(under);
        platform::EventPump::setHook(formerHook);
        return false;
    }
    m_layer = layer.get();
    m_under = under;
    display.setOverlay(this);
    platform::EventPump::setHook(this);

    // The box's own pump: its hook takes every event, so the game's input and window hear nothing.
    bool quit = false;
    {
        platform::InputSystem input;
        IgnoredEvents events;
        platform::EventPump pump(hwnd, input, events);
        m_open = true;
        while (m_open) {
            if (!pump.pump()) {
                quit = true;
                break;
            }
            if (m_observer) m_observer();
            // The observer or the pass itself may have closed the box, so m_open is tested again
            // to skip a needless rest.
            if (m_open) std::this_thread::sleep_for(kRest);
        }
        // Leaving through the quit message breaks out with m_open still true.
        m_open = false;
    }

    layer->detach();
    m_layer = nullptr;
    m_under = nullptr;
    display.setOverlay(under);
    platform::EventPump::setHook(formerHook);
    // The game shows again where the box was.
    m_window->Invalidate();
    m_window->Redraw(true);
    // Posted only after the former hook is back, so the box's own hook no longer stands before it.
    if (quit) platform::EventPump::postQuit();
    return m_checked;
}

void CMsgBoxImGui::build() {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float width = static_cast<float>(m_box.right - m_box.left);
    // The width comes from the last built frame. With a screen 800 wide and a box 300 wide,
    // min(730, 500) gives 500; a box wider than the screen starts at 0.
    const float x = std::max(0.0f, std::min(kBoxX, screen.x - width));
    ImGui::SetNextWindowPos(ImVec2(x, kBoxY));
    // OpenPopup runs once per show(), which resets the flag.
    if (!m_popupOpened) {
        ImGui::OpenPopup(m_title.c_str());
        m_popupOpened = true;
    }
    // Framed controls: the check box's square shows on the box's light background.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    if (!ImGui::BeginPopupModal(m_title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        // The style push needs its pop on this path too, while EndPopup belongs only to a
        // successful begin.
        ImGui::PopStyleVar();
        return;
    }
    ImGui::TextUnformatted(m_text.c_str());
    ImGui::Separator();
    ImGui::Checkbox(m_checkText.c_str(), &m_checked);
    m_check = platform::ImGuiLayer::lastItemPlace();
    if (ImGui::Button(m_cancelText.c_str())) {
        // The frame is still finished; show() leaves its loop at the next test of m_open.
        m_open = false;
        ImGui::CloseCurrentPopup();
    }
    m_cancel = platform::ImGuiLayer::lastItemPlace();
    m_box = platform::ImGuiLayer::windowPlace();
    ImGui::EndPopup();
    ImGui::PopStyleVar();
}

bool CMsgBoxImGui::onEvent(const SDL_Event& event) {
    if (m_layer != nullptr) m_layer->onEvent(event);
    return true;
}

void CMsgBoxImGui::onPumped() {
    if (m_layer != nullptr) m_layer->onPumped();
}

void CMsgBoxImGui::draw() {
    // The covered overlay only repeats its last frame, even when the box draws a new one.
    if (m_under != nullptr) m_under->redraw();
    if (m_layer != nullptr) m_layer->draw();
}

void CMsgBoxImGui::redraw() {
    if (m_under != nullptr) m_under->redraw();
    if (m_layer != nullptr) m_layer->redraw();
}

bool CMsgBoxImGui::wantsFrame() const { return m_layer != nullptr && m_layer->wantsFrame(); }

// Dropping both pointers turns later overlay and hook calls into no-ops.
void CMsgBoxImGui::onDisplayClose() {
    if (m_under != nullptr) m_under->onDisplayClose();
    m_under = nullptr;
    if (m_layer != nullptr) m_layer->onDisplayClose();
    m_layer = nullptr;
    m_open = false;
}
