#pragma once
#include "platform/Display.h"
#include "platform/EventPump.h"

#include <cstdint>
#include <functional>

struct ImGuiContext;

namespace platform {

// A Dear ImGui user interface drawn over the game in its window: the layer
// owns an ImGui context for one window and the renderer of its display,
// sees every system event before the event pump (mouse events that ImGui
// wants, over its windows or while it holds a button, never reach the
// game, nor do those over the rows the window keeps above the game's
// picture or the columns it keeps right of it), and builds and draws one frame of the interface just before the
// display shows each frame. A pump after which the display showed no frame
// since the pump before shows one then, even when the game drew nothing, so
// the interface answers the mouse: by default always (a dialog whose content
// changes by itself), or, once the owner says its interface changes only
// with the events (setFramesOnEvents), only when an event of its window asked
// for a few new frames, so that a still window shows nothing. An owner whose
// frame loop shows the display at its own pace, once per refresh, takes
// these frames over (setPresentsOnPump): the pump then only asks for them.
// The caller's
// build function makes the interface with ImGui calls; the layer's context
// is current while it runs. Main thread only.
class ImGuiLayer : public Overlay, public EventHook {
public:
    /// A rectangle in window pixels (right and bottom excluded): where a frame drew a control or a window.
    struct Place {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    /// Where the item just built was drawn (inside a frame's build, the layer's context current).
    static Place lastItemPlace();
    /// Where the window being built stands (inside a frame's build, the layer's context current).
    static Place windowPlace();

    /// Not attached.
    ImGuiLayer() = default;
    /// Detaches.
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// Makes the context for the system window and the display's renderer, becomes the display's overlay and
    /// the event pumps' hook, and calls build inside every new frame; false (nothing attached) when the window
    /// has no system window or the display no renderer. An attached layer detaches first.
    bool attach(Window& window, Display& display, std::function<void()> build);
    /// Takes the layer out of the display and the event pumps and destroys the context (nothing when not
    /// attached).
    void detach();
    /// Whether the layer is attached.
    bool isAttached() const { return m_context != nullptr; }
    /// How many frames of the interface were built since attach.
    uint64_t frameCount() const { return m_frames; }
    /// The height in pixels of a main menu bar in the layer's font and style (0 when not attached).
    int menuBarHeight() const { return m_menuBarHeight; }
    /// How many frames an event asks for (the interface settles in a frame or two: a menu opened by a
    /// click is measured in one and shown in the next).
    static constexpr int FRAMES_PER_EVENT = 2;
    /// Whether the interface changes only with the events (true: frames only when an event asks for them)
    /// or also by itself (false, the default: a frame whenever the display shows one or a pump ends).
    void setFramesOnEvents(bool on) { m_framesOnEvents = on; }
    /// Whether a pump shows the frame it wants itself (true, the default) or leaves it to the display's next
    /// present, which the owner's frame loop makes once per refresh (false).
    void setPresentsOnPump(bool on) { m_presentsOnPump = on; }
    /// Asks for frames as an event does: something the interface shows changed without one.
    void askFrames() { m_framesWanted = FRAMES_PER_EVENT; }

    // Overlay
    /// Builds a new frame of the interface and draws it with the display's renderer.
    void draw() override;
    /// Draws the last built frame again (nothing before the first).
    void redraw() override;
    /// Always, unless the frames come on events only: then whether an event since asked for frames not drawn
    /// yet (attaching asks for the first).
    bool wantsFrame() const override { return !m_framesOnEvents || m_framesWanted > 0; }
    /// Detaches: the renderer is about to go.
    void onDisplayClose() override;

    // EventHook
    /// Hands the event to ImGui and asks for frames; true for an event of the window's mouse while ImGui
    /// wants the mouse or over the rows above the game's picture.
    bool onEvent(const SDL_Event& event) override;
    /// Shows a frame when one is wanted and the display showed none since the last pump (unless the owner
    /// presents, setPresentsOnPump).
    void onPumped() override;

private:
    ImGuiContext* m_context = nullptr;
    Window* m_window = nullptr;
    Display* m_display = nullptr;
    std::function<void()> m_build;
    uint64_t m_frames = 0;
    int m_framesWanted = 0;
    bool m_framesOnEvents = false;
    bool m_presentsOnPump = true;
    int m_menuBarHeight = 0;
    uint64_t m_presentsSeen = 0;  // the display's present count at the end of the last pump
    // The mouse as the window's events tell it (window pixels); ImGui reads it at each new frame.
    bool m_mouseInside = false;
    float m_mouseX = 0;
    float m_mouseY = 0;
    bool m_buttonHeld[3] = {false, false, false};
    bool m_buttonPressed[3] = {false, false, false};  // went down since the last frame
};

} // namespace platform
