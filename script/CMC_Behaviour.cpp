#include "script/CMC_Behaviour.h"

#include "core/CDepthBudget.h"
#include "core/CXArchive.h"
#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_BasicCondition.h"
#include "script/CMC_Behaviour_Entry.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_Expression.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_StatementHook.h"
#include "platform/Clock.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Structure.h"
#include "script/CMC_Variable.h"
#include "script/CMElement.h"
#include "shell/CPublicTrash.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <unordered_set>
#include <vector>

struct CMC_Behaviour::Trash {
    std::vector<CXObject*> order;
    std::unordered_set<CXObject*> members;
};

CMC_Behaviour::Trash* CMC_Behaviour::s_trash = nullptr;
int CMC_Behaviour::s_runNesting = 0;

namespace {

CXString part(const CXString& text, int start, int end) { return CMC_Behaviour_Entry::part(text, start, end); }

constexpr int kVectorCapacity = 101;
constexpr float kVectorGrowth = 0.75f;

// The window's timers of the behaviour's container, or null.
CXTimer* timersOf(CMC_ObjectsContainer* container) {
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    return window != nullptr ? window->GetTimerInterface() : nullptr;
}

} // namespace

// --- Construction -------------------------------------------------------------------------------

CXString CMC_Behaviour::unbrace(const CXString& code) {
    CXString text = code;
    if (!text.IsString()) return text;
    text.AllTrim();
    if (text.GetAt(0) == '{') text.right(1);
    if (text.IsString() && text.lastChar() == '}') text.left(text.GetLength() - 1);
    text.AllTrim();
    return text;
}

CMC_Behaviour::CMC_Behaviour(CMC_ObjectsContainer* container)
    : CMC_Object(CXString(), CMC_ObjectTypes::BEHAVIOUR) {
    setScene(container);
}

CMC_Behaviour::CMC_Behaviour(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Object(container, element, CMC_ObjectTypes::BEHAVIOUR) {
    if (element != nullptr) {
        m_code = unbrace(element->getPropertyValue(CXString("CODE")));
        m_conditionName = element->getPropertyValue(CXString("CONDITION"));
    }
    initializeBehaviours(container, element);
}

CMC_Behaviour::CMC_Behaviour(CMC_ObjectsContainer* container, const CXString& name, const CXString& code)
    : CMC_Object(name, CMC_ObjectTypes::BEHAVIOUR), m_code(unbrace(code)) {
    setScene(container);
}

CMC_Behaviour::~CMC_Behaviour() {
    // Whoever holds this behaviour (bindings, timers as their end, statements) sees it gone first.
    releaseHandles();
    if (m_timerId != 0 && m_timers != nullptr) m_timers->remove(m_timerId);
    // An end behaviour made for a timer run cut short; its container still exists unless this behaviour
    // has left for the window's trash, when the end was released already.
    if (!m_left) releaseEndBehaviour();
    // Deleted by its container while still in the window's trash (a timer run cut short by an
    // unloading scene): the trash must not reach it later.
    if (m_windowTrash != nullptr) m_windowTrash->remove(this);
    releaseLines(false);
    for (CMC_Behaviour_Entry** lines : m_retiredLines) CMC_Behaviour_Entry::deleteCodeLines(lines);
    m_retiredLines.clear();
    // A behaviour that left for the window's trash released its temporary objects then; its container may
    // be gone now.
    if (m_left) m_tempObjects.clear();
    flushTempObjects(0);
    CMC_Behaviour_Runner::flushParams(m_timerArguments);
    CMC_Behaviour_Runner::flushParams(m_pendingArguments);
}

CXString** CMC_Behaviour::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL"}); }

void CMC_Behaviour::serialize(CXArchive* archive) {
    if (archive == nullptr) return;
    CMC_Object::serialize(archive);
    if (archive->isStoring()) {
        *archive << m_code << m_conditionName;
        return;
    }
    CXString code;
    CXString condition;
    *archive >> &code >> &condition;
    if (archive->failed()) return;
    m_code = unbrace(code);
    m_conditionName = condition;
}

// --- Parsing ------------------------------------------------------------------------------------

void CMC_Behaviour::init() {
    CMC_Object::init();
    if (m_code.GetAt(0) == '{') m_code = part(m_code, 1, m_code.GetLength() - 1);
    done(false);
    if (m_code.IsString()) m_lines = CMC_Behaviour_Entry::getCodeLines(this, m_code);
}

bool CMC_Behaviour::done(bool flag) {
    releaseLines(flag);
    // Finalised by its unloading container, which destroys the temporary objects registered there
    // itself: the behaviour forgets them.
    if (flag && m_runDepth == 0) m_tempObjects.clear();
    return CMC_Object::done(flag);
}

void CMC_Behaviour::releaseLines(bool keepTempBehaviours) {
    if (m_lines == nullptr) return;
    for (CMC_Behaviour_Entry** line = m_lines; *line != nullptr; ++line) (*line)->releaseTempBeh(!keepTempBehaviours);
    CMC_Behaviour_Entry** lines = m_lines;
    m_lines = nullptr;
    // A run of this behaviour may be walking the old statements (a code block re-parsed from inside its
    // own run): they are kept until the outermost run ends.
    if (m_runDepth > 0) {
        m_retiredLines.push_back(lines);
    } else {
        CMC_Behaviour_Entry::deleteCodeLines(lines);
    }
}

void CMC_Behaviour::setParams(CXArray* arguments) {
    // The substituted code grows as needed (it is not cut at 10240 bytes).
    CXString code = CMC_Behaviour_Entry::fillParams(m_code, arguments);
    done(false);
    m_lines = CMC_Behaviour_Entry::getCodeLines(this, code);
}

int CMC_Behaviour::getLinesCount() const {
    int count = 0;
    for (CMC_Behaviour_Entry** line = m_lines; line != nullptr && *line != nullptr; ++line) ++count;
    return count;
}

void CMC_Behaviour::resolveCondition() {
    if (m_conditionName.IsString() && getScene() != nullptr) m_condition.reset(getScene()->getObject(m_conditionName));
}

CMC_BasicCondition* CMC_Behaviour::getConditionInterface() const {
    return dynamic_cast<CMC_BasicCondition*>(m_condition.get());
}

// --- Running ------------------------------------------------------------------------------------

bool CMC_Behaviour::run(CMC_Object* object, CXArray* arguments, bool useCondition) {
    if (!m_enabled || m_lines == nullptr) return false;
    // Runs nest on the C++ stack (B^RUN, bodies of @IF and @LOOP, events): a run the thread's stack has no
    // more room for is refused, as a disabled behaviour's would be, so endless recursion ends cleanly.
    CDepthBudget::Level level("behaviour run");
    if (!level) return false;
    if (useCondition && m_condition) {
        // A CONDITION that names something other than a condition guards nothing.
        CMC_BasicCondition* condition = getConditionInterface();
        if (condition != nullptr && !condition->valid(true)) return false;
    }
    bool broken = false;
    // A run releases every temporary object at its end, except that a nested run of the same behaviour
    // releases only the ones added during it: the outer run may still be using its own.
    std::size_t firstTemp = m_runDepth > 0 ? m_tempObjects.size() : 0;
    ++m_runDepth;
    ++s_runNesting;
    if (CMC_StatementHook* hook = CMC_Behaviour_Entry::debugger) [[unlikely]] {
        broken = runTraced(hook, object, arguments);
    } else {
        for (CMC_Behaviour_Entry** line = m_lines; *line != nullptr; ++line) {
            CMC_Result result = (*line)->run(object, arguments);
            if (result.isControl()) {
                broken = result.isBreak();
                break;
            }
            CMC_Behaviour_Entry::releaseResult(result);
        }
    }
    --s_runNesting;
    --m_runDepth;
    flushTempObjects(firstTemp);
    if (m_runDepth == 0) finishOutermostRun();
    return broken;
}

[[gnu::noinline]] bool CMC_Behaviour::runTraced(CMC_StatementHook* hook, CMC_Object* object, CXArray* arguments) {
    // The development edition counts and times the run, and tells the debugger of each statement.
    ++m_calls;
    const uint32_t start = platform::Clock::ticks();
    bool broken = false;
    // The statements stay while the run lasts (a re-parse keeps them aside until the run ends).
    for (CMC_Behaviour_Entry** line = m_lines; *line != nullptr; ++line) {
        hook->onStatement(this, *line);
        CMC_Result result = (*line)->run(object, arguments);
        if (result.isControl()) {
            broken = result.isBreak();
            break;
        }
        CMC_Behaviour_Entry::releaseResult(result);
    }
    m_totalTime += platform::Clock::ticks() - start;
    if (CMC_StatementHook* still = CMC_Behaviour_Entry::debugger) still->onRunEnd(this);
    return broken;
}

unsigned long CMC_Behaviour::getAvgBehTime() const {
    return m_calls > 0 ? m_totalTime / static_cast<uint32_t>(m_calls) : 0;
}

unsigned long CMC_Behaviour::getTotalBehTime() const { return m_calls > 0 ? m_totalTime : 0; }

void CMC_Behaviour::finishOutermostRun() {
    for (CMC_Behaviour_Entry** lines : m_retiredLines) CMC_Behaviour_Entry::deleteCodeLines(lines);
    m_retiredLines.clear();
    if (m_pendingArguments != nullptr) {
        CMC_Behaviour_Runner::flushParams(m_pendingArguments);
        m_pendingArguments = nullptr;
    }
    if (m_left) leftContainer();
}

void CMC_Behaviour::addTempObject(CMC_Object* object) {
    if (object == nullptr) return;
    m_tempObjects.emplace_back(object);
}

int CMC_Behaviour::getTempObjectsCount() const { return static_cast<int>(m_tempObjects.size()); }

void CMC_Behaviour::flushTempObjects(std::size_t from) {
    // Taken out before they are deleted, so a destructor that reaches this behaviour finds them gone.
    while (m_tempObjects.size() > from) {
        CMC_Object* object = m_tempObjects[from].get();
        m_tempObjects.erase(m_tempObjects.begin() + static_cast<std::ptrdiff_t>(from));
        if (object == nullptr) continue;  // destroyed already
        // Taken back from the container that holds it: one that has left it meanwhile (replaced under its
        // name, handed to a trash by RETURN) belongs to whoever holds it now.
        CMC_ObjectsContainer* container = getScene();
        if (container == nullptr || container->removeObject(object)) delete object;
    }
}

// --- Timer runs ---------------------------------------------------------------------------------

void CMC_Behaviour::runOnTimer(int interval, int tickLimit, CXArray* arguments, CMC_Behaviour* endBehaviour) {
    runOnTimer(interval, tickLimit, arguments, endBehaviour, false);
}

void CMC_Behaviour::runOnTimer(int interval, int tickLimit, CXArray* arguments, CMC_Behaviour* endBehaviour,
                               bool madeForTimer) {
    m_tickLimit = tickLimit;
    if (m_timerArguments != nullptr && m_timerArguments != arguments) CMC_Behaviour_Runner::flushParams(m_timerArguments);
    m_timerArguments = arguments;
    m_tickCount = 0;
    if (endBehaviour != getEndBehaviour()) releaseEndBehaviour();
    m_endBehaviour.reset(endBehaviour);
    m_ownsEnd = endBehaviour != nullptr && madeForTimer;
    CXTimer* timers = timersOf(getScene());
    if (timers == nullptr) return;
    if (m_timerId != 0 && m_timers != nullptr) m_timers->remove(m_timerId);
    // The id is a counter, never the behaviour's address.
    m_timerId = CXTimer::newId();
    m_timers = timers;
    timers->add(m_timerId, static_cast<uint32_t>(interval < 0 ? 0 : interval), this);
    CWindow* window = getScene()->getWindow();
    if (CPublicTrash* trash = window->getPublicTrashInterface()) {
        trash->add(this);
        m_windowTrash = trash;
    }
}

void CMC_Behaviour::onTimer(int id) {
    if (m_left) return;
    ++m_tickCount;
    if (m_timerArguments != nullptr && m_timerArguments->getSize() > 0) {
        if (auto* first = static_cast<CXString*>(m_timerArguments->at(0))) *first = CXString::toString(m_tickCount);
    }
    bool broken = run(this, m_timerArguments, false);
    if (m_left) return;  // the run took the behaviour out (BREAK on itself)
    if (!broken && (m_tickLimit <= 0 || m_tickCount != m_tickLimit)) return;
    if (m_timers != nullptr) m_timers->remove(m_timerId);
    // The end is taken over first, so that nothing its run does to this timer can release it meanwhile.
    CMC_ObjectHandle end(m_endBehaviour);
    bool made = m_ownsEnd;
    m_endBehaviour.reset();
    m_ownsEnd = false;
    if (end) {
        // It runs on a copy of the arguments: it may end the timer run itself (BREAK on THIS), which
        // releases them.
        CMC_ObjectHandle self(this);
        CXArray* arguments = copyArguments(m_timerArguments);
        static_cast<CMC_Behaviour*>(end.get())->run(this, arguments, true);
        CXString::releaseToVector(arguments);
        if (made) destroyMadeEnd(static_cast<CMC_Behaviour*>(end.get()));
        if (!self || m_left) return;
    }
    leaveTimer();
}

CMC_Behaviour* CMC_Behaviour::getEndBehaviour() const { return static_cast<CMC_Behaviour*>(m_endBehaviour.get()); }

void CMC_Behaviour::releaseEndBehaviour() {
    CMC_Behaviour* end = getEndBehaviour();
    bool made = m_ownsEnd;
    m_endBehaviour.reset();
    m_ownsEnd = false;
    if (made) destroyMadeEnd(end);
}

void CMC_Behaviour::destroyMadeEnd(CMC_Behaviour* end) {
    // Gone already, or running (its own code ended the timer run): nothing to do, or its container keeps it.
    if (end == nullptr || end->m_runDepth > 0) return;
    // Only while its container still holds it: one that has left it (BREAK, replaced under its name) is
    // kept by whoever it went to.
    CMC_ObjectsContainer* container = end->getScene();
    if (container != nullptr && container->removeObject(end)) delete end;
}

void CMC_Behaviour::_break() { leaveTimer(); }

void CMC_Behaviour::leaveTimer() {
    if (m_timerId != 0 && m_timers != nullptr) m_timers->remove(m_timerId);
    releaseEndBehaviour();
    setToDelete();
    CMC_ObjectsContainer* container = getScene();
    bool wasRegistered = container != nullptr && container->removeObject(this);
    // Arguments that a run in progress still reads are released when it ends.
    if (m_timerArguments != nullptr) {
        if (m_runDepth > 0) {
            if (m_pendingArguments != nullptr) CMC_Behaviour_Runner::flushParams(m_pendingArguments);
            m_pendingArguments = m_timerArguments;
        } else {
            CMC_Behaviour_Runner::flushParams(m_timerArguments);
        }
        m_timerArguments = nullptr;
    }
    if (m_windowTrash != nullptr) {
        // The window's trash deletes it within ten seconds; it must not touch its container then (the
        // scene may be gone), so what it holds there is released now, or when the current run ends.
        m_left = true;
        if (m_runDepth == 0) leftContainer();
    } else if (wasRegistered) {
        // A behaviour that was never on a timer has no one to delete it, and statements may still hold
        // it: the container keeps it until it unloads.
        container->keepInTrash(this);
    }
}

void CMC_Behaviour::onDiscard() {
    if (m_timerId != 0 && m_timers != nullptr) m_timers->remove(m_timerId);
    m_timerId = 0;
    releaseEndBehaviour();
    // The frame trash destroys it, perhaps after its container has gone: nothing of the container may be
    // touched then.
    m_left = true;
    if (m_runDepth == 0) leftContainer();
}

void CMC_Behaviour::leftContainer() {
    releaseLines(false);
    flushTempObjects(0);
}

// --- The trash ----------------------------------------------------------------------------------

void CMC_Behaviour::initTrash() {
    if (s_trash == nullptr) s_trash = new Trash();
}

void CMC_Behaviour::doneTrash() {
    if (s_trash == nullptr) return;
    // The game ends: what waits goes now, even while a behaviour runs.
    deleteTrashed();
    delete s_trash;
    s_trash = nullptr;
}

void CMC_Behaviour::addToTrash(CXObject* object) {
    if (object == nullptr) return;
    initTrash();
    if (s_trash->members.insert(object).second) s_trash->order.push_back(object);
}

void CMC_Behaviour::flushTrash() {
    if (s_trash == nullptr || s_runNesting > 0) return;
    deleteTrashed();
}

void CMC_Behaviour::deleteTrashed() {
    // A destructor may hand new objects to the trash: they wait for the next flush.
    std::vector<CXObject*> doomed;
    doomed.swap(s_trash->order);
    s_trash->members.clear();
    for (CXObject* object : doomed) delete object;
}

int CMC_Behaviour::getTrashSize() { return s_trash != nullptr ? static_cast<int>(s_trash->order.size()) : 0; }

// --- Immediate evaluation -----------------------------------------------------------------------

CMC_Result CMC_Behaviour::resolveParameter(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& text,
                                            CMC_Behaviour* behaviour) {
    CXString t = text;
    int caret = t.Find('^');
    t.AllTrim();
    char first = t.GetAt(0);
    if (first == '[') {
        CXString inner = t.GetLength() >= 2 ? part(t, 1, t.GetLength() - 1) : CXString();
        inner.AllTrim();
        auto* expression = new CMC_Expression(container, inner);
        addToTrash(expression);
        return expression;
    }
    if (t.startsWith(CXString("CONV"))) return runLine(container, object, CXString("@") + t, behaviour);
    if (caret >= 0 && first != '"') return runLine(container, object, t, behaviour);
    if (first == '-' || (first >= '0' && first <= '9')) return CMC_Variable::resolve(t);
    if (t.Find('|') >= 0) return CMC_Structure::resolveField(container, t);
    CMC_Object* found = container != nullptr ? container->getObject(t) : nullptr;
    if (found != nullptr && CMC_ObjectTypes::isBasicValue(found->getType())) return found;
    return CMC_Variable::resolve(t);
}

CXVector* CMC_Behaviour::resolveParameters(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& text,
                                           CMC_Behaviour* behaviour) {
    if (!text.IsString()) return nullptr;
    auto* values = new CXVector(kVectorCapacity, kVectorGrowth);
    int depth = 0;
    int start = 0;
    int length = text.GetLength();
    for (int i = 0; i <= length; ++i) {
        char c = i < length ? text.GetAt(i) : ',';
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c != ',' || (depth != 0 && i < length)) continue;
        CXString piece = part(text, start, i);
        start = i + 1;
        if (!piece.IsString()) continue;
        CMC_Result value = resolveParameter(container, object, piece, behaviour);
        if (value.object() != nullptr) values->add(value.object());
    }
    return values;
}

CMC_Object* CMC_Behaviour::resolveObject(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& text,
                                         CXString* method, CMC_Behaviour* behaviour) {
    int caret = text.Find('^');
    CXString objectPart = caret > 0 ? part(text, 0, caret) : CXString();
    if (method != nullptr) {
        int last = text.FindLast('^');
        *method = last >= 0 ? part(text, last + 1, text.GetLength()) : text;
    }
    if (container == nullptr) return objectPart == "THIS" ? object : nullptr;
    char first = objectPart.GetAt(0);
    if (first == '#') {
        // The index is the code of the third character with bit 7 cleared; a shorter text or an index
        // outside the container names nothing.
        if (objectPart.GetLength() < 3) return nullptr;
        return container->getObject(static_cast<int>(static_cast<unsigned char>(objectPart.GetAt(2)) & 0x7f));
    }
    if (first == '*') {
        CMC_Result value = resolveParameter(container, object, part(objectPart, 1, objectPart.GetLength()), behaviour);
        if (value.object() == nullptr) return nullptr;
        CXString name = CMC_Behaviour_Entry::getStringValue(value.object());
        CMC_Behaviour_Entry::releaseResult(value);
        return container->getObject(name);
    }
    if (objectPart == "THIS") return object;
    if (!objectPart.IsString()) return nullptr;
    return container->getObject(objectPart);
}

CMC_Result CMC_Behaviour::runLine(CMC_ObjectsContainer* container, CMC_Object* object, const CXString& line,
                                  CMC_Behaviour* behaviour) {
    int open = line.Find('(');
    int head = open >= 0 ? open : line.GetLength();
    CMC_Object* target = nullptr;
    CMC_Runner* runner = nullptr;
    CXString method;
    CXVector* parameters = nullptr;
    {
        // Reading the text (an indirect name, calls in the parameters, each run as it is read) is a level of
        // text nesting: past the depth budget, or with a part refused inside, the call runs nothing.
        CDepthBudget::Parse level("call");
        if (!level) return nullptr;
        char first = line.GetAt(0);
        if (first == '@') {
            target = behaviour;
            runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::FUNCTIONS);
            method = part(line, 1, head);
        } else if (first == '*') {
            CMC_Object* source = resolveObject(container, object, part(line, 1, head), &method, behaviour);
            if (source == nullptr || source->getType() != CMC_ObjectTypes::STRING) return nullptr;
            CXString name = CMC_Behaviour_Entry::getStringValue(source);
            target = container != nullptr ? container->getObject(name) : nullptr;
            if (target == nullptr) return nullptr;
            runner = CMC_Behaviour_Entry::runnerOf(target);
        } else {
            target = resolveObject(container, object, part(line, 0, head), &method, behaviour);
            if (target != nullptr) {
                runner = CMC_Behaviour_Entry::runnerOf(target);
            } else {
                method = part(line, 0, head);
                runner = CMC_RunnerFactory::getRunner(CMC_ObjectTypes::FUNCTIONS);
            }
        }
        if (runner == nullptr) return nullptr;
        CXString text = open >= 0 ? part(line, open, line.GetLength()) : CXString();
        text.AllTrim();
        if (text.GetAt(0) == '(') text.right(1);
        if (text.IsString() && text.lastChar() == ')') text.left(text.GetLength() - 1);
        text.AllTrim();
        // The arguments run before the call, each as it is read: the target is held meanwhile, and one
        // they finished (released, deleted) is not called.
        CMC_ObjectHandle held(target);
        parameters = text.IsString() ? resolveParameters(container, object, text, behaviour) : nullptr;
        if (level.refusedWithin()) runner = nullptr;
        if (target != nullptr && (!held || target->isDiscarded())) runner = nullptr;
        // An expression goes to the method as its value, calculated now (in the order of the arguments).
        for (int i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
            auto* argument = static_cast<CMC_Object*>(parameters->at(i));
            if (argument != nullptr && argument->getType() == CMC_ObjectTypes::EXPRESSION)
                parameters->setAt(i, CMC_Behaviour_Entry::settledArgument(argument));
        }
    }
    CMC_Result result;
    if (runner != nullptr) {
        if (method.GetAt(0) == '#') {
            int id = static_cast<int>(static_cast<unsigned char>(method.GetAt(1)) & 0x7f);
            result = runner->run(id, target, container, parameters);
        } else {
            result = runner->run(method, target, container, parameters);
        }
    }
    if (parameters != nullptr) {
        for (int i = 0; i < parameters->getSize(); ++i)
            CMC_Behaviour_Entry::releaseResult(static_cast<CMC_Object*>(parameters->at(i)));
        delete parameters;
    }
    return result;
}
