#include "platform/EventPump.h"

#include "platform/Clock.h"
#include "platform/DikTable.h"
#include "platform/InputSystem.h"
#include "platform/Window.h"
#include "platform/WindowEvents.h"

#include <SDL.h>

namespace platform {

uint32_t EventPump::s_quitType = 0;
EventHook* EventPump::s_hook = nullptr;

namespace {

// The wheel's travel of one notch, as the system's mouse reports it.
constexpr int kWheelDelta = 120;

// The button number of an SDL mouse button (left 0, right 1, middle 2, the others 3 to 7); -1 for none.
int buttonNumber(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return button >= SDL_BUTTON_X1 && button <= SDL_BUTTON_X1 + 4 ? button - SDL_BUTTON_X1 + 3 : -1;
    }
}

} // namespace

EventPump::EventPump(Window& window, InputSystem& input, WindowEvents& events)
    : m_window(window), m_input(input), m_events(events) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
}

EventPump::~EventPump() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

bool EventPump::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (s_quitType != 0 && event.type == s_quitType) return false;
        if (s_hook != nullptr && s_hook->onEvent(event)) continue;
        handle(event);
    }
    settleFocus();
    // The game controllers' state as the system has it after these events, for the polling thread.
    m_input.joysticks().update();
    if (s_hook != nullptr) s_hook->onPumped();
    return true;
}

void EventPump::postQuit() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    if (s_quitType == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type == static_cast<Uint32>(-1)) return;
        s_quitType = type;
    }
    SDL_Event event{};
    event.type = s_quitType;
    SDL_PushEvent(&event);
}

bool EventPump::isMine(uint32_t windowId) const { return windowId == 0 || windowId == m_window.id(); }

bool EventPump::isOurs(uint32_t windowId) const {
    return isMine(windowId) || SDL_GetWindowFromID(windowId) != nullptr;
}

void EventPump::focusEvent(uint32_t windowId, bool gained) {
    if (!isOurs(windowId)) return;
    if (!gained) {
        // The game window's devices stop at once (their keys now go elsewhere); whether the program lost
        // the focus is only known by what follows.
        if (isMine(windowId)) m_input.loseInput();
        m_focusLeaving = true;
        m_leavingFrom = windowId;
        return;
    }
    // A window that gets back the focus it lost in this pump had it taken by something else meanwhile; a
    // gain by another window of ours is the focus moving between them.
    if (m_focusLeaving && windowId == m_leavingFrom) tellLoss();
    m_focusLeaving = false;
    // The game window tells every gain; another window of ours only one that ends an absence.
    if (!isMine(windowId) && !m_focusAway) return;
    m_focusAway = false;
    m_events.onActivate(true);
}

void EventPump::settleFocus() {
    if (!m_focusLeaving) return;
    m_focusLeaving = false;
    // Another window of ours that holds the keyboard keeps the program active (the one that lost the
    // focus cannot hold it: the system's word on the loss is taken).
    SDL_Window* holder = SDL_GetKeyboardFocus();
    if (holder == nullptr || SDL_GetWindowID(holder) == m_leavingFrom) tellLoss();
}

void EventPump::tellLoss() {
    if (m_focusAway) return;
    m_focusAway = true;
    m_events.onActivate(false);
}

void EventPump::handle(const SDL_Event& event) {
    const uint32_t now = Clock::ticks();
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        if (!isMine(event.motion.windowID)) return;
        int x = event.motion.x, y = event.motion.y;
        m_window.toClient(x, y);
        int oldX = 0, oldY = 0;
        m_input.cursor(oldX, oldY);
        // The point first, so a reader of the motion records finds it already there.
        m_input.setCursor(x, y);
        // The system's first motion after the pointer came in tells no relative motion: a point that changed
        // still posts a record, so the engine hears of the move.
        const bool moved = x != oldX || y != oldY;
        if (event.motion.xrel != 0 || (moved && event.motion.yrel == 0))
            m_input.mouse().post(MouseOffset::X, static_cast<uint32_t>(event.motion.xrel), now);
        if (event.motion.yrel != 0) m_input.mouse().post(MouseOffset::Y, static_cast<uint32_t>(event.motion.yrel), now);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!isMine(event.button.windowID)) return;
        const int button = buttonNumber(event.button.button);
        if (button < 0) return;
        int x = event.button.x, y = event.button.y;
        m_window.toClient(x, y);
        m_input.setCursor(x, y);
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        m_input.mouse().post(MouseOffset::button(button), down ? 0x80u : 0u, now);
        // Every second click in a row of the left button is a double click; the third starts afresh.
        if (down && button == 0 && event.button.clicks >= 2 && event.button.clicks % 2 == 0) m_events.onDoubleClick(x, y);
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (!isMine(event.wheel.windowID) || event.wheel.y == 0) return;
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        m_input.mouse().post(MouseOffset::Z, static_cast<uint32_t>(notches * kWheelDelta), now);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!isMine(event.key.windowID)) return;
        const uint16_t mod = event.key.keysym.mod;
        m_input.setModifiers((mod & KMOD_SHIFT) != 0, (mod & (KMOD_ALT | KMOD_MODE)) != 0);
        if (event.key.repeat != 0) return;
        const uint8_t key = DikTable::fromScancode(event.key.keysym.scancode);
        if (key == 0) return;
        m_input.keyboard().post(key, event.type == SDL_KEYDOWN ? 0x80u : 0u, now);
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focusEvent(event.window.windowID, event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            return;
        }
        if (!isMine(event.window.windowID)) return;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: m_events.onCloseRequest(); return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: m_events.onExpose(); return;
        case SDL_WINDOWEVENT_MOVED: {
            int x = 0, y = 0;
            m_window.position(x, y);
            m_events.onMove(x, y);
            return;
        }
        default: return;
        }
    case SDL_QUIT: m_events.onCloseRequest(); return;
    default: return;
    }
}

} // namespace platform
