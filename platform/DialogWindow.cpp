/*
 * Joins a window, its display and an interface layer into a dialog driven by the caller's loop.
 * Pumping drains the one SDL queue that the program's other windows share, so quits and other
 * windows' exposes are noted on the way and can be put back once the dialog is done. Drawing
 * happens in present, and only when the layer wants a frame.
 */
#include "platform/DialogWindow.h"

#include "platform/EventPump.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

DialogWindow::~DialogWindow() { close(); }

bool DialogWindow::open(std::string_view titleCp1250, int width, int height, int x, int y,
                        std::function<void()> build, bool shown) {
    close();
    // Quits and exposes noted by an earlier dialog are dropped here unless they were passed on
    // before.
    m_sawQuit = false;
    m_exposed.clear();
    // The layer becomes the event pumps' hook as it attaches; this window hands it its events itself.
    EventHook* pumpsHook = EventPump::hook();
    // The order matters: the display draws into the window and the layer attaches to both; the
    // first failure skips the rest.
    const bool made = m_window.create(titleCp1250, width, height, false) && m_display.open(&m_window, width, height) &&
                      m_layer.attach(m_window, m_display, std::move(build));
    // Put back on failure too, before close runs.
    EventPump::setHook(pumpsHook);
    if (!made) {
        close();
        return false;
    }
    m_window.moveTo(x, y);
    if (shown) m_window.show();
    return true;
}

void DialogWindow::show() { m_window.show(); }

void DialogWindow::resize(int width, int height) {
    if (m_window.handle() != nullptr && width > 0 && height > 0) SDL_SetWindowSize(m_window.handle(), width, height);
}

void DialogWindow::centreOn(const Window& owner) {
    if (m_window.handle() == nullptr || owner.handle() == nullptr) return;
    int x = 0, y = 0, width = 0, height = 0, ownerWidth = 0, ownerHeight = 0;
    SDL_GetWindowPosition(owner.handle(), &x, &y);
    SDL_GetWindowSize(owner.handle(), &ownerWidth, &ownerHeight);
    SDL_GetWindowSize(m_window.handle(), &width, &height);
    // An owner at x 100, 800 wide, and a dialog 300 wide give 100 + 250 = 350; a dialog wider than
    // its owner starts left of it.
    x += (ownerWidth - width) / 2;
    y += (ownerHeight - height) / 2;
    // Whole on the owner's display when the owner reaches past its edges.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(owner.handle()), &usable) == 0) {
        // The left edge is applied last, so a dialog wider than the display keeps its left side
        // visible and runs off the right.
        x = std::max(usable.x, std::min(x, usable.x + usable.w - width));
        y = std::max(usable.y, std::min(y, usable.y + usable.h - height));
    }
    SDL_SetWindowPosition(m_window.handle(), x, y);
    // A transient of the owner: window managers keep it above the owner and its full-screen layer.
    SDL_SetWindowModalFor(m_window.handle(), owner.handle());
}

void DialogWindow::wait(int timeoutMs) {
    if (!m_layer.isAttached() || m_layer.wantsFrame()) return;
    // With no event to fill, SDL leaves the waiting event in the queue for the next pump.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

// Undoes open in reverse, the renderer going before its window. The noted quit and exposes stay,
// so they can still be passed on after closing.
void DialogWindow::close() {
    m_layer.detach();
    m_display.close();
    m_window.destroy();
}

bool DialogWindow::pump() {
    bool keep = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            keep = false;
            m_sawQuit = true;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
            event.window.windowID == m_window.id())
            keep = false;
        // Each other window is noted once, however many exposes arrive, since one is enough to
        // make it draw again.
        if (event.type == SDL_WINDOWEVENT && event.window.windowID != m_window.id() &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_RESTORED) &&
            std::find(m_exposed.begin(), m_exposed.end(), event.window.windowID) == m_exposed.end())
            m_exposed.push_back(event.window.windowID);
        if (m_layer.isAttached()) m_layer.onEvent(event);
    }
    return keep;
}

void DialogWindow::passOnQuit() {
    if (!m_sawQuit) return;
    // Cleared first, so a second call does not queue a second quit. Passing it on while the dialog
    // still pumps would only hand it back to this window.
    m_sawQuit = false;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void DialogWindow::passOnExposes() {
    for (uint32_t window : m_exposed) {
        SDL_Event expose{};
        expose.type = SDL_WINDOWEVENT;
        expose.window.windowID = window;
        expose.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&expose);
    }
    m_exposed.clear();
}

void DialogWindow::present() {
    if (!m_layer.isAttached() || !m_layer.wantsFrame()) return;
    // Queues the whole picture, because the display's present returns early when nothing is queued
    // and its overlay wants no frame.
    m_display.flipFrame();
    m_display.present();
}

bool DialogWindow::readBack(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!m_layer.isAttached()) return false;
    m_layer.redraw();
    return m_display.readWindow(pixels, width, height);
}

} // namespace platform
