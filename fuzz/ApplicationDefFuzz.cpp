// A game's application description from its folder: any "application.def"
// text must build its scenes, episodes and application (or none), start the
// application and run two frames without a fault or a leak. Everything
// happens in a scratch folder that is made the current folder before each
// input; no file is written but the description itself. A PATH with ".."
// could lead the containers' folder changes out of the scratch folder to
// other ".cnv" files, so such inputs are skipped.
#include "script/CMC_Application.h"
#include "script/CMC_StructureParser.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path g_folder;
CWindow* g_window = nullptr;
constexpr int kPoolRing = 8;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/ApplicationDefFuzz.XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_folder = pattern;
    // Every input builds the value pools anew with its parser. Small rings keep that cheap; a frame that
    // needs more values takes extras beyond the ring, as a game's frame would.
    CMC_VariableFactory::iVariablesBoolNo = kPoolRing;
    CMC_VariableFactory::iVariablesDoubleNo = kPoolRing;
    CMC_VariableFactory::iVariablesIntegerNo = kPoolRing;
    CMC_VariableFactory::iVariablesStringNo = kPoolRing;
    std::filesystem::current_path(g_folder);
    g_window = new CWindow(nullptr, CXString(g_folder.string().c_str()));
    CWindow::setCDPath(CWindow::rootPath);
    std::atexit([] {
        delete g_window;
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(g_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || text.find("..") != std::string::npos) return 0;
    std::filesystem::current_path(g_folder);
    {
        std::ofstream file(g_folder / "application.def", std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    auto* parser = new CMC_StructureParser(g_window, CXString("application.def"));
    CMC_Application* application = parser->getMCApplication();
    if (application != nullptr) {
        application->initialize(nullptr);
        application->domodal();
        application->domodal();
    }
    delete application;
    delete parser;
    return 0;
}
