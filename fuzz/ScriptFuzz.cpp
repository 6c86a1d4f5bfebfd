// Script code from game files through the interpreter: any text must parse
// into statements and run in a scratch scene without a fault. Only the
// global "@" functions have a runner here, so nothing touches files, the
// network or a window.
//
// Script loops end only when their script lets them (a @WHILE whose
// comparison stays true runs for ever, and a loop may legitimately count to
// two thousand million), so inputs that could keep the fuzzer busy for long
// are skipped: @WHILE, long texts, numbers of more than one digit, "*"
// (products in expressions), more than two LOOP/FOR, and "temp" (a code
// block calling itself by its behaviour's name).
#include "script/CMC_Behaviour.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"

#include <cctype>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

int occurrences(const std::string& text, const char* word) {
    int count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// Whether the input stays within what one fuzz run can finish quickly.
bool bounded(const std::string& text) {
    if (text.size() > 256) return false;
    if (text.find('\0') != std::string::npos || text.find('*') != std::string::npos) return false;
    if (text.find("WHILE") != std::string::npos || text.find("temp") != std::string::npos) return false;
    if (occurrences(text, "LOOP") + occurrences(text, "FOR") > 2) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) && std::isdigit(static_cast<unsigned char>(text[i - 1])))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CMC_VariableFactory::initialize();
    CMC_Dummy_Runner::registerWithFactory();
    CMC_RunnerFactory::initialize();
    std::atexit([] {
        CMC_Behaviour::doneTrash();
        CMC_RunnerFactory::done();
        CMC_VariableFactory::done();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!bounded(text)) return 0;
    {
        CMC_ObjectsContainer scene(nullptr, nullptr, CXString("S"), 1002);
        scene.setScene(&scene);
        CMC_Behaviour code(&scene, CXString("temp"), CXString(text.c_str()));
        code.init();
        code.run(nullptr, nullptr, false);
        code.run(nullptr, nullptr, true);
        code.done(false);
        scene.unload();
    }
    CMC_Behaviour::flushTrash();
    CMC_VariableFactory::clearPool();
    return 0;
}
