/*
 * Carries script method calls on a SOUND over to the engine sound it holds. One name table serves
 * twice: it registers the script names and decides in run which numbers are handled here. run
 * fetches the engine sound from the object at each call and keeps no state of its own, so a sound
 * let go of between two calls is simply seen as null.
 */
#include "objects/graphic/CMC_Sound_Runner.h"

#include "media/CSound4.h"
#include "objects/graphic/CMC_Animo_Runner.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/graphic/CMC_Sound.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// run recognises a number only if it stands here, so a new method needs an entry as well as its
// enum value and case.
constexpr CMC_Runner::MethodName kNames[] = {
    {"PLAY", 1}, {"STOP", 2}, {"PAUSE", 3}, {"RESUME", 4}, {"LOAD", 7},
    {"SETVOLUME", 8}, {"SETPAN", 9}, {"SETFREQ", 10}, {"ISPLAYING", 11},
};

} // namespace

void CMC_Sound_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Sound_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pSoundRunner,
                                             CMC_RunnerFactory::make<CMC_Sound_Runner>);
}

CMC_Result CMC_Sound_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Sound*>(target);
    bool known = false;
    for (const CMC_Runner::MethodName& name : kNames) known = known || name.number == method;
    if (object == nullptr || !known) return CMC_Runner::run(method, target, container, parameters);
    CSound4* sound = object->getSound();
    // LOAD reads into an engine sound that already exists and cannot make one, so it fails here;
    // ISPLAYING still needs a boolean for the script to test.
    if (sound == nullptr) {
        if (method == LOAD || method == ISPLAYING) return CMC_VariableFactory::pooledBool(false);
        return nullptr;
    }
    switch (method) {
        case PLAY: sound->play(); return nullptr;
        // The argument is read only when one was given; STOP without arguments passes true.
        case STOP: sound->stop(M::count(parameters) >= 1 ? M::boolArg(this, parameters, 0) : true); return nullptr;
        case PAUSE: sound->pause(); return nullptr;
        case RESUME: sound->resume(); return nullptr;
        case LOAD: return CMC_VariableFactory::pooledBool(sound->Load(M::textArg(this, parameters, 0)));
        case SETVOLUME: sound->setVolume(CMC_Animo_Runner::volumeOf(M::intArg(this, parameters, 0))); return nullptr;
        case SETPAN: sound->setPanning(CMC_Animo_Runner::panOf(M::intArg(this, parameters, 0))); return nullptr;
        case SETFREQ: sound->setFrequency(M::intArg(this, parameters, 0)); return nullptr;
        case ISPLAYING: return CMC_VariableFactory::pooledBool(sound->isPlaying());
        default: return nullptr;
    }
}
