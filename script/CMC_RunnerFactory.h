#pragma once

class CMC_Runner;

// The shared runners, one per object type, created together at start and
// destroyed together at the end. Each slot is created by the maker that its
// runner class registers; a slot without a maker stays null, and so does
// getRunner of the types it serves.
class CMC_RunnerFactory {
public:
    /// Makes a new runner (its method table is prepared by the factory).
    using Maker = CMC_Runner* (*)();

    static CMC_Runner* pAnimoRunner;
    static CMC_Runner* pAppRunner;
    static CMC_Runner* pArrayRunner;
    static CMC_Runner* pBehaviourRunner;
    static CMC_Runner* pButtonRunner;
    static CMC_Runner* pCORunner;
    static CMC_Runner* pCNVLoaderRunner;
    static CMC_Runner* pConditionRunner;
    static CMC_Runner* pDialogRunner;
    static CMC_Runner* pEditBoxRunner;
    static CMC_Runner* pEpisodeRunner;
    static CMC_Runner* pFontRunner;
    static CMC_Runner* pGroupRunner;
    static CMC_Runner* pImageRunner;
    static CMC_Runner* pKeyboardRunner;
    static CMC_Runner* pMouseRunner;
    static CMC_Runner* pRandRunner;
    static CMC_Runner* pSceneRunner;
    static CMC_Runner* pSequenceRunner;
    static CMC_Runner* pSoundRunner;
    static CMC_Runner* pSystemRunner;
    static CMC_Runner* pTextRunner;
    static CMC_Runner* pTimerRunner;
    static CMC_Runner* pVariableRunner;
    static CMC_Runner* pNetServerRunner;
    static CMC_Runner* pNetClientRunner;
    static CMC_Runner* pDummyRunner;
    static CMC_Runner* pFilterRunner;
    static CMC_Runner* pStaticFilterRunner;
    static CMC_Runner* pVectorRunner;
    static CMC_Runner* pPathRunner;
    static CMC_Runner* pQueneRunner;
    static CMC_Runner* pCanvasRunner;
    static CMC_Runner* pPatternRunner;
    static CMC_Runner* pScrollRunner;
    static CMC_Runner* pStructureRunner;
    static CMC_Runner* pDatabaseRunner;
    static CMC_Runner* pClassRunner;
    static CMC_Runner* pVGORunner;
    static CMC_Runner* pMultiArrayRunner;
    static CMC_Runner* pJoystickRunner;
    static CMC_Runner* pMovieRunner;
    static CMC_Runner* pGrBufferRunner;
    static CMC_Runner* pInternetRunner;

    CMC_RunnerFactory() = delete;

    /// Creates, in slot order, every runner that has a maker and is not created yet, each followed by its
    /// prepareMthHashSet.
    static void initialize();
    /// Destroys every runner in slot order and sets its slot to null.
    static void done();
    /// Clears what a game left in every runner made (CMC_Runner::resetGameState), so that runners kept
    /// from one game serve the next as new ones would.
    static void resetGameState();
    /// The runner serving the type number, or null (also for every type whose runner is not made).
    static CMC_Runner* getRunner(int type);
    /// Sets the maker of a slot (one of the pointers above); while the factory is initialised an empty
    /// slot is filled at once. False for an address that is no slot.
    static bool registerRunner(CMC_Runner** slot, Maker maker);
    /// A maker for a runner class with a default constructor.
    template <typename Runner>
    static CMC_Runner* make() {
        return new Runner();
    }
};
