// The tandrel program: runs the game named by the command line (or by the
// launcher ini of the current folder) and ends with the launcher's exit code.
// Built with TANDREL_DEVELOPMENT it is tandrel-dev, the development edition:
// the same launcher with the script debugger attached to the game's window.
#include "launcher/CLauncher.h"
#include "platform/HeapPolicy.h"
#include "platform/RegistryStore.h"

#ifdef TANDREL_DEVELOPMENT
#include "launcher/tandrel/CDevelopmentEdition.h"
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
    CDevelopmentEdition edition;
    launcher.setDebuggerHooks(edition.hooks());
    return launcher.run(line.c_str());
#else
    return launcher.run(line.c_str());
#endif
}
