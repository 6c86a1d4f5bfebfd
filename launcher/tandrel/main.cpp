// The tandrel program: runs the game named by the command line (or by the
// launcher ini of the current folder) and ends with the launcher's exit code.
#include "launcher/CLauncher.h"
#include "platform/HeapPolicy.h"
#include "platform/RegistryStore.h"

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
    return launcher.run(line.c_str());
}
