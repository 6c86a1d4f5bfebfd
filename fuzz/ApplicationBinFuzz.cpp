// A game's "application.bin": any bytes must build the application with its
// episodes and their scenes, or fail with the unreadable-binary error and
// nothing else; a tree that builds must start and run two frames without a
// fault or a leak. Everything happens in a scratch folder, made once on
// memory-backed storage, that is the current folder while an input runs; no
// file is written but "application.bin" itself, rewritten in place. Inputs
// holding ".." are skipped: a PATH could lead the containers' folder changes
// out of the scratch folder.
#include "fuzz/ScratchFolder.h"
#include "script/CMC_Application.h"
#include "script/CMC_ScriptTypes.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

fuzz::ScratchFolder* g_folder = nullptr;
CWindow* g_window = nullptr;
int g_file = -1;
constexpr int kPoolRing = 8;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = new fuzz::ScratchFolder("ApplicationBinFuzz");
    g_file = open((g_folder->path() / "application.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (g_file < 0) std::abort();
    CMC_ScriptTypes::registerAll();
    CMC_VariableFactory::iVariablesBoolNo = kPoolRing;
    CMC_VariableFactory::iVariablesDoubleNo = kPoolRing;
    CMC_VariableFactory::iVariablesIntegerNo = kPoolRing;
    CMC_VariableFactory::iVariablesStringNo = kPoolRing;
    g_folder->inside([] { g_window = new CWindow(nullptr, CXString(g_folder->path().c_str())); });
    CWindow::setCDPath(CWindow::rootPath);
    std::atexit([] {
        delete g_window;
        close(g_file);
        delete g_folder;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size > 65536 || bytes.find("..") != std::string_view::npos) return 0;
    if (ftruncate(g_file, static_cast<off_t>(size)) != 0) std::abort();
    if (size > 0 && pwrite(g_file, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    g_folder->inside([] {
        auto* application = new CMC_Application(g_window);
        const int error = application->LastError();
        if (error != 0 && error != CMC_Application::BINARY_FORM_UNREADABLE) std::abort();
        if (error == 0) {
            application->initialize(nullptr);
            application->domodal();
            application->domodal();
        }
        delete application;
    });
    return 0;
}
