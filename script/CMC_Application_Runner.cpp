/*
 * Carries out the statements a script addresses to the application object. A table ties method
 * names to numbers, and the numbered run turns a number into a call of one private method, once
 * the target has proved to be an application. The methods read their parameters through text and
 * integer, find their window through windowOf, and pass the work to the application, the window or
 * the shared printer. RESTART, GOTO and RELOAD may only leave a request there, which the
 * application's frame step or the engine application picks up later. Missing parameters and
 * missing windows lead to empty texts, zeros or no action.
 */
#include "script/CMC_Application_Runner.h"

#include "core/CReport.h"
#include "core/CXArray.h"
#include "core/CXPoint.h"
#include "core/CXVector.h"
#include "script/CMC_Application.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_PrintIfc.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CCommandLine6.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CScreenIfc.h"
#include "shell/CWindow.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <algorithm>

namespace {

// The method table in registration order.
constexpr CMC_Runner::MethodName kMethods[] = {
    {"EXIT", CMC_Application_Runner::EXIT},
    {"RESTART", CMC_Application_Runner::RESTART},
    {"GOTO", CMC_Application_Runner::GOTO},
    {"SETLANGUAGE", CMC_Application_Runner::SETLANGUAGE},
    {"GETLANGUAGE", CMC_Application_Runner::GETLANGUAGE},
    {"PRINT", CMC_Application_Runner::PRINT},
    {"ENABLEMUSIC", CMC_Application_Runner::ENABLEMUSIC},
    {"DISABLEMUSIC", CMC_Application_Runner::DISABLEMUSIC},
    {"RUN", CMC_Application_Runner::RUN},
    {"STOREBINARY", CMC_Application_Runner::STOREBINARY},
    {"RUNENV", CMC_Application_Runner::RUNENV},
    {"EXISTSENV", CMC_Application_Runner::EXISTSENV},
    {"STARTDRAGGINGWINDOW", CMC_Application_Runner::STARTDRAGGINGWINDOW},
    {"STOPDRAGGINGWINDOW", CMC_Application_Runner::STOPDRAGGINGWINDOW},
    {"RELOAD", CMC_Application_Runner::RELOAD},
    {"GETPLAYER", CMC_Application_Runner::GETPLAYER},
};

// The screen the engine opens when a game names no other size. The window's
// surface will give the real size once the display exists.
constexpr int kScreenWidth = 800;
// With the width this forms the rectangle 0, 0, 800, 600 that printArea starts from; it stays in
// use only while there is no window or no surface to ask.
constexpr int kScreenHeight = 600;

// Growth argument for both lists that RUN builds, the strings for a behaviour and the objects for
// another runner.
constexpr float kListGrowth = 0.75f;

} // namespace

// One printer for the whole class. While it is null, PRINT does nothing at all, not even the
// redraw.
CMC_PrintIfc* CMC_Application_Runner::s_printer = nullptr;

CMC_Application_Runner::CMC_Application_Runner() = default;

CMC_Application_Runner::~CMC_Application_Runner() = default;

// The base class registers its methods first, then the table adds the application's own. A new
// method needs an entry in the table and a case in the numbered run.
void CMC_Application_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

// Gives the factory the application's runner slot and the function that makes the runner, and
// passes the factory's answer back unchanged.
bool CMC_Application_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pAppRunner,
                                             CMC_RunnerFactory::make<CMC_Application_Runner>);
}

CMC_Result CMC_Application_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                       CXVector* parameters) {
    // Numbers outside the range go to the base class, and so do 13 and 14 although they lie
    // between the bounds. This happens before the target is looked at, so the base class can serve
    // a target that is no application.
    if (method < EXIT || method > GETPLAYER || method == 13 || method == 14)
        return CMC_Runner::run(method, target, container, parameters);
    // The methods below use the application without testing it for null; this cast and the test
    // after it are what allow that.
    auto* application = dynamic_cast<CMC_Application*>(target);
    if (application == nullptr) return nullptr;
    switch (method) {
        case EXIT: return exit(application, container, parameters);
        case RESTART: return restart(application, container, parameters);
        case GOTO: return _goto(application, container, parameters);
        case SETLANGUAGE: return setLanguage(application, container, parameters);
        case GETLANGUAGE: return getLanguage(application, container, parameters);
        case PRINT: return print(application, container, parameters);
        case ENABLEMUSIC: return enableMusic(application, container, parameters);
        case DISABLEMUSIC: return disableMusic(application, container, parameters);
        case RUN: return run(application, container, parameters);
        case STOREBINARY: return storeBinary(application, container, parameters);
        case RUNENV: return runEnv(application, container, parameters);
        case EXISTSENV: return existsEnv(application, container, parameters);
        case STARTDRAGGINGWINDOW: return startDraggingWindow(application, container, parameters);
        case STOPDRAGGINGWINDOW: return stopDraggingWindow(application, container, parameters);
        case RELOAD: return reload(application, container, parameters);
        case GETPLAYER: return getPlayer(application, container, parameters);
        default: return nullptr;
    }
}

// --- Helpers ------------------------------------------------------------------------------------

CXString CMC_Application_Runner::text(CXVector* parameters, int index) {
    // The order matters: a parameter that has a value yields that value's text, and only one
    // without a value falls back to its object name. An index out of range, or an entry that is no
    // script object, ends as an empty text.
    CXString value;
    if (parameterText(parameters, index, &value)) return value;
    // A statement naming a script object that is no value hands over the object: it stands for its name.
    if (parameters != nullptr && index >= 0 && index < parameters->getSize()) {
        if (auto* object = dynamic_cast<CMC_Object*>(parameters->at(index))) return object->getName();
    }
    return CXString();
}

// A parameter without an integer counts as 0, so callers cannot tell it from a given 0.
int CMC_Application_Runner::integer(CXVector* parameters, int index) {
    CMC_Integer* value = getParameterInteger(parameters, index);
    return value != nullptr ? value->getValue() : 0;
}

// The application's own window wins over the container's. The result can still be null, so callers
// test it.
CWindow* CMC_Application_Runner::windowOf(CMC_Application* application, CMC_ObjectsContainer* container) {
    if (application != nullptr && application->getWindow() != nullptr) return application->getWindow();
    return container != nullptr ? container->getWindow() : nullptr;
}

// --- The methods --------------------------------------------------------------------------------

CMC_Variable* CMC_Application_Runner::exit(CMC_Application* application, CMC_ObjectsContainer*, CXVector*) {
    // This returns to the calling script: the application sets the window's quit flag and fires
    // "ONEXIT", and the statements after EXIT can still run.
    application->exit();
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::restart(CMC_Application* application, CMC_ObjectsContainer*, CXVector*) {
    // Called from a running behaviour, this restarts the start episode directly if it is current;
    // otherwise the application only notes the request and performs it in its next frame step.
    application->restart();
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::_goto(CMC_Application* application, CMC_ObjectsContainer*,
                                            CXVector* parameters) {
    // A missing or unknown name records no target, which also drops one recorded earlier in the frame.
    application->_goto(text(parameters, 0));
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::setLanguage(CMC_Application* application, CMC_ObjectsContainer* container,
                                                  CXVector* parameters) {
    // Without a window or its language interface nothing happens. A missing parameter is passed on
    // as an empty folder name.
    CWindow* window = windowOf(application, container);
    if (window != nullptr && window->getLangIfc() != nullptr) window->getLangIfc()->setLanguageFolder(text(parameters, 0));
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::getLanguage(CMC_Application* application, CMC_ObjectsContainer* container,
                                                  CXVector*) {
    CWindow* window = windowOf(application, container);
    CXString folder;
    if (window != nullptr && window->getLangIfc() != nullptr) folder = window->getLangIfc()->getLanguageFolder();
    // The script gets an empty text, not null, when no window or language interface was found.
    return CMC_VariableFactory::pooledText(folder);
}

// Settles the area in steps: the default size, then the display's size, then what the parameters
// say. Only one or four parameters change it; with two or three, on an 800 by 600 display, it
// stays 0, 0, 800, 600.
CXRect CMC_Application_Runner::printArea(CWindow* window, CMC_ObjectsContainer* container, CXVector* parameters) {
    CXRect area(0, 0, kScreenWidth, kScreenHeight);
    if (window != nullptr && window->GetSurface() != nullptr) {
        const CXSize size = window->GetSurface()->getDisplaySize();
        area = CXRect(0, 0, size.width, size.height);
    }
    const int count = parameterCount(parameters);
    if (count == 4) {
        // The four numbers go to the rectangle in the order given and replace the display area
        // completely; they are not clipped to it here.
        area = CXRect(integer(parameters, 0), integer(parameters, 1), integer(parameters, 2), integer(parameters, 3));
    } else if (count == 1 && container != nullptr && s_printer != nullptr) {
        // The box of what the named object shows; a name that shows nothing keeps the whole screen.
        if (CGraphicsObject* object = container->getGraphicsObject(text(parameters, 0)))
            area = s_printer->getBox(object);
    }
    return area;
}

CMC_Variable* CMC_Application_Runner::print(CMC_Application* application, CMC_ObjectsContainer* container,
                                            CXVector* parameters) {
    // Tested first because the printer is used below without another check.
    if (s_printer == nullptr) return nullptr;
    CWindow* window = windowOf(application, container);
    const CXRect area = printArea(window, container, parameters);
    s_printer->print(window, area);
    // The dialog covered the window: show the whole picture again at once.
    if (window != nullptr) {
        window->Invalidate();
        window->Redraw(false);
    }
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::enableMusic(CMC_Application* application, CMC_ObjectsContainer* container,
                                                  CXVector*) {
    // The switch is made on the window, not in the application; DISABLEMUSIC makes the same call
    // with false.
    if (CWindow* window = windowOf(application, container)) window->MusicOn(true);
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::disableMusic(CMC_Application* application, CMC_ObjectsContainer* container,
                                                   CXVector*) {
    if (CWindow* window = windowOf(application, container)) window->MusicOn(false);
    return nullptr;
}

// Runs a method of another object by name: parameter 0 names the object, parameter 1 the method,
// and the rest are its arguments. The object is looked up from the container of the calling
// statement, not from the application.
CMC_Result CMC_Application_Runner::run(CMC_Application* application, CMC_ObjectsContainer* container,
                                       CXVector* parameters) {
    if (container == nullptr) return nullptr;
    CMC_Object* target = container->getObject(text(parameters, 0));
    if (target == nullptr) return nullptr;
    // The factory's runner for the type comes first, the object's own second. Having neither is no
    // obstacle yet, since a behaviour is run below without one.
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(target->getType());
    if (runner == nullptr) runner = target->getRunner();
    const CXString method = text(parameters, 1);
    const int count = parameterCount(parameters);

    // Only "run" and "runC", in any letter case, take this path; other methods of a behaviour go
    // through its runner like those of any object.
    if (target->getType() == CMC_ObjectTypes::BEHAVIOUR &&
        (method.equalsIgnoreCase(CXString("run")) || method.equalsIgnoreCase(CXString("runC")))) {
        auto* behaviour = dynamic_cast<CMC_Behaviour*>(target);
        if (behaviour == nullptr) return nullptr;
        CXArray* arguments = nullptr;
        if (count > 2) {
            // With five parameters the array gets three strings, from indexes 2, 3 and 4. With two
            // or fewer it is never made and the behaviour receives null.
            arguments = new CXArray(count - 2, kListGrowth);
            for (int i = 2; i < count; ++i) arguments->add(new CXString(text(parameters, i)));
        }
        // The behaviour runs with the application as its container, not the caller's. The last
        // argument is true for "runC" and false for "run".
        behaviour->run(application, arguments, method.equalsIgnoreCase(CXString("runC")));
        // Must come after the run, because the behaviour is given these strings as its arguments.
        // It is called with null too, when there were none.
        CMC_Behaviour_Runner::flushParams(arguments);
        return nullptr;
    }

    if (runner == nullptr) return nullptr;
    // The parameters from the third on, the same objects the statement gave; the vector does not own them.
    CXVector forwarded(std::max(count - 2, 1), kListGrowth);
    // Parameter 2 becomes parameter 0 of the called method: of five, 2, 3 and 4 arrive as 0, 1 and
    // 2. With two or fewer the loop adds nothing, and the capacity above is held at 1 instead of
    // falling to zero or below.
    for (int i = 2; i < count; ++i) forwarded.add(parameters->at(i));
    // A call without arguments passes null, not an empty vector. The vector ends with this method,
    // so the called method must not keep its address. Its result goes back to the script, unlike
    // that of a behaviour.
    return runner->run(method, target, container, count > 2 ? &forwarded : nullptr);
}

CMC_Variable* CMC_Application_Runner::storeBinary(CMC_Application* application, CMC_ObjectsContainer*, CXVector*) {
    // A refused or failed store shows only in the application's error code; the script gets no
    // result either way.
    application->storeBinary();
    return nullptr;
}

namespace {

// "name="value"" of a RUNENV parameter, as the development edition reports it.
CXString describeParameter(CXVector* parameters, int index) {
    // A parameter named A with the text S gives A="S"; a missing one gives ="" so that the report
    // keeps its form.
    CXString text;
    auto* object = parameters != nullptr && index < parameters->getSize()
                       ? static_cast<CMC_Object*>(parameters->at(index))
                       : nullptr;
    if (object != nullptr) text += object->getName();
    text += "=\"";
    if (object != nullptr) text += object->toString();
    text += "\"";
    return text;
}

// The report of a RUNENV that found nothing to run.
CXString runEnvReport(CXVector* parameters) {
    return CXString("Error running runEnv( ") + describeParameter(parameters, 0) + ", " +
           describeParameter(parameters, 1) + " )";
}

} // namespace

CMC_Variable* CMC_Application_Runner::runEnv(CMC_Application* application, CMC_ObjectsContainer*,
                                             CXVector* parameters) {
    const CXString scopeName = text(parameters, 0);
    const CXString behaviourName = text(parameters, 1);
    // An object that is no container counts the same as an unknown name: the scope stays null and
    // nothing is run.
    auto* scope = dynamic_cast<CMC_ObjectsContainer*>(application->getObject(scopeName));
    // A name that is no behaviour runs nothing.
    auto* behaviour = scope != nullptr ? dynamic_cast<CMC_Behaviour*>(scope->getObject(behaviourName)) : nullptr;
    if (behaviour == nullptr) {
        // The failure is shown only while reports are on; otherwise the statement passes silently.
        if (CReport::isOn()) CReport::show(runEnvReport(parameters));
        return nullptr;
    }
    // Remembered because the behaviour is tied to the named scope for this one run only.
    CMC_ObjectsContainer* former = behaviour->getScene();
    behaviour->setScene(scope);
    behaviour->run(scope, nullptr, true);
    // Without this, later runs of the behaviour would still find the scope named here as their
    // scene.
    behaviour->setScene(former);
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::existsEnv(CMC_Application* application, CMC_ObjectsContainer*,
                                                CXVector* parameters) {
    auto* scope = dynamic_cast<CMC_ObjectsContainer*>(application->getObject(text(parameters, 0)));
    // Any object in the scope counts, not only a behaviour, so this can be true for a name that
    // RUNENV does not run.
    const bool exists = scope != nullptr && scope->getObject(text(parameters, 1)) != nullptr;
    CMC_Bool* result = CMC_VariableFactory::allocBool();
    // The factory may give no variable; the script then gets null instead of an answer.
    if (result != nullptr) result->setValue(exists);
    return result;
}

CMC_Variable* CMC_Application_Runner::startDraggingWindow(CMC_Application* application,
                                                          CMC_ObjectsContainer* container, CXVector* parameters) {
    // The two parameters are the x and y of the point handed to the window; a missing one counts
    // as 0.
    if (CWindow* window = windowOf(application, container))
        window->startDraggingWindow(CXPoint(integer(parameters, 0), integer(parameters, 1)));
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::stopDraggingWindow(CMC_Application* application,
                                                         CMC_ObjectsContainer* container, CXVector*) {
    if (CWindow* window = windowOf(application, container)) window->stopDraggingWindow();
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::reload(CMC_Application* application, CMC_ObjectsContainer*,
                                             CXVector* parameters) {
    // Only records the name. The application's frame step then returns true, and the engine
    // application makes the switch. A missing parameter records an empty name, which withdraws an
    // earlier request.
    application->setNextGame(text(parameters, 0));
    return nullptr;
}

CMC_Variable* CMC_Application_Runner::getPlayer(CMC_Application* application, CMC_ObjectsContainer* container,
                                                CXVector*) {
    CWindow* window = windowOf(application, container);
    CXString player;
    // The name comes from the window's command line, not from the one the application holds;
    // without it the script gets an empty text.
    if (window != nullptr && window->getCommandLineIfc() != nullptr) player = window->getCommandLineIfc()->getPlayer();
    return CMC_VariableFactory::pooledText(player);
}
