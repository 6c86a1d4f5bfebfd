#include "platform/MessageBox.h"

#include "platform/Cp1250.h"
#include "platform/Window.h"

#include <SDL.h>

namespace platform {

MessageBox* MessageBox::s_installed = nullptr;

MessageBox& MessageBox::current() {
    static SystemMessageBox system;
    return s_installed != nullptr ? *s_installed : system;
}

MessageBox* MessageBox::install(MessageBox* box) {
    MessageBox* previous = s_installed;
    s_installed = box;
    return previous;
}

bool SystemMessageBox::show(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    const std::string title = Cp1250::toUtf8(titleCp1250);
    const std::string text = Cp1250::toUtf8(textCp1250);
    SDL_Window* parent = owner != nullptr ? owner->handle() : nullptr;
    return SDL_ShowSimpleMessageBox(0, title.c_str(), text.c_str(), parent) == 0;
}

RecordingMessageBox::RecordingMessageBox() : m_previous(install(this)) {}

RecordingMessageBox::~RecordingMessageBox() { install(m_previous); }

bool RecordingMessageBox::show(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    m_shown.push_back(Shown{std::string(titleCp1250), std::string(textCp1250), owner});
    return true;
}

} // namespace platform
