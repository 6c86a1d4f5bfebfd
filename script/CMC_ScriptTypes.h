#pragma once

// The one start-up place that tells the script machinery which object types
// and runners the engine has: the creators of the definition keywords
// (INTEGER, STRING, BOOL, DOUBLE, ARRAY, STRUCT, GROUP, FIFO, LIFO, DATABASE,
// MULTIARRAY, CONDITION, COMPLEXCONDITION, EXPRESSION; BEHAVIOUR is built
// into the container) and the runner makers of the
// runner factory's slots, and the session maker through which the engine
// application builds games. Start-up code calls it before the engine
// application builds a game.
//
// Registering only fills the tables; the runners themselves are made by
// CMC_RunnerFactory::initialize, which must come after registerAll.
class CMC_ScriptTypes {
public:
    CMC_ScriptTypes() = delete;

    /// Registers every creator and runner maker the engine has; calling it again changes nothing.
    static void registerAll();
};
