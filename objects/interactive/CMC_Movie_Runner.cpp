/*
 * Maps the script methods of a MOVIE to calls on its movie player. Each call first fetches the
 * player from the object, and a null one, as after done, ends the call before any argument is
 * read. Missing arguments either make a method do nothing or select a default, depending on the
 * method.
 */
#include "objects/interactive/CMC_Movie_Runner.h"

#include "media/CMoviePlayer.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_Movie.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

#include <cstdint>

namespace {

using M = CMC_GraphicMethods;

// The numbers must equal the Method enum, which run uses to choose its case.
constexpr CMC_Runner::MethodName kNames[] = {
    {"LOAD", 1}, {"SETPOSITION", 2}, {"PLAY", 3}, {"STOP", 4}, {"SETLOOP", 5},
    {"SEEK", 6}, {"ISPLAYING", 7},   {"PAUSE", 8}, {"RESUME", 9},
};

} // namespace

void CMC_Movie_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Movie_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pMovieRunner, CMC_RunnerFactory::make<CMC_Movie_Runner>);
}

CMC_Result CMC_Movie_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) {
    auto* movie = dynamic_cast<CMC_Movie*>(target);
    if (movie == nullptr || method < LOAD || method > RESUME) return CMC_Runner::run(method, target, container, parameters);
    CMoviePlayer* player = movie->getPlayer();
    // Only these two methods owe the script a value, so they answer FALSE and the rest return
    // nothing.
    if (player == nullptr) {
        if (method == LOAD || method == ISPLAYING) return CMC_VariableFactory::pooledBool(false);
        return nullptr;
    }
    const int count = M::count(parameters);
    switch (method) {
        // The count is tested first, so LOAD without a file name answers FALSE and leaves the
        // player's movie alone.
        case LOAD: return CMC_VariableFactory::pooledBool(count >= 1 && player->load(M::textArg(this, parameters, 0)));
        case SETPOSITION:
            if (count < 2) return nullptr;
            // The picture is invalidated at its old place and again at the new one. Without the
            // first call the area it leaves would not be marked for redrawing.
            player->Invalidate();
            player->SetPosition(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            player->Invalidate();
            return nullptr;
        case PLAY: player->play(); return nullptr;
        // STOP without an argument counts as TRUE, so it fires "ONFINISHED"; a script must pass
        // FALSE to stop quietly.
        case STOP: player->stop(count >= 1 ? M::boolArg(this, parameters, 0) : true); return nullptr;
        case SETLOOP:
            // Without both ends the whole movie loops.
            if (count >= 2) player->setRange(M::intArg(this, parameters, 0), M::intArg(this, parameters, 1));
            else player->setRange(0, -1);
            return nullptr;
        case SEEK:
            // The value is widened before the multiplication because 32 bits are too few: 300000
            // ms (five minutes) times 10000 is 3000000000, above the int limit of 2147483647.
            if (count >= 1) player->seekTime(int64_t{M::intArg(this, parameters, 0)} * CMoviePlayer::UNITS_PER_MS);
            return nullptr;
        case ISPLAYING: return CMC_VariableFactory::pooledBool(player->isPlaying());
        case PAUSE: player->pause(); return nullptr;
        case RESUME: player->resume(); return nullptr;
        default: return nullptr;
    }
}
