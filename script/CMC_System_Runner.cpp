/*
 * Carries out the script methods of the SYSTEM object. The name table gives each method its
 * number, and run takes that number, checks the target and either asks CMC_System for a value or
 * calls a helper that works on files, the window, the command line or the web installer. Answers
 * go back as pooled values from CMC_VariableFactory, while methods that only act return null. The
 * helpers reach the window through the container and give up quietly when a link in that chain is
 * missing.
 */
#include "script/CMC_System_Runner.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Window.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_System.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_WebInstaller.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CPath.h"
#include "shell/CWindow.h"

#include <array>
#include <string>

namespace {

using Runner = CMC_System_Runner;

// methodNames hands out a span over this table, which therefore has to live as long as the
// program. A new method needs an entry here, a larger array size, an enum value, a case in run
// and, if it comes after UNINSTALL, a new upper bound in run's range test.
constexpr std::array<Runner::MethodName, 21> kMethods = {{
    {"GETDATE", Runner::GETDATE},
    {"GETDATESTRING", Runner::GETDATESTRING},
    {"GETDAY", Runner::GETDAY},
    {"GETDAYOFWEEK", Runner::GETDAYOFWEEK},
    {"GETDAYOFWEEKSTRING", Runner::GETDAYOFWEEKSTRING},
    {"GETMONTH", Runner::GETMONTH},
    {"GETMONTHSTRING", Runner::GETMONTHSTRING},
    {"GETYEAR", Runner::GETYEAR},
    {"GETTIMESTRING", Runner::GETTIMESTRING},
    {"GETHOUR", Runner::GETHOUR},
    {"GETMINUTES", Runner::GETMINUTES},
    {"GETSECONDS", Runner::GETSECONDS},
    {"GETSYSTEMTIME", Runner::GETSYSTEMTIME},
    {"GETMHZ", Runner::GETMHZ},
    {"DELAY", Runner::DELAY},
    {"COPYFILE", Runner::COPYFILE},
    {"MINIMIZE", Runner::MINIMIZE},
    {"ISCMDLINEPARAMETER", Runner::ISCMDLINEPARAMETER},
    {"GETCMDLINEPARAMETER", Runner::GETCMDLINEPARAMETER},
    {"INSTALL", Runner::INSTALL},
    {"UNINSTALL", Runner::UNINSTALL},
}};

// Runs the work with the launcher's folder current (the web games live beside it, never in the running
// game's folder); the current folder comes back afterwards. Nothing runs without that folder.
template <typename Work>
void inLauncherFolder(Work work) {
    if (!CWindow::exePath.IsString()) return;
    // Read before the switch, because afterwards the previous folder could no longer be asked for.
    // It is held as a separate string, so the work cannot alter it.
    const std::string current = platform::FileSystem::currentDirectory();
    if (!platform::FileSystem::setCurrentDirectory(CWindow::exePath.view())) return;
    work();
    platform::FileSystem::setCurrentDirectory(current);
}

// Folds the chain from container to window to command line into a single result, so the callers
// test just one pointer for null.
CCommandLine6* commandLineOf(CMC_ObjectsContainer* container) {
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    return window != nullptr ? window->getCommandLineIfc() : nullptr;
}

} // namespace

CMC_System_Runner::CMC_System_Runner() = default;

CMC_System_Runner::~CMC_System_Runner() = default;

void CMC_System_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_System_Runner::MethodName> CMC_System_Runner::methodNames() { return kMethods; }

// Hands over a function that makes the runner, not a finished runner, and passes on the factory's
// answer as the result.
bool CMC_System_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pSystemRunner, CMC_RunnerFactory::make<CMC_System_Runner>);
}

CMC_Result CMC_System_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                  CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // This comes before the type check, so the common methods of the base are not limited to
    // SYSTEM targets. Number 22, for instance, goes to the base, while 15 stays here and needs a
    // SYSTEM target.
    if (method < GETDATE || method > UNINSTALL) return CMC_Runner::run(method, target, container, parameters);
    // The type number is compared first, and the cast then confirms the class; an object that
    // reports 11000 but is of another class ends up as null and gets no result.
    auto* system = target->getType() == CMC_System::TYPE ? dynamic_cast<CMC_System*>(target) : nullptr;
    if (system == nullptr) return nullptr;
    switch (method) {
        case GETDATE: return CMC_VariableFactory::pooledInteger(system->getDate());
        case GETDATESTRING: return CMC_VariableFactory::pooledText(system->getDateString());
        case GETDAY: return CMC_VariableFactory::pooledInteger(system->getDay());
        case GETDAYOFWEEK: return CMC_VariableFactory::pooledInteger(system->getDayOfWeek());
        case GETDAYOFWEEKSTRING: return CMC_VariableFactory::pooledText(system->getDayOfWeekString());
        case GETMONTH: return CMC_VariableFactory::pooledInteger(system->getMonth());
        case GETMONTHSTRING: return CMC_VariableFactory::pooledText(system->getMonthString());
        case GETYEAR: return CMC_VariableFactory::pooledInteger(system->getYear());
        case GETTIMESTRING: return CMC_VariableFactory::pooledText(system->getTimeString());
        case GETHOUR: return CMC_VariableFactory::pooledInteger(system->getHour());
        case GETMINUTES: return CMC_VariableFactory::pooledInteger(system->getMinutes());
        case GETSECONDS: return CMC_VariableFactory::pooledInteger(system->getSeconds());
        case GETSYSTEMTIME: return CMC_VariableFactory::pooledInteger(system->getSystemTime());
        case GETMHZ: return CMC_VariableFactory::pooledInteger(system->getMHz());
        case DELAY: {
            CMC_Integer* ms = getParameterInteger(parameters, 0);
            // The sign is tested before the cast to unsigned, since -1 would otherwise turn into a
            // wait of 4294967295.
            if (ms != nullptr && ms->getValue() > 0) platform::Clock::current().sleep(static_cast<uint32_t>(ms->getValue()));
            return nullptr;
        }
        case COPYFILE: return CMC_VariableFactory::pooledBool(copyFile(container, parameters));
        case MINIMIZE:
            minimize(container);
            return nullptr;
        case ISCMDLINEPARAMETER: {
            CXString word;
            CCommandLine6* commandLine = commandLineOf(container);
            // A missing word or a missing command line counts as "not present", so the script
            // still receives a BOOL and not an empty result.
            const bool present = parameterText(parameters, 0, &word) && commandLine != nullptr && commandLine->isParameter(word);
            return CMC_VariableFactory::pooledBool(present);
        }
        case GETCMDLINEPARAMETER: {
            CXString word;
            CCommandLine6* commandLine = commandLineOf(container);
            // Stays empty unless both the word and the command line exist, so the script gets a
            // text in every case.
            CXString value;
            if (parameterText(parameters, 0, &word) && commandLine != nullptr) value = commandLine->getParameter(word);
            return CMC_VariableFactory::pooledText(value);
        }
        case INSTALL:
            install(parameters);
            return nullptr;
        // Only UNINSTALL can arrive here: the range test above admits 1 to 21 and the other twenty
        // numbers have their own cases. A number added to the range without a case would run
        // uninstall.
        default:
            uninstall(parameters);
            return nullptr;
    }
}

// Needs two text parameters, source then destination; if either is missing, no name is resolved.
// The && chain then stops at the first refusal, so the file system is touched only once both names
// have been accepted, and it is given the resolved names, not the script's own.
bool CMC_System_Runner::copyFile(CMC_ObjectsContainer* container, CXVector* parameters) {
    CXString source;
    CXString destination;
    if (!parameterText(parameters, 0, &source) || !parameterText(parameters, 1, &destination)) return false;
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    CXString from;
    CXString to;
    // Both names must stay inside the game's folders, the copy off the engine's own files; a refused name is
    // a failed copy.
    return CPath::resolveGameFileName(window, source, &from) && CPath::resolveGameWriteName(window, destination, &to) &&
           platform::FileSystem::copyFile(from.view(), to.view());
}

// Does nothing without a container, a window or a platform window, and the script is not told
// which one was lacking.
void CMC_System_Runner::minimize(CMC_ObjectsContainer* container) {
    CWindow* window = container != nullptr ? container->getWindow() : nullptr;
    platform::Window* hwnd = window != nullptr ? window->GetHwnd() : nullptr;
    if (hwnd != nullptr) hwnd->minimize();
}

void CMC_System_Runner::install(CXVector* parameters) {
    CXString game;
    CXString fullName;
    CMC_WebInstaller* installer = CMC_System::getWebInstaller();
    // The installer is looked up on each call because it can be replaced or set to null while the
    // program runs. Without one, the parameters are not even read.
    if (installer == nullptr || !parameterText(parameters, 0, &game) || !parameterText(parameters, 1, &fullName)) return;
    // The name is checked before the folder changes. The lambda may capture the local strings by
    // reference because inLauncherFolder runs it before returning.
    if (CApplication::isGameName(game)) inLauncherFolder([&] { installer->install(game, fullName); });
}

// Follows the same sequence as install, but needs only the game's name: installer, parameter, name
// check, then the work in the launcher's folder.
void CMC_System_Runner::uninstall(CXVector* parameters) {
    CXString game;
    CMC_WebInstaller* installer = CMC_System::getWebInstaller();
    if (installer == nullptr || !parameterText(parameters, 0, &game) || !CApplication::isGameName(game)) return;
    inLauncherFolder([&] { installer->uninstall(game); });
}
