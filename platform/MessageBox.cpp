/*
 * Routes every message box through one replaceable pointer: current() gives the installed box, or
 * the system's when the pointer is null. The system box converts its texts and blocks inside SDL
 * until the user closes it, while the recording box stores its arguments and returns at once.
 * Recording boxes nest like a stack, each remembering the one it replaced, so they must be
 * destroyed in the reverse order of their creation.
 */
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
    // Named locals, because SDL gets bare C strings that must stay alive until its call returns.
    const std::string title = Cp1250::toUtf8(titleCp1250);
    const std::string text = Cp1250::toUtf8(textCp1250);
    SDL_Window* parent = owner != nullptr ? owner->handle() : nullptr;
    return SDL_ShowSimpleMessageBox(0, title.c_str(), text.c_str(), parent) == 0;
}

bool MessageBox::askYesNo(std::string_view, std::string_view, Window*) { return false; }

bool MessageBox::showStop(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    return show(titleCp1250, textCp1250, owner);
}

bool SystemMessageBox::showStop(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    const std::string title = Cp1250::toUtf8(titleCp1250);
    const std::string text = Cp1250::toUtf8(textCp1250);
    SDL_Window* parent = owner != nullptr ? owner->handle() : nullptr;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent) == 0;
}

bool SystemMessageBox::askYesNo(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    const std::string title = Cp1250::toUtf8(titleCp1250);
    const std::string text = Cp1250::toUtf8(textCp1250);
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = owner != nullptr ? owner->handle() : nullptr;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    // Receives the id of the pressed button, 0 for No or 1 for Yes. A failed call and an id other
    // than 1 both give false, so the caller cannot tell a No from a box that was not shown.
    int pressed = 0;
    return SDL_ShowMessageBox(&data, &pressed) == 0 && pressed == 1;
}

// m_previous is null when the system's box was in force; the destructor hands that null back to
// install, which restores the system's box.
RecordingMessageBox::RecordingMessageBox() : m_previous(install(this)) {}

RecordingMessageBox::~RecordingMessageBox() { install(m_previous); }

bool RecordingMessageBox::show(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    // The texts are copied since the views may end with the call; the owner stays a bare pointer,
    // fit for comparing once its window is gone.
    m_shown.push_back(Shown{std::string(titleCp1250), std::string(textCp1250), owner});
    return true;
}

bool RecordingMessageBox::askYesNo(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    m_shown.push_back(Shown{std::string(titleCp1250), std::string(textCp1250), owner});
    return m_answer;
}

bool RecordingMessageBox::showStop(std::string_view titleCp1250, std::string_view textCp1250, Window* owner) {
    m_shown.push_back(Shown{std::string(titleCp1250), std::string(textCp1250), owner, true});
    return true;
}

} // namespace platform
