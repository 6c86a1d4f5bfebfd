/*
 * Keeps the shared runners and finds them by type number. registerRunner stores a maker in the
 * registry, create turns it into a runner with a prepared method table, and getRunner searches the
 * slot table and gives whatever the slot's pointer holds at that moment. The static pointers own
 * the runners: initialize fills the empty ones, done deletes and nulls them. The makers outlive
 * done, so a later initialize builds the runners anew.
 */
#include "script/CMC_RunnerFactory.h"

#include "script/CMC_Runner.h"

#include <array>

// Null before any code runs (constant initialisation), so a registration made while other static
// objects are being built already finds the pointers in this state.
CMC_Runner* CMC_RunnerFactory::pAnimoRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pAppRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pArrayRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pBehaviourRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pButtonRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pCORunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pCNVLoaderRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pConditionRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pDialogRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pEditBoxRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pEpisodeRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pFontRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pGroupRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pImageRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pKeyboardRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pMouseRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pRandRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pSceneRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pSequenceRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pSoundRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pSystemRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pTextRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pTimerRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pVariableRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pNetServerRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pNetClientRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pDummyRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pFilterRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pStaticFilterRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pVectorRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pPathRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pQueneRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pCanvasRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pPatternRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pScrollRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pStructureRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pDatabaseRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pClassRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pVGORunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pMultiArrayRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pJoystickRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pMovieRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pGrBufferRunner = nullptr;
CMC_Runner* CMC_RunnerFactory::pInternetRunner = nullptr;

namespace {

using Factory = CMC_RunnerFactory;

// One runner slot and the type numbers it serves, in creation order.
struct Slot {
    CMC_Runner** pointer;
    // How many entries of types are in use. The rest are zero, and 0 is itself a served type
    // (pDummyRunner), so a search must stop at count: for {10, 11} it looks at two entries, not at
    // the three zeros behind them.
    int count;
    std::array<int, 5> types;
};

// Registry::makers is indexed by the same position, so both sizes have to change together. A type
// listed twice would resolve to the earlier slot. pVariableRunner fills all five places of types;
// a sixth type needs a larger array.
const std::array<Slot, 44> kSlots = {{
    {&Factory::pAnimoRunner, 1, {2000}},
    {&Factory::pAppRunner, 1, {1000}},
    {&Factory::pArrayRunner, 1, {3001}},
    {&Factory::pBehaviourRunner, 1, {13}},
    {&Factory::pButtonRunner, 1, {2001}},
    {&Factory::pCORunner, 1, {103}},
    {&Factory::pCNVLoaderRunner, 1, {12000}},
    {&Factory::pConditionRunner, 2, {10, 11}},
    {&Factory::pDialogRunner, 1, {2013}},
    {&Factory::pEditBoxRunner, 1, {2009}},
    {&Factory::pEpisodeRunner, 1, {1001}},
    {&Factory::pFontRunner, 1, {2002}},
    {&Factory::pGroupRunner, 1, {3000}},
    {&Factory::pImageRunner, 1, {2008}},
    {&Factory::pKeyboardRunner, 1, {101}},
    {&Factory::pMouseRunner, 1, {100}},
    {&Factory::pRandRunner, 1, {102}},
    {&Factory::pSceneRunner, 1, {1002}},
    {&Factory::pSequenceRunner, 1, {2004}},
    {&Factory::pSoundRunner, 1, {2005}},
    {&Factory::pSystemRunner, 1, {11000}},
    {&Factory::pTextRunner, 1, {2006}},
    {&Factory::pTimerRunner, 1, {2007}},
    {&Factory::pVariableRunner, 5, {1, 2, 3, 4, 12}},
    {&Factory::pNetServerRunner, 1, {2011}},
    {&Factory::pNetClientRunner, 1, {2012}},
    {&Factory::pDummyRunner, 1, {0}},
    {&Factory::pFilterRunner, 1, {2014}},
    {&Factory::pStaticFilterRunner, 1, {2015}},
    {&Factory::pVectorRunner, 1, {2016}},
    {&Factory::pPathRunner, 1, {2017}},
    {&Factory::pQueneRunner, 2, {2018, 2019}},
    {&Factory::pCanvasRunner, 1, {2020}},
    {&Factory::pPatternRunner, 1, {2021}},
    {&Factory::pScrollRunner, 1, {2022}},
    {&Factory::pStructureRunner, 1, {3002}},
    {&Factory::pDatabaseRunner, 1, {3003}},
    {&Factory::pClassRunner, 1, {3004}},
    {&Factory::pVGORunner, 1, {3005}},
    {&Factory::pMultiArrayRunner, 1, {3006}},
    {&Factory::pJoystickRunner, 1, {2023}},
    {&Factory::pMovieRunner, 1, {2024}},
    {&Factory::pGrBufferRunner, 1, {2026}},
    {&Factory::pInternetRunner, 1, {2027}},
}};

// The registration table: each slot's maker, and whether the factory is initialised.
struct Registry {
    // makers[i] belongs to kSlots[i]; a slot nobody registered stays null and is skipped by
    // create.
    std::array<Factory::Maker, 44> makers{};
    bool initialized = false;
};

Registry& registry() {
    // Built at the first call, so that registerRunner works from the constructor of a static
    // object in another file, whatever the order in which files are initialised.
    static Registry instance;
    return instance;
}

// Creates the runner of the slot at that position when it has a maker and is empty.
void create(std::size_t index) {
    Factory::Maker maker = registry().makers[index];
    CMC_Runner** pointer = kSlots[index].pointer;
    // A filled slot is left alone: a repeated initialize keeps the existing runners, and a maker
    // registered over one takes effect only after done has emptied the slot.
    if (maker == nullptr || *pointer != nullptr) return;
    *pointer = maker();
    // Called on the finished object, since a virtual call from the base constructor would not
    // reach the derived runner's version.
    if (*pointer != nullptr) (*pointer)->prepareMthHashSet();
}

} // namespace

void CMC_RunnerFactory::initialize() {
    for (std::size_t i = 0; i < kSlots.size(); ++i) create(i);
    registry().initialized = true;
}

void CMC_RunnerFactory::done() {
    for (const Slot& slot : kSlots) {
        // The pointer is nulled right after, because create takes a non-null pointer for an
        // existing runner.
        delete *slot.pointer;
        *slot.pointer = nullptr;
    }
    registry().initialized = false;
}

void CMC_RunnerFactory::resetGameState() {
    for (const Slot& slot : kSlots) {
        if (*slot.pointer != nullptr) (*slot.pointer)->resetGameState();
    }
}

// Type 12 is found as the fifth entry of pVariableRunner and 2019 as the second of pQueneRunner;
// 2025 is in no slot and gives null.
CMC_Runner* CMC_RunnerFactory::getRunner(int type) {
    for (const Slot& slot : kSlots) {
        for (int i = 0; i < slot.count; ++i) {
            if (slot.types[static_cast<std::size_t>(i)] == type) return *slot.pointer;
        }
    }
    return nullptr;
}

bool CMC_RunnerFactory::registerRunner(CMC_Runner** slot, Maker maker) {
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
        if (kSlots[i].pointer != slot) continue;
        // The last maker registered counts. A null maker takes the earlier one away but leaves a
        // runner already made in place.
        registry().makers[i] = maker;
        if (registry().initialized) create(i);
        return true;
    }
    return false;
}
