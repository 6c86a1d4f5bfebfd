#pragma once
// Scenes of script objects for the interpreter's benchmarks.
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_Dummy_Runner.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Variable_Runner.h"

#include <string>

namespace tandrel::bench {

// The value pools, the runners of values, behaviours and global functions, the behaviours' trash, and a
// scene to add objects and behaviours to; everything goes again with it.
struct ScriptScene {
    ScriptScene() : scene(nullptr, nullptr, CXString("S"), CMC_ObjectTypes::SCENE) {
        CMC_VariableFactory::initialize();
        CMC_Variable_Runner::registerWithFactory();
        CMC_Behaviour_Runner::registerWithFactory();
        CMC_Dummy_Runner::registerWithFactory();
        CMC_RunnerFactory::initialize();
        CMC_Behaviour::initTrash();
        scene.setScene(&scene);
    }
    ~ScriptScene() {
        CMC_VariableFactory::clearPool();
        scene.unload();
        CMC_Behaviour::doneTrash();
        CMC_RunnerFactory::done();
        CMC_VariableFactory::done();
    }
    ScriptScene(const ScriptScene&) = delete;
    ScriptScene& operator=(const ScriptScene&) = delete;

    // Adds the object to the scene; the object.
    template <typename Object>
    Object* add(Object* object) {
        object->setScene(&scene);
        scene.addObject(object);
        return object;
    }
    // Adds a behaviour of that code, parsed; the behaviour.
    CMC_Behaviour* behaviour(const char* name, const std::string& code) {
        auto* made = add(new CMC_Behaviour(&scene, CXString(name), CXString(code.c_str())));
        made->init();
        return made;
    }

    CMC_ObjectsContainer scene;
};

// The interpreter's loop: the counter I, the hit counter HITS, the body BODY ("I^ADD(1);" and an @IF true
// in the last of the rounds only, which runs DONE: "HITS^ADD(1);") and the outer behaviour MAIN of the
// given code.
struct LoopScene : ScriptScene {
    LoopScene(const std::string& mainCode, int rounds) {
        counter = add(new CMC_Integer(CXString("I")));
        hits = add(new CMC_Integer(CXString("HITS")));
        behaviour("DONE", "HITS^ADD(1);");
        behaviour("BODY", "I^ADD(1);@IF(I'" + std::to_string(rounds) + ",\"DONE\",\"\");");
        main = behaviour("MAIN", mainCode);
    }

    CMC_Integer* counter = nullptr;
    CMC_Integer* hits = nullptr;
    CMC_Behaviour* main = nullptr;
};

} // namespace tandrel::bench
