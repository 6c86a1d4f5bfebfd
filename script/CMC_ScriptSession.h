#pragma once
#include "shell/CScriptSession.h"

// The script layer's side of the engine application: a session owns one
// script application and the parser (or the pools and runners) that built
// it, and deletes the application first, since the parser's end releases
// the pools and runners every script needs.
class CMC_ScriptSession : public CScriptSession {
public:
    /// Owns the application and the parser (null when the binary form made its own pools and runners).
    CMC_ScriptSession(CMC_Application* application, CMC_StructureParser* parser);
    ~CMC_ScriptSession() override;
    CMC_ScriptSession(const CMC_ScriptSession&) = delete;
    CMC_ScriptSession& operator=(const CMC_ScriptSession&) = delete;

    CMC_Application* application() const override { return m_application; }
    CMC_StructureParser* parser() const override { return m_parser; }
    void initialize() override;
    void storeBinary() override;
    bool domodal() override;
    CXString getNextGame() override;
    void setNextGame(const CXString& name) override;

private:
    CMC_Application* m_application;
    CMC_StructureParser* m_parser;
};

// Builds sessions from "application.bin" or "application.def" in the
// current folder, and keeps the game's ini file for the value types.
class CMC_ScriptSessionMaker : public CScriptSessionMaker {
public:
    /// The one maker the script layer registers with the engine application.
    static CMC_ScriptSessionMaker& instance();

    CScriptSession* build(CWindow* window, bool allowBinary) override;
    void setGameIni(CConfig* config) override;
    CConfig* getGameIni() const override;
};
