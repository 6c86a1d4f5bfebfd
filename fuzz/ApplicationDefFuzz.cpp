// A game's application description from its folder: any "application.def"
// text must build its scenes, episodes and application (or none), start the
// application and run two frames without a fault or a leak. Everything
// happens in a scratch folder, made once on memory-backed storage, that is
// the current folder while an input runs; no file is written but the
// description itself, rewritten in place. A PATH with ".." could lead the
// containers' folder changes out of the scratch folder to other ".cnv"
// files, so such inputs are skipped.
//
// The runners, with their method tables, are built by the first input and
// kept for the whole run (rebuilding them was most of an input's cost); each
// parser starts them afresh, so an input finds them as it would in a new
// process. The value pools are still built and released with every parser.
//
// Flags (added to the command line when it does not set it):
// -entropic_feature_frequency_threshold=8: libFuzzer's schedule keeps a list
// of rare features that it searches for every feature of every run; rare
// until seen eight times instead of 255, the list stays short in a short run
// and the schedule still favours the rarest features.
#include "fuzz/DefaultFlags.h"
#include "fuzz/ScratchFolder.h"
#include "script/CMC_Application.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_StructureParser.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

fuzz::ScratchFolder* g_folder = nullptr;
CWindow* g_window = nullptr;
int g_description = -1;
constexpr int kPoolRing = 8;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::DefaultFlags::add(argc, argv, {"-entropic_feature_frequency_threshold=8"});
    g_folder = new fuzz::ScratchFolder("ApplicationDefFuzz");
    g_description = open((g_folder->path() / "application.def").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (g_description < 0) std::abort();
    // Every input builds the value pools anew with its parser. Small rings keep that cheap; a frame that
    // needs more values takes extras beyond the ring, as a game's frame would.
    CMC_VariableFactory::iVariablesBoolNo = kPoolRing;
    CMC_VariableFactory::iVariablesDoubleNo = kPoolRing;
    CMC_VariableFactory::iVariablesIntegerNo = kPoolRing;
    CMC_VariableFactory::iVariablesStringNo = kPoolRing;
    CMC_StructureParser::keepRunners(true);
    g_folder->inside([] { g_window = new CWindow(nullptr, CXString(g_folder->path().c_str())); });
    CWindow::setCDPath(CWindow::rootPath);
    std::atexit([] {
        delete g_window;
        CMC_StructureParser::keepRunners(false);
        CMC_RunnerFactory::done();
        close(g_description);
        delete g_folder;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (size > 4096 || text.find("..") != std::string::npos) return 0;
    if (ftruncate(g_description, static_cast<off_t>(size)) != 0) std::abort();
    if (size > 0 && pwrite(g_description, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    g_folder->inside([] {
        auto* parser = new CMC_StructureParser(g_window, CXString("application.def"));
        CMC_Application* application = parser->getMCApplication();
        if (application != nullptr) {
            application->initialize(nullptr);
            application->domodal();
            application->domodal();
        }
        delete application;
        delete parser;
    });
    return 0;
}
