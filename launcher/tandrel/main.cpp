// The tandrel program: runs the game named by the command line (or by the
// launcher ini of the current folder) and ends with the launcher's exit code.
// Built with TANDREL_DEVELOPMENT it is tandrel-dev, the development edition:
// the same launcher with the script debugger attached to the game's window.
#include "launcher/CLauncher.h"
#include "platform/HeapPolicy.h"
#include "platform/RegistryStore.h"

#ifdef TANDREL_DEVELOPMENT
#include "debugger/CDebugReports.h"
#include "debugger/CMC_Debugger.h"
#include "shell/CWindow.h"
#endif

#include <string>

int main(int argc, char** argv) {
    // Scenes load and drop megabytes again and again: the heap keeps freed memory (within its bound) for them.
    platform::HeapPolicy::keepFreedMemory();
    // The engine reads its switches from one line of blank-separated words.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    platform::RegistryStore registry;
    CLauncher launcher(registry);
#ifdef TANDREL_DEVELOPMENT
    // The development edition from the start (its version, no play statistics), the debugger on the window,
    // the script-error reports and the log ("log", "nomsgbox") from its command line.
    CMC_Debugger::install();
    CDebugReports reports;
    CLauncher::DebuggerHooks hooks;
    hooks.start = [&reports](CWindow& window) {
        CMC_Debugger::initDebugger(&window);
        if (CMC_Debugger* debugger = CMC_Debugger::get()) debugger->showDebugger();
        reports.install(window.getCommandLineIfc());
        reports.useWindow(&window);
    };
    hooks.command = [&reports](CWindow&, int id) {
        if (reports.onWindowCommand(id)) return true;
        CMC_Debugger* debugger = CMC_Debugger::get();
        return debugger != nullptr && debugger->onWindowCommand(id);
    };
    hooks.draw = [](CWindow&) {
        CMC_Debugger* debugger = CMC_Debugger::get();
        return debugger != nullptr && debugger->upkeep();
    };
    hooks.dialogs = [](int width, int height) {
        CMC_Debugger* debugger = CMC_Debugger::get();
        return debugger != nullptr && debugger->drawDialogs(width, height);
    };
    hooks.end = [&reports](CWindow& window) {
        reports.useWindow(nullptr);
        reports.uninstall();
        CMC_Debugger::doneDebugger(&window);
    };
    launcher.setDebuggerHooks(std::move(hooks));
    const int code = launcher.run(line.c_str());
    // A run that made no window leaves the debugger to go here.
    CMC_Debugger::doneDebugger(nullptr);
    return code;
#else
    return launcher.run(line.c_str());
#endif
}
