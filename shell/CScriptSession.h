#pragma once
#include "core/CXString.h"

class CConfig;
class CMC_Application;
class CMC_StructureParser;
class CWindow;

// One built script application, as the engine application sees it. The
// script layer lives above the shell, so the engine application reaches it
// only through this interface and the maker below, which the script layer
// hands over at start-up (CMC_ScriptTypes::registerAll).
class CScriptSession {
public:
    /// Deletes the script application, then whatever built it (the parser, or the pools and runners).
    virtual ~CScriptSession() = default;
    /// The script application (never null while the session lives).
    virtual CMC_Application* application() const = 0;
    /// The parser that built the application (null when it came from its binary form).
    virtual CMC_StructureParser* parser() const = 0;
    /// Initialises the application: its first episode and scene are entered.
    virtual void initialize() = 0;
    /// Stores the application's binary form instead of initialising it.
    virtual void storeBinary() = 0;
    /// The frame step of the application; true when a script asked for another game.
    virtual bool domodal() = 0;
    /// The game a script asked for (empty: none).
    virtual CXString getNextGame() = 0;
    /// Replaces the request for another game (empty clears it).
    virtual void setNextGame(const CXString& name) = 0;
};

// Builds script sessions for the engine application.
class CScriptSessionMaker {
public:
    virtual ~CScriptSessionMaker() = default;
    /// Builds the script application in the current folder: its binary form first when allowed and
    /// readable, else its definition. Null when none could be built.
    virtual CScriptSession* build(CWindow* window, bool allowBinary) = 0;
    /// Makes the file the game's ini file for scripts (null: the game has none).
    virtual void setGameIni(CConfig* config) = 0;
    /// The game's ini file that scripts use (null: none).
    virtual CConfig* getGameIni() const = 0;
};
