// Statement text through the interpreter without any runner that could loop:
// the input is split at byte 0x01 into code, up to three argument texts and
// an immediate-evaluation text. The code is parsed into statements, run with
// and without the arguments, re-parsed with them (setParams), and the last
// piece goes through the immediate evaluation (runLine, resolveParameter).
// Every form is exercised: calls, "@", "*", "$", THIS, "#", "|", code
// blocks, references, inline expressions and values; nothing touches files,
// the network or a window.
#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '\x01' && pieces.size() < 5) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CMC_VariableFactory::initialize();
    // The pools go before their static vectors do, so the leak check at exit sees nothing left.
    std::atexit([] { CMC_VariableFactory::done(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> pieces = split(std::string(reinterpret_cast<const char*>(data), size));
    {
        CMC_ObjectsContainer scene(nullptr, nullptr, CXString("S"), 1002);
        scene.setScene(&scene);
        auto* v = new CMC_String(CXString("V"), CXString("N"));
        auto* n = new CMC_Integer(CXString("N"));
        auto* plain = new CMC_Object(CXString("A"), 20001);
        for (CMC_Object* object : {static_cast<CMC_Object*>(v), static_cast<CMC_Object*>(n), plain}) {
            object->setScene(&scene);
            scene.addObject(object);
        }
        auto* code = new CMC_Behaviour(&scene, CXString("CODE"), CXString(pieces[0].c_str()));
        scene.addObject(code);
        code->init();
        CXArray arguments;
        for (std::size_t i = 1; i < pieces.size() && i < 4; ++i) arguments.add(new CXString(pieces[i].c_str()));
        code->run(plain, nullptr, false);
        code->run(plain, &arguments, true);
        code->setParams(&arguments);
        code->run(nullptr, &arguments, false);
        if (pieces.size() > 4) {
            CXString line(pieces[4].c_str());
            CMC_Behaviour_Entry::releaseResult(CMC_Behaviour::runLine(&scene, plain, line, code));
            CMC_Behaviour_Entry::releaseResult(CMC_Behaviour::resolveParameter(&scene, plain, line, code));
            CXVector* values = CMC_Behaviour::resolveParameters(&scene, plain, line, code);
            delete values;
            CXString method;
            CMC_Behaviour::resolveObject(&scene, plain, line, &method, code);
        }
        for (int i = 0; i < arguments.getSize(); ++i) delete static_cast<CXString*>(arguments.at(i));
        scene.unload();
    }
    CMC_Behaviour::flushTrash();
    CMC_VariableFactory::clearPool();
    return 0;
}
