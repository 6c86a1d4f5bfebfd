/*
 * Connects the script's names for episode methods to calls on a CMC_Episode. The table supplies
 * the names and numbers, run picks the wrapper for a number, and each wrapper makes one call on
 * the episode. The moving methods give the script null whatever the episode did, while the two
 * queries answer with a pooled text variable. The runner keeps no state of its own between calls.
 */
#include "script/CMC_Episode_Runner.h"

#include "script/CMC_Episode.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_String.h"

namespace {

// A new method needs a row here, a case in run and a number inside the range that run tests.
constexpr CMC_Runner::MethodName kMethods[] = {
    {"NEXT", CMC_Episode_Runner::NEXT},
    {"PREV", CMC_Episode_Runner::PREV},
    {"BACK", CMC_Episode_Runner::BACK},
    {"RESTART", CMC_Episode_Runner::RESTART},
    {"GOTO", CMC_Episode_Runner::GOTO},
    {"GETLATESTSCENE", CMC_Episode_Runner::GETLATESTSCENE},
    {"GETCURRENTSCENE", CMC_Episode_Runner::GETCURRENTSCENE},
};

} // namespace

void CMC_Episode_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

bool CMC_Episode_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pEpisodeRunner,
                                             CMC_RunnerFactory::make<CMC_Episode_Runner>);
}

CMC_Result CMC_Episode_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                   CXVector* parameters) {
    // The test relies on the numbers running without gaps from 1 to 7; 0 or 8, for example, goes
    // to the base runner.
    if (method < NEXT || method > GETCURRENTSCENE) return CMC_Runner::run(method, target, container, parameters);
    auto* episode = dynamic_cast<CMC_Episode*>(target);
    // The cast gives null for a null target as well as for an object of another type, so the
    // wrappers can use the episode unchecked.
    if (episode == nullptr) return nullptr;
    switch (method) {
    case NEXT: return next(episode, container, parameters);
    case PREV: return prev(episode, container, parameters);
    case BACK: return back(episode, container, parameters);
    case RESTART: return restart(episode, container, parameters);
    case GOTO: return _goto(episode, container, parameters);
    case GETLATESTSCENE: return getLatestScene(episode, container, parameters);
    // After the range test only GETCURRENTSCENE is left for this branch.
    default: return getCurrentScene(episode, container, parameters);
    }
}

CMC_Variable* CMC_Episode_Runner::next(CMC_Episode* episode, CMC_ObjectsContainer*, CXVector*) {
    episode->next();
    return nullptr;
}

CMC_Variable* CMC_Episode_Runner::prev(CMC_Episode* episode, CMC_ObjectsContainer*, CXVector*) {
    episode->prev();
    return nullptr;
}

// With a history of A, B, C the episode records B as the target and drops C, leaving A, B.
CMC_Variable* CMC_Episode_Runner::back(CMC_Episode* episode, CMC_ObjectsContainer*, CXVector*) {
    episode->back();
    return nullptr;
}

CMC_Variable* CMC_Episode_Runner::restart(CMC_Episode* episode, CMC_ObjectsContainer*, CXVector*) {
    episode->restart();
    return nullptr;
}

CMC_Variable* CMC_Episode_Runner::_goto(CMC_Episode* episode, CMC_ObjectsContainer*, CXVector* parameters) {
    // The parameter getter hands back any conversion it made itself; a missing
    // name is no sub-scene and so clears a request of the same frame.
    CXString name;
    parameterText(parameters, 0, &name);
    episode->_goto(name);
    return nullptr;
}

CMC_Variable* CMC_Episode_Runner::getLatestScene(CMC_Episode* episode, CMC_ObjectsContainer*, CXVector*) {
    return CMC_VariableFactory::pooledText(episode->getLatestScene());
}

CMC_Variable* CMC_Episode_Runner::getCurrentScene(CMC_Episode* episode, CMC_ObjectsContainer*, CXVector*) {
    // Without a current scene (before entering or after leaving) the name is empty.
    CMC_Scene* current = episode->getCurrentScene();
    return CMC_VariableFactory::pooledText(current != nullptr ? current->getName() : CXString());
}
