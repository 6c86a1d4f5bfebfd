#pragma once
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Runner.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMElements;
class CWindow;
class CXArray;

namespace tandrel::test {

// The recording object type of the interpreter fixtures (type 20001, not served by the runner
// factory, so statements reach its runner through getRunner).
class RecObject : public CMC_Object {
public:
    static constexpr int kType = 20001;
    explicit RecObject(const char* name);
    ~RecObject() override;
    CMC_Runner* getRunner() override;
};

// The runner of RecObject. Each call logs "<target>.<METHOD>(<param>,...)" where a parameter is
// written as i:5, d:2.5, s:text, b:TRUE, e:<value> (an expression, recalculated), o:<name> (another
// object) or - (null). Methods:
//   CALL (1)     logs, no result
//   GET (2)      logs, gives a pooled INTEGER of the target's call count
//   DECLARE (3)  makes a temporary INTEGER named by parameter 0 in the container and hands it to the
//                subject's run when the subject is a behaviour (as the "@" declarations do)
//   CODE (4)     gives the control code numbered by parameter 0 (-1 BREAK, -2 ONE_BREAK, -3 CONTINUE)
//   RUNB (5)     runs the behaviour named by parameter 0 with the texts of the later parameters as
//                arguments; gives BREAK when it broke
class RecRunner : public CMC_Runner {
public:
    enum { CALL = 1, GET = 2, DECLARE = 3, CODE = 4, RUNB = 5 };
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
    /// The shared instance (its table prepared).
    static RecRunner& instance();
    /// An extra action run inside CALL (for recursion tests); receives the call's depth.
    static void (*onCall)(CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters);
};

// A stand-in for the global-functions runner of type 0: LOG (1) logs "@LOG(...)" with the subject's
// name first, BREAK (4) -1, ONEBREAK (17) -2, CONTINUE (18) -3, RUNBLOCK (2) runs the behaviour
// named by parameter 0 (a code block's "temp" STRING) with the subject as THIS and gives -1 when it
// broke.
class FakeGlobals : public CMC_Runner {
public:
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container, CXVector* parameters) override;
};

/// The text of one parameter as RecRunner logs it.
std::string describe(CXObject* value);
/// The texts as a new argument list (the caller releases it with releaseArgs).
CXArray* args(std::initializer_list<const char*> texts);
void releaseArgs(CXArray* list);

// A scene with a window (timers, trash), the value pools, the value creators and RecObjects A, B and
// C; optionally the fake globals or the real global-functions runner in slot 0.
class InterpreterTest : public ::testing::Test {
protected:
    enum class Globals { NONE, FAKE, REAL };
    explicit InterpreterTest(Globals globals = Globals::FAKE);
    ~InterpreterTest() override;

    /// Creates and registers the objects of the definition text, then initialises them (in order).
    void load(std::string_view text);
    /// The object of that name, or null.
    CMC_Object* object(const char* name);
    /// The behaviour of that name, or null.
    CMC_Behaviour* behaviour(const char* name);
    /// A new behaviour of that name and code registered in the scene and initialised.
    CMC_Behaviour* addBehaviour(const char* name, const char* code);
    /// Runs the behaviour of that name (with the object as THIS and the argument texts).
    bool run(const char* name, CMC_Object* thisObject = nullptr, std::initializer_list<const char*> texts = {});
    /// The log lines since the last call, then clears the log.
    std::vector<std::string> take();
    /// The names of the scene's objects that begin with the prefix.
    std::vector<std::string> namesWith(const char* prefix);
    /// Moves the fake clock on and runs one pass of the window's timers.
    void tick(uint32_t ms);

    std::unique_ptr<platform::FakeClock> clock;  // in force from before the window exists
    std::unique_ptr<CWindow> window;
    std::unique_ptr<CMC_ObjectsContainer> scene;

private:
    std::map<std::string, CMC_ObjectsContainer::Creator> m_saved;
    std::unique_ptr<CMElements> m_elements;
    Globals m_globals;
};

} // namespace tandrel::test
