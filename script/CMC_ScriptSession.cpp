/*
 * Ties a script application to whatever set up its pools and runners, and passes the engine's
 * calls on to that application. The maker tries application.bin when allowed and turns to
 * application.def otherwise. A session therefore comes in two forms: with a parser that it owns,
 * or with a null parser, which means build started the machinery directly and the destructor has
 * to stop it directly.
 */
#include "script/CMC_ScriptSession.h"

#include "core/CFile.h"
#include "script/CMC_Application.h"
#include "script/CMC_StructureParser.h"
#include "script/CMC_Variable.h"

namespace {

const CXString kBinaryApplication("application.bin");
const CXString kDefinition("application.def");

} // namespace

CMC_ScriptSession::CMC_ScriptSession(CMC_Application* application, CMC_StructureParser* parser)
    : m_application(application), m_parser(parser) {}

CMC_ScriptSession::~CMC_ScriptSession() {
    delete m_application;
    if (m_parser != nullptr)
        delete m_parser;
    else
        CMC_StructureParser::doneMachinery();
}

void CMC_ScriptSession::initialize() { m_application->initialize(nullptr); }

void CMC_ScriptSession::storeBinary() { m_application->storeBinary(); }

bool CMC_ScriptSession::domodal() { return m_application->domodal(); }

CXString CMC_ScriptSession::getNextGame() { return m_application->getNextGame(); }

void CMC_ScriptSession::setNextGame(const CXString& name) { m_application->setNextGame(name); }

CMC_ScriptSessionMaker& CMC_ScriptSessionMaker::instance() {
    // Constructed on the first call, so registerAll can hand out its address without depending on
    // the order of static initialization.
    static CMC_ScriptSessionMaker maker;
    return maker;
}

CScriptSession* CMC_ScriptSessionMaker::build(CWindow* window, bool allowBinary) {
    if (allowBinary && CFile::fileExists(kBinaryApplication)) {
        // Each way out of this branch pairs this with one doneMachinery: the failure path below,
        // or the session's destructor by way of the null parser.
        CMC_StructureParser::initializeMachinery();
        auto* application = new CMC_Application(window);
        if (application->LastError() == 0) return new CMC_ScriptSession(application, nullptr);
        // A binary form that cannot be read gives way to the definition.
        delete application;
        CMC_StructureParser::doneMachinery();
    }
    auto* parser = new CMC_StructureParser(window, kDefinition);
    CMC_Application* application = parser->getMCApplication();
    // Without an application no session takes over the parser, so it is deleted here and the
    // caller must expect null.
    if (application == nullptr) {
        delete parser;
        return nullptr;
    }
    return new CMC_ScriptSession(application, parser);
}

void CMC_ScriptSessionMaker::setGameIni(CConfig* config) { CMC_Variable::setGameIni(config); }

CConfig* CMC_ScriptSessionMaker::getGameIni() const { return CMC_Variable::getGameIni(); }
