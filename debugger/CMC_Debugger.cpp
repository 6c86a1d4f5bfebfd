#include "debugger/CMC_Debugger.h"

#include "core/CEdition.h"
#include "core/CLog.h"
#include "core/CXArray.h"
#include "core/CXString.h"
#include "platform/Cp1250.h"
#include "debugger/CDebugDialogs.h"
#include "debugger/CDebugTrace.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RefreshSink.h"
#include "script/CMC_Runner.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

CMC_Debugger::CMC_Debugger(CWindow* window) : m_window(window), m_dialogs(std::make_unique<CDebugDialogs>(*this)) {}

CMC_Debugger::~CMC_Debugger() {
    if (CMC_Behaviour_Entry::debugger == this) CMC_Behaviour_Entry::debugger = nullptr;
    if (CMC_RefreshSink::get() == m_dialogs.get()) CMC_RefreshSink::setSink(nullptr);
    // The process-wide switches of a stop do not outlive the debugger (the managers may be gone already).
    if (m_stopped) {
        CWindow::resume();
        CXTimer::enable(true);
    }
}

// --- The one debugger -------------------------------------------------------------------------------

CMC_Debugger* CMC_Debugger::install() {
    CEdition::setDevelopment(true);
    if (CMC_Debugger* existing = get()) return existing;
    auto* debugger = new CMC_Debugger(nullptr);
    CMC_Behaviour_Entry::debugger = debugger;
    // Its windows hear of new scenes and of changed variables and arrays.
    CMC_RefreshSink::setSink(debugger->m_dialogs.get());
    return debugger;
}

void CMC_Debugger::uninstall() {
    doneDebugger(nullptr);
    CEdition::setDevelopment(false);
}

CMC_Debugger* CMC_Debugger::get() { return dynamic_cast<CMC_Debugger*>(CMC_Behaviour_Entry::debugger); }

void CMC_Debugger::initDebugger(CWindow* window) {
    CMC_Debugger* debugger = install();
    debugger->attach(window);
    CCommandLine6* commandLine = window != nullptr ? window->getCommandLineIfc() : nullptr;
    if (commandLine != nullptr) debugger->setExecStackDepth(stackDepthFrom(commandLine->getValue(CXString("stack"))));
}

void CMC_Debugger::doneDebugger(CWindow* /*window*/) {
    CMC_Debugger* debugger = get();
    CMC_Behaviour_Entry::debugger = nullptr;
    delete debugger;
}

int CMC_Debugger::stackDepthFrom(const CXString& word) {
    if (word.GetLength() == 0) return DEFAULT_STACK_DEPTH;
    return std::atoi(word.c_str());
}

bool CMC_Debugger::onWindowCommand(int id) { return m_dialogs->onWindowCommand(window(), id); }

void CMC_Debugger::showDebugger() { m_dialogs->showDebug(); }

bool CMC_Debugger::upkeep() {
    const bool shown = m_dialogs->upkeep(window());
    const bool changed = shown || m_statements != m_statementsShown || m_stopped != m_stoppedShown;
    m_statementsShown = m_statements;
    m_stoppedShown = m_stopped;
    return changed && m_windowsOpen;
}

bool CMC_Debugger::drawDialogs(int displayWidth, int displayHeight) {
    m_windowsOpen = m_dialogs->draw(displayWidth, displayHeight);
    return m_windowsOpen;
}

// --- The statement hook -----------------------------------------------------------------------------

CMC_Result CMC_Debugger::call(CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement,
                              CMC_ObjectsContainer* container, CXVector* parameters, CMC_Object* target,
                              CMC_Object* self, CMC_Runner* runner, int method, const CXString& methodName,
                              CXArray* arguments) {
    ++m_statements;
    // A stop is leaving its run: what the stopped statement still evaluates calls nothing.
    if (m_unwinding) {
        if (CMC_Behaviour::getRunNesting() > 0) return CMC_Result::control(CMC_Result::Code::BREAK);
        m_unwinding = false;
    }
    if (!m_breakRequest && (behaviour == nullptr || behaviour->getBreakpoint() == -1)) {
        const int depth = ++m_depth;
        dispInfo(container, behaviour, statement, depth);
        CMC_Result result = method == -1 ? runner->run(methodName, target, container, parameters)
                                         : runner->run(method, target, container, parameters);
        // The same line again after the call, as the trace has always been read: a pair brackets the call, and
        // the lines of the statements it ran stand between them at a higher depth.
        dispInfo(container, behaviour, statement, depth);
        --m_depth;
        return result;
    }

    // A stop: the game freezes and the behaviour's run ends here.
    pauseGame();
    m_breakRequest = false;
    onBreakpoint(behaviour, statement);
    m_suspendedBehaviour.reset(behaviour);
    m_suspendedObject.reset(self);
    m_hadObject = self != nullptr;
    // The run's argument list stays its caller's: the stop keeps copies of the texts.
    m_arguments.clear();
    m_hadArguments = arguments != nullptr;
    if (arguments != nullptr) {
        for (int i = 0; i < arguments->getSize(); ++i) {
            const auto* text = static_cast<const CXString*>(arguments->at(i));
            m_arguments.push_back(text != nullptr ? text->str() : std::string());
        }
    }
    m_stopped = true;
    m_unwinding = CMC_Behaviour::getRunNesting() > 0;
    return CMC_Result::control(CMC_Result::Code::BREAK);
}

void CMC_Debugger::onRunEnd(CMC_Behaviour* /*behaviour*/) { m_unwinding = false; }

void CMC_Debugger::dispInfo(CMC_ObjectsContainer* container, CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement,
                            int depth) {
    // The text is built only when a log listens (logging on). A statement of no behaviour shows an empty name.
    if (!CLog::isListening()) return;
    CDebugTrace::write(container, behaviour != nullptr ? behaviour->getName() : CXString(),
                       statement != nullptr ? statement->getLine() : CXString(), depth);
}

void CMC_Debugger::onBreakpoint(CMC_Behaviour* behaviour, CMC_Behaviour_Entry* statement) {
    // The Debug window shows the stop; a closed one opens again, else the frozen game could not go on.
    m_dialogs->showDebug();
    m_stopText = "[" + (behaviour != nullptr ? behaviour->getName().str() : std::string()) + "] -> " +
                 (statement != nullptr ? statement->getLine().str() : std::string());
    if (behaviour != nullptr) {
        m_callsText = callsText(*behaviour);
        m_averageText = averageText(*behaviour);
        m_totalText = totalText(*behaviour);
    } else {
        m_callsText = "0 times";
        m_averageText = "0 ms";
        m_totalText = "0 ms";
    }
}

CMC_Behaviour* CMC_Debugger::getSuspendedBehaviour() const {
    return static_cast<CMC_Behaviour*>(m_suspendedBehaviour.get());
}

// --- Resuming ---------------------------------------------------------------------------------------

void CMC_Debugger::dbg_run() {
    if (!m_stopped) return;
    // The suspension is taken over first: a stop while the game resumes (a sound's ONRESUMED) or during the
    // run below is a new one and stays.
    m_stopped = false;
    m_unwinding = false;
    m_stopText = "Running...";
    CMC_ObjectHandle behaviourHandle(m_suspendedBehaviour.get());
    CMC_ObjectHandle selfHandle(m_suspendedObject.get());
    const bool hadObject = m_hadObject;
    std::vector<std::string> texts = std::move(m_arguments);
    const bool hadArguments = m_hadArguments;
    m_suspendedBehaviour.reset();
    m_suspendedObject.reset();
    m_arguments.clear();
    m_hadObject = false;
    m_hadArguments = false;
    // Its breakpoint is remembered before anything runs.
    const auto* suspended = static_cast<const CMC_Behaviour*>(behaviourHandle.get());
    const int breakpoint = suspended != nullptr ? suspended->getBreakpoint() : -1;

    resumeGame();
    // A stop that came while resuming keeps the game frozen.
    if (m_stopped) pauseGame();

    // With the behaviour or its object gone (before or while resuming), Run only resumes.
    auto* behaviour = static_cast<CMC_Behaviour*>(behaviourHandle.get());
    CMC_Object* self = selfHandle.get();
    if (behaviour == nullptr || (hadObject && self == nullptr)) return;
    CXArray* arguments = nullptr;
    if (hadArguments) {
        arguments = new CXArray(static_cast<int>(texts.size()) + 1, 0.75f);
        for (const std::string& text : texts) arguments->add(new CXString(text.c_str()));
    }
    behaviour->setBreakpoint(-1);
    behaviour->run(self, arguments, true);
    CMC_Behaviour_Runner::flushParams(arguments);
    if (auto* still = static_cast<CMC_Behaviour*>(behaviourHandle.get())) still->setBreakpoint(breakpoint);
}

CWindow* CMC_Debugger::window() const { return m_window != nullptr ? m_window : CWindow::getCurrentWindow(); }

void CMC_Debugger::pauseGame() {
    CWindow* engineWindow = window();
    CApplication* application = engineWindow != nullptr ? engineWindow->GetApplicationInterface() : nullptr;
    CMediaManagersMaker* media = application != nullptr ? application->getMediaMaker() : nullptr;
    if (media != nullptr) {
        media->pause(application->getAnimoManagerIfc());
        media->pause(application->getSoundManagerIfc());
    }
    CWindow::pause();
    CXTimer::enable(false);
}

void CMC_Debugger::resumeGame() {
    CWindow* engineWindow = window();
    CApplication* application = engineWindow != nullptr ? engineWindow->GetApplicationInterface() : nullptr;
    CMediaManagersMaker* media = application != nullptr ? application->getMediaMaker() : nullptr;
    if (media != nullptr) {
        media->resume(application->getAnimoManagerIfc(), nullptr);
        media->resume(application->getSoundManagerIfc());
    }
    CWindow::resume();
    CXTimer::enable(true);
}

// --- Execution stack and profile --------------------------------------------------------------------

void CMC_Debugger::onStatement(CMC_Behaviour* /*behaviour*/, CMC_Behaviour_Entry* statement) {
    if (m_stackPaused || statement == nullptr) return;
    pushStackLine(statement->getLineView());
}

void CMC_Debugger::addExecStackLine(const CXString& text, const CXString& /*behaviourName*/) {
    if (m_stackPaused) return;
    pushStackLine(text.view());
}

std::size_t CMC_Debugger::stackLimit() const {
    // A larger depth is held to the same bound as 0: memory must not grow with every statement of a long run.
    return m_stackDepth > 0 ? std::min(static_cast<std::size_t>(m_stackDepth), UNBOUNDED_STACK_LIMIT)
                            : UNBOUNDED_STACK_LIMIT;
}

void CMC_Debugger::pushStackLine(std::string_view text) {
    // The list selects its newest line; only the very first line at depth 0 comes with none (the count, 0,
    // equals the depth there, and the selection goes one above the count).
    m_stackSelected = !(m_stackDepth == 0 && m_stackCount == 0);
    // Until the ring is full its lines lie in order from the start; then the oldest line's storage takes the
    // newest.
    if (m_stackCount < stackLimit()) {
        m_stack.push_back(StackLine{std::string(text), std::string(), false});
        ++m_stackCount;
        return;
    }
    StackLine& line = m_stack[m_stackHead];
    line.text.assign(text);
    line.converted = false;
    m_stackHead = (m_stackHead + 1) % m_stack.size();
}

std::vector<std::string> CMC_Debugger::getExecStack() const {
    std::vector<std::string> lines;
    lines.reserve(m_stackCount);
    for (std::size_t i = 0; i < m_stackCount; ++i) lines.push_back(m_stack[(m_stackHead + i) % m_stack.size()].text);
    return lines;
}

const std::string& CMC_Debugger::execStackLineShown(std::size_t i) const {
    const StackLine& line = m_stack[(m_stackHead + i) % m_stack.size()];
    if (!line.converted) {
        line.shown = platform::Cp1250::toUtf8(line.text);
        line.converted = true;
    }
    return line.shown;
}

void CMC_Debugger::setExecStackDepth(int depth) {
    m_stackDepth = depth;
    // The ring is laid out again from its oldest line, keeping the newest ones the new limit allows.
    std::vector<StackLine> lines;
    lines.reserve(m_stackCount);
    for (std::size_t i = 0; i < m_stackCount; ++i) lines.push_back(std::move(m_stack[(m_stackHead + i) % m_stack.size()]));
    const std::size_t keep = std::min(lines.size(), stackLimit());
    m_stack.assign(std::make_move_iterator(lines.end() - static_cast<std::ptrdiff_t>(keep)),
                   std::make_move_iterator(lines.end()));
    m_stackHead = 0;
    m_stackCount = keep;
}

std::string CMC_Debugger::callsText(const CMC_Behaviour& behaviour) {
    const int calls = behaviour.getCalls();
    return std::to_string(calls) + (calls == 1 ? " time" : " times");
}

std::string CMC_Debugger::averageText(const CMC_Behaviour& behaviour) {
    return std::to_string(behaviour.getAvgBehTime()) + " ms";
}

std::string CMC_Debugger::totalText(const CMC_Behaviour& behaviour) {
    return std::to_string(behaviour.getTotalBehTime()) + " ms";
}
