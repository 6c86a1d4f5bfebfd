#include "platform/DialogWindow.h"

#include <SDL.h>

namespace platform {

DialogWindow::~DialogWindow() { close(); }

bool DialogWindow::open(std::string_view titleCp1250, int width, int height, int x, int y,
                        std::function<void()> build) {
    close();
    m_sawQuit = false;
    if (!m_window.create(titleCp1250, width, height, false) || !m_display.open(&m_window, width, height) ||
        !m_layer.attach(m_window, m_display, std::move(build))) {
        close();
        return false;
    }
    m_window.moveTo(x, y);
    m_window.show();
    return true;
}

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
        if (m_layer.isAttached()) m_layer.onEvent(event);
    }
    return keep;
}

void DialogWindow::passOnQuit() {
    if (!m_sawQuit) return;
    m_sawQuit = false;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void DialogWindow::present() {
    if (!m_layer.isAttached()) return;
    m_display.flipFrame();
    m_display.present();
}

bool DialogWindow::readBack(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!m_layer.isAttached()) return false;
    m_layer.redraw();
    return m_display.readWindow(pixels, width, height);
}

} // namespace platform
