#pragma once

class CWindow;

/// The menu command "Exit".
constexpr int ID_EXIT = 40001;
/// The menu command "Redraw".
constexpr int ID_REDRAW = 40004;

/// The engine's handler of the launcher's window commands. ID_EXIT ends the run: the window's quit flag
/// (which ends the launcher's loop after the current frame), or the quit message when no window is given.
/// ID_REDRAW invalidates the whole screen of the given window and redraws it. Every other id (the scene
/// items of the scenes menu among them) is ignored; so is the instance.
void OnWindowCommand(CWindow* window, void* instance, int id);

/// Records the window and the host program's module (not owned): the window becomes the current window
/// (CWindow::getCurrentWindow) and the module the host instance (CWindow::getHostInstance). Nothing else
/// uses them in this edition.
void set(CWindow* window, void* instance);
