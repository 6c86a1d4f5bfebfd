/*
 * Carries out the methods a script can call on a scene: music, hot spot priorities, calls by
 * object name, removal of objects and clones, pausing, and queries that fill a group or an array.
 * The table of names gives each method a number, and the dispatcher turns that number into a
 * direct call on the scene, its window or the static hot spot settings, or into one of the helpers
 * further down. Parameters are read through two small readers that report failure instead of
 * raising it, so a call with an unusable parameter mostly does nothing. The pause flag is the
 * state shared between calls: pausing sets it, both ways of resuming test and clear it, and a game
 * reset clears it.
 */
#include "script/CMC_Scene_Runner.h"

#include "core/CXArray.h"
#include "core/CXVector.h"
#include "script/CMC_Array.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_Behaviour_Runner.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Groupped.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Scene.h"
#include "script/CMC_String.h"
#include "script/CMC_VariableFactory.h"
#include "shell/CApplication.h"
#include "shell/CHotSpot.h"
#include "shell/CMediaManagersMaker.h"
#include "shell/CWindow.h"
#include "shell/CXTimer.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Ties each script name to the number that run() switches on. A new method needs a row here, a
// case in run(), and a number inside one of the two ranges run() tests first; otherwise the call
// goes to the base runner.
constexpr CMC_Runner::MethodName kMethods[] = {
    {"STARTMUSIC", CMC_Scene_Runner::STARTMUSIC},
    {"STOPMUSIC", CMC_Scene_Runner::STOPMUSIC},
    {"GETDRAGGEDNAME", CMC_Scene_Runner::GETDRAGGEDNAME},
    {"GETPLAYINGSEQ", CMC_Scene_Runner::GETPLAYINGSEQ},
    {"RUN", CMC_Scene_Runner::RUN},
    {"RUNCLONES", CMC_Scene_Runner::RUNCLONES},
    {"CREATEOBJECT", CMC_Scene_Runner::CREATEOBJECT},
    {"REMOVE", CMC_Scene_Runner::REMOVE},
    {"REMOVECLONES", CMC_Scene_Runner::REMOVECLONES},
    {"SETMUSICVOLUME", CMC_Scene_Runner::SETMUSICVOLUME},
    {"GETMUSICVOLUME", CMC_Scene_Runner::GETMUSICVOLUME},
    {"SETMUSICPAN", CMC_Scene_Runner::SETMUSICPAN},
    {"SETMUSICFREQ", CMC_Scene_Runner::SETMUSICFREQ},
    {"PAUSE", CMC_Scene_Runner::PAUSE},
    {"RESUME", CMC_Scene_Runner::RESUME},
    {"SETMINHSPRIORITY", CMC_Scene_Runner::SETMINHSPRIORITY},
    {"SETMAXHSPRIORITY", CMC_Scene_Runner::SETMAXHSPRIORITY},
    {"GETELEMENTSNO", CMC_Scene_Runner::GETELEMENTSNO},
    {"TOTIME", CMC_Scene_Runner::TOTIME},
    {"ISPAUSED", CMC_Scene_Runner::ISPAUSED},
    {"GETPLAYINGANIMO", CMC_Scene_Runner::GETPLAYINGANIMO},
    {"RESUMEONLY", CMC_Scene_Runner::RESUMEONLY},
    {"GETMINHSPRIORITY", CMC_Scene_Runner::GETMINHSPRIORITY},
    {"GETMAXHSPRIORITY", CMC_Scene_Runner::GETMAXHSPRIORITY},
    {"GETRUNNINGTIMER", CMC_Scene_Runner::GETRUNNINGTIMER},
    {"GETOBJECTS", CMC_Scene_Runner::GETOBJECTS},
    {"RESUMESEQONLY", CMC_Scene_Runner::RESUMESEQONLY},
};

constexpr float kListGrowth = 0.75f;
// Above this many clone numbers REMOVECLONES looks for the clones in the scene's table instead of trying
// every number, so that a huge range costs as much as the scene holds.
constexpr long long kDirectCloneRange = 1 << 20;

// Whether the scene's own table holds the object and it may leave it: no scene, episode or application.
bool isRemovable(CMC_Scene* scene, CMC_Object* object) {
    // Takes the result of a lookup as it is: null is simply not removable, so callers need no test
    // of their own.
    if (object == nullptr || object == scene) return false;
    const int type = object->getType();
    if (type == CMC_ObjectTypes::APPLICATION || type == CMC_ObjectTypes::EPISODE || type == CMC_ObjectTypes::SCENE)
        return false;
    // A lookup by name succeeding is not enough: the object must be in this scene's own table,
    // because the callers take it out of that table next.
    return scene->getObjects()->contains(object);
}

// The application's media maker with its managers, or null pieces.
struct Media {
    CMediaManagersMaker* maker = nullptr;
    CApplication* application = nullptr;
};
// Each step is taken only when the one before gave something, so a maker that is not null implies
// an application that is not null. The pause and resume code relies on this and tests the maker
// alone.
Media mediaOf(CWindow* window) {
    Media media;
    media.application = window != nullptr ? window->GetApplicationInterface() : nullptr;
    media.maker = media.application != nullptr ? media.application->getMediaMaker() : nullptr;
    return media;
}

// The clone number of a name base + "_" + decimal, or false when the name is no such clone name.
bool cloneNumber(const std::string& name, const std::string& base, long long* number) {
    // The size test demands at least one character after the underscore and also keeps
    // name[base.size()] in range. With base "BOX", "BOX_" and "BOXER_1" both fail here, while
    // "BOX_12" goes on with "12".
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '_')
        return false;
    const std::string digits = name.substr(base.size() + 1);
    try {
        std::size_t used = 0;
        const long long value = std::stoll(digits, &used);
        // Converting the value back must give the same text, so only the spelling that
        // std::to_string produces counts. "7" passes; "007" and "+7" parse as 7 but are turned
        // down, because a lookup built from the number would ask for another name.
        if (used != digits.size() || std::to_string(value) != digits) return false;
        *number = value;
        return true;
    } catch (...) {
        // std::stoll throws on text that does not start with a number and on one too large for 64
        // bits; both just mean the name is no clone name. The output is left untouched then.
        return false;
    }
}

} // namespace

// Registers the base runner's names first and this class's table after them, so the scene answers
// to both sets.
void CMC_Scene_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

// Clears only the flag. The media managers and timers are not resumed here.
void CMC_Scene_Runner::resetGameState() { m_paused = false; }

bool CMC_Scene_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pSceneRunner, CMC_RunnerFactory::make<CMC_Scene_Runner>);
}

// --- Helpers --------------------------------------------------------------------------------------------

bool CMC_Scene_Runner::text(CXVector* parameters, int index, CXString* value) {
    // A parameter that yields no text of its own may still be an object, whose name is then used.
    // This lets a script pass either a name or the object itself wherever a name is wanted.
    if (parameterText(parameters, index, value)) return true;
    if (parameters != nullptr && index >= 0 && index < parameters->getSize()) {
        if (auto* object = dynamic_cast<CMC_Object*>(parameters->at(index))) {
            *value = object->getName();
            return true;
        }
    }
    return false;
}

// Leaves the value untouched on failure. runClones depends on that: it sets its bounds to 0
// beforehand and ignores the result, so a missing bound reads as 0.
bool CMC_Scene_Runner::integer(CXVector* parameters, int index, long long* value) {
    CMC_Integer* number = getParameterInteger(parameters, index);
    if (number == nullptr) return false;
    *value = number->getValue();
    return true;
}

// Maps the script's volume to the window's level, four units per step with 800 as zero: 400 gives
// -1600. From -3100 down the level jumps to -10000, so 26 gives -3096 but 25 already gives -10000.
// The upper end is capped at INT_MAX before the cast.
int CMC_Scene_Runner::musicLevel(int volume) {
    // In 64 bits: no script value overflows.
    const long long level = (static_cast<long long>(volume) - 800) * 3200 / 800;
    if (level <= -3100) return -10000;
    return static_cast<int>(std::min<long long>(level, INT_MAX));
}

// Centres the pan on 400 and moves two units per step: 400 gives 0 and 800 gives 800. The ends
// snap outwards once the result reaches 3100 either way, so 1950 gives 10000 and -1150 gives
// -10000.
int CMC_Scene_Runner::musicPan(int pan) {
    const long long turned = (static_cast<long long>(pan) - 400) * 3200 / 800 / 2;
    if (turned <= -3100) return -10000;
    if (turned >= 3100) return 10000;
    return static_cast<int>(turned);
}

// Reverses musicLevel: -1600 gives 400 again. The level -10000 would come out as -1700, so the
// floor turns it into 0, and each volume of 25 or less therefore reads back as 0.
int CMC_Scene_Runner::scriptVolume(int level) { return std::max(0, level / 4 + 800); }

// Builds minutes and seconds as digits with no separator: 125 seconds gives "0205". From 100
// minutes on the tens part takes two digits, so 6000 seconds gives the longer text "10000".
CXString CMC_Scene_Runner::toTime(int seconds) {
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    const std::string text = std::to_string(minutes / 10) + std::to_string(minutes % 10) + std::to_string(rest / 10) +
                             std::to_string(rest % 10);
    return CXString(text.c_str());
}

// --- Dispatch -------------------------------------------------------------------------------------------

CMC_Result CMC_Scene_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    // Numbers outside these two ranges belong to the base runner. The test compares bounds only,
    // so it depends on the order in which the method numbers are declared.
    const bool known = (method >= STARTMUSIC && method <= REMOVECLONES) || (method >= SETMUSICVOLUME && method <= RESUMESEQONLY);
    auto* scene = dynamic_cast<CMC_Scene*>(target);
    // The scene stands for the container as well: names are looked up in it.
    if (!known) return CMC_Runner::run(method, target, scene != nullptr ? scene : container, parameters);
    // The scene's own methods need a real scene; on any other target they return nothing, while
    // the base runner's methods have already been passed on above.
    if (scene == nullptr) return nullptr;
    CWindow* window = scene->getWindow();
    CXString name;
    CXString second;
    long long number = 0;
    switch (method) {
        case STARTMUSIC:
            if (text(parameters, 0, &name)) {
                scene->startMusic(&name, true);
            } else {
                // A missing name is passed as a null pointer, which keeps it distinct from an
                // empty name.
                scene->startMusic(nullptr, true);
            }
            return nullptr;
        case STOPMUSIC: scene->stopMusic(); return nullptr;
        case GETDRAGGEDNAME: return CMC_VariableFactory::pooledText(scene->getDraggedName());
        case GETPLAYINGSEQ:
            if (text(parameters, 0, &name)) {
                CMC_Object* object = scene->getObject(name);
                // The type number is compared before the static cast, which checks nothing itself.
                // A name that finds another kind of object is ignored.
                if (object != nullptr && object->getType() == CMC_ObjectTypes::ARRAY)
                    scene->getPlayingSeq(static_cast<CMC_Array*>(object));
            }
            return nullptr;
        case RUN: return runObject(scene, parameters);
        case RUNCLONES: runClones(scene, parameters); return nullptr;
        case CREATEOBJECT:
            if (text(parameters, 0, &name) && text(parameters, 1, &second)) scene->createObject(name, second);
            return nullptr;
        case REMOVE: remove(scene, parameters); return nullptr;
        case REMOVECLONES: removeClones(scene, parameters); return nullptr;
        case SETMUSICVOLUME:
            if (window != nullptr && integer(parameters, 0, &number)) window->setMusicVolume(musicLevel(static_cast<int>(number)));
            return nullptr;
        case GETMUSICVOLUME:
            // Without a window the level counts as 0, which the script sees as 800.
            return CMC_VariableFactory::pooledInteger(scriptVolume(window != nullptr ? window->getMusicVolume() : 0));
        case SETMUSICPAN:
            if (window != nullptr && integer(parameters, 0, &number)) window->setMusicPan(musicPan(static_cast<int>(number)));
            return nullptr;
        case SETMUSICFREQ:
            if (window != nullptr && integer(parameters, 0, &number)) window->setMusicFreq(static_cast<int>(number));
            return nullptr;
        case PAUSE: pause(scene, parameters); return nullptr;
        case RESUME: resume(scene, parameters); return nullptr;
        case SETMINHSPRIORITY:
            if (integer(parameters, 0, &number)) CHotSpot::setMinPriority(static_cast<int>(number));
            return nullptr;
        case SETMAXHSPRIORITY:
            if (integer(parameters, 0, &number)) CHotSpot::setMaxPriority(static_cast<int>(number));
            return nullptr;
        case GETELEMENTSNO: return CMC_VariableFactory::pooledInteger(scene->getElementsNo());
        case TOTIME:
            if (!integer(parameters, 0, &number)) return nullptr;
            return CMC_VariableFactory::pooledText(toTime(static_cast<int>(number)));
        case ISPAUSED: return CMC_VariableFactory::pooledBool(m_paused);
        // Both queries need a group to put their results in, so they share the lookup and the type
        // test and part only at the last call.
        case GETPLAYINGANIMO:
        case GETRUNNINGTIMER:
            if (text(parameters, 0, &name)) {
                CMC_Object* object = scene->getObject(name);
                if (object != nullptr && object->getType() == CMC_ObjectTypes::GROUP) {
                    auto* group = static_cast<CMC_Groupped*>(object);
                    if (method == GETPLAYINGANIMO) {
                        scene->getPlayingAnimo(group);
                    } else {
                        scene->getRunningTimers(group);
                    }
                }
            }
            return nullptr;
        case RESUMEONLY: resumeOnly(scene, parameters); return nullptr;
        case GETMINHSPRIORITY: return CMC_VariableFactory::pooledInteger(CHotSpot::getMinPriority());
        case GETMAXHSPRIORITY: return CMC_VariableFactory::pooledInteger(CHotSpot::getMaxPriority());
        case GETOBJECTS: getObjects(scene, parameters); return nullptr;
        // The array goes straight to the scene; unlike RESUMEONLY, this case neither reads nor
        // clears m_paused.
        case RESUMESEQONLY:
            if (text(parameters, 0, &name)) {
                CMC_Object* object = scene->getObject(name);
                if (object != nullptr && object->getType() == CMC_ObjectTypes::ARRAY)
                    scene->resumeExcept(static_cast<CMC_Array*>(object));
            }
            return nullptr;
        default: return nullptr;
    }
}

// --- Calls by name --------------------------------------------------------------------------------------

CMC_Result CMC_Scene_Runner::runObject(CMC_Scene* scene, CXVector* parameters) {
    CXString name;
    CXString method;
    if (!text(parameters, 0, &name)) return nullptr;
    CMC_Object* target = scene->getObject(name);
    if (target == nullptr) return nullptr;
    CMC_Runner* runner = CMC_RunnerFactory::getRunner(target->getType());
    // The runner registered for the type is preferred; the object's own is asked for only when the
    // type has none. It may still be null, which matters only past the behaviour branch, since
    // that branch uses no runner.
    if (runner == nullptr) runner = target->getRunner();
    if (!text(parameters, 1, &method)) return nullptr;
    const int count = parameterCount(parameters);

    // A behaviour is run directly, with its arguments turned into texts, and RUNC differs from RUN
    // only in the last flag. Other methods of a behaviour take the general path below.
    if (target->getType() == CMC_ObjectTypes::BEHAVIOUR && (method.equals(CXString("RUN")) || method.equals(CXString("RUNC")))) {
        auto* behaviour = dynamic_cast<CMC_Behaviour*>(target);
        if (behaviour == nullptr) return nullptr;
        CXArray* arguments = nullptr;
        // The first two parameters are the object and the method, so three parameters make one
        // argument. With none the list stays null.
        if (count > 2) {
            arguments = new CXArray(count - 2, kListGrowth);
            for (int i = 2; i < count; ++i) {
                CXString argument;
                // The result is ignored on purpose of position: a parameter that gives no text
                // still takes its place in the list, so later arguments keep their numbers.
                text(parameters, i, &argument);
                arguments->add(new CXString(argument));
            }
        }
        behaviour->run(scene, arguments, method.equals(CXString("RUNC")));
        CMC_Behaviour_Runner::flushParams(arguments);
        return nullptr;
    }

    if (runner == nullptr) return nullptr;
    // The arguments from the third on, the objects the statement gave, unevaluated; the vector owns none.
    CXVector forwarded(std::max(count - 2, 1), kListGrowth);
    for (int i = 2; i < count; ++i) forwarded.add(parameters->at(i));
    // With no further parameters the runner gets null instead of an empty list. The list lives on
    // the stack and is valid only during this call.
    return runner->run(method, target, scene, count > 2 ? &forwarded : nullptr);
}

void CMC_Scene_Runner::runClones(CMC_Scene* scene, CXVector* parameters) {
    CXString name;
    CXString code;
    if (!text(parameters, 0, &name)) return;
    CMC_Object* object = scene->getObject(name);
    if (object == nullptr) return;
    // The count is taken once, before anything runs, so clones made by the runs do not lengthen
    // the loop.
    const long long clones = object->getClonesNo();
    long long first = 0;
    long long last = 0;
    integer(parameters, 1, &first);
    integer(parameters, 2, &last);
    // Bounds of zero or less mean the whole range on that side. With 5 clones, 2 and 0 give 2 to
    // 5; with no clones the default range is 1 to 0 and nothing runs.
    if (first <= 0) first = 1;
    if (last <= 0) last = clones;
    if (!text(parameters, 3, &code)) return;

    // A name of a behaviour runs it; a name of anything else runs nothing; other text is code of its own.
    CMC_Behaviour* temporary = nullptr;
    CMC_ObjectHandle behaviour;
    if (CMC_Object* named = scene->getObject(code)) {
        if (named->getType() != CMC_ObjectTypes::BEHAVIOUR || dynamic_cast<CMC_Behaviour*>(named) == nullptr) return;
        behaviour.reset(named);
    } else {
        temporary = new CMC_Behaviour(scene, CXString("temp"), code);
        temporary->init();
        behaviour.reset(temporary);
    }
    const int count = parameterCount(parameters);
    for (long long i = first; i <= last; ++i) {
        // A behaviour destroyed by a run (a CNV loader's release) ends the loop.
        auto* current = static_cast<CMC_Behaviour*>(behaviour.get());
        if (current == nullptr) break;
        // The list is built anew for each run because it is given to flushParams afterwards. Its
        // first entry is the clone's name, such as "BOX_3", and parameters from the fifth on
        // follow it. The loop does not check that such a clone exists.
        auto* arguments = new CXArray(std::max(count - 3, 1), kListGrowth);
        arguments->add(new CXString(name + "_" + CXString(std::to_string(i).c_str())));
        for (int index = 4; index < count; ++index) {
            CXString argument;
            text(parameters, index, &argument);
            arguments->add(new CXString(argument));
        }
        current->run(scene, arguments, false);
        CMC_Behaviour_Runner::flushParams(arguments);
    }
    // The handle lets go before the delete, so it never refers to a deleted object. The temporary
    // is null when a named behaviour was used, and deleting null does nothing, so the named one is
    // left alone.
    behaviour.reset(nullptr);
    delete temporary;
}

// --- Removing objects -----------------------------------------------------------------------------------

void CMC_Scene_Runner::remove(CMC_Scene* scene, CXVector* parameters) {
    CXString name;
    if (!text(parameters, 0, &name)) return;
    CMC_Object* object = scene->getObject(name);
    if (!isRemovable(scene, object)) return;
    // No "ONDONE": the object leaves as it is. A statement running in it may still use it, so the scene destroys
    // it at its next frame step (or when it is left).
    scene->removeObject(object);
    // Comes after removeObject: the object is out of the table first and only then handed over for
    // its later destruction.
    scene->discardObject(object);
}

void CMC_Scene_Runner::removeClones(CMC_Scene* scene, CXVector* parameters) {
    CXString name;
    long long first = 0;
    long long last = 0;
    if (!text(parameters, 0, &name) || !integer(parameters, 1, &first) || !integer(parameters, 2, &last)) return;
    CMC_Object* object = scene->getObject(name);
    if (object == nullptr) return;
    // Here only -1 stands for a default, unlike runClones, where anything up to zero does. With 4
    // clones, -1 and -1 give 1 to 4.
    if (first == -1) first = 1;
    if (last == -1) last = object->getClonesNo();
    const CXString base = object->getName();
    if (first > last) return;

    std::vector<long long> numbers;
    // The range 1 to 1048576 has a difference of 1048575 and is still tried number by number; one
    // more and the table is searched.
    if (last - first < kDirectCloneRange) {
        for (long long i = first; i <= last; ++i) numbers.push_back(i);
    } else {
        // The clones the table holds in the range, in ascending order, and 0 for the object itself.
        const std::string prefix = base.str();
        CXVector* list = scene->getObjects();
        // Only numbers are collected here. Objects leave the table in the last loop, so the table
        // does not change while it is being walked.
        for (int i = 0; i < list->getSize(); ++i) {
            long long number = 0;
            if (cloneNumber(static_cast<CMC_Object*>(list->at(i))->getName().str(), prefix, &number) && number >= first &&
                number <= last)
                numbers.push_back(number);
        }
        // The walk may already have found an object whose name ends in "_0", so 0 can be in the
        // list twice; the sort and unique below leave each number once.
        if (first <= 0 && last >= 0) numbers.push_back(0);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    }
    for (long long i : numbers) {
        CMC_Object* clone = scene->getObject(base + "_" + CXString(std::to_string(i).c_str()));
        // Numbers without a clone give null here and are skipped, so gaps in the range do no harm.
        if (!isRemovable(scene, clone)) continue;
        // The clone leaves the table before it is finalised, so it is no longer among the scene's
        // objects while done() runs. Its destruction is again left to the scene. remove() makes no
        // such done() call.
        scene->removeObject(clone);
        clone->done(false);
        scene->discardObject(clone);
    }
}

// --- Pausing --------------------------------------------------------------------------------------------

void CMC_Scene_Runner::pause(CMC_Scene* scene, CXVector* parameters) {
    // A second PAUSE changes nothing, not even the timers when its parameter differs from the
    // first one's.
    if (m_paused) return;
    m_paused = true;
    CWindow* window = scene->getWindow();
    Media media = mediaOf(window);
    if (media.maker != nullptr) {
        media.maker->pause(media.application->getAnimoManagerIfc());
        media.maker->pause(media.application->getSoundManagerIfc());
    }
    CWindow::pause();
    CMC_Bool* keepTimers = getParameterBool(parameters, 0);
    // A true parameter pauses animations and sound but leaves timers going: the window's timer
    // interface is not touched and CXTimer is switched on. A missing parameter stops the timers
    // too.
    if (keepTimers != nullptr && keepTimers->getValue()) {
        CXTimer::enable(true);
        return;
    }
    if (window != nullptr && window->GetTimerInterface() != nullptr) window->GetTimerInterface()->pause();
    CXTimer::enable(false);
}

void CMC_Scene_Runner::resumeAll(CWindow* window, bool allAnimations, CMC_Groupped* group, bool timersRun) {
    Media media = mediaOf(window);
    if (media.maker != nullptr) {
        // Three cases: all animations with a null group, the animations of one group, or none when
        // both are unset. Sound resumes in each case.
        if (allAnimations || group != nullptr) media.maker->resume(media.application->getAnimoManagerIfc(), group);
        media.maker->resume(media.application->getSoundManagerIfc());
    }
    CWindow::resume();
    if (timersRun) {
        if (window != nullptr && window->GetTimerInterface() != nullptr) window->GetTimerInterface()->resume();
        CXTimer::enable(true);
    } else {
        CXTimer::enable(false);
    }
}

void CMC_Scene_Runner::resume(CMC_Scene* scene, CXVector* parameters) {
    if (!m_paused) return;
    m_paused = false;
    CMC_Bool* timers = getParameterBool(parameters, 0);
    // Timers start again unless the parameter is present and false, so a plain RESUME brings
    // everything back.
    resumeAll(scene->getWindow(), true, nullptr, timers == nullptr || timers->getValue());
}

void CMC_Scene_Runner::resumeOnly(CMC_Scene* scene, CXVector* parameters) {
    if (!m_paused) return;
    CXString name;
    CMC_Object* object = text(parameters, 0, &name) ? scene->getObject(name) : nullptr;
    // The flag is cleared whatever the lookup found, so the scene counts as running even when only
    // a group's animations came back, and a later RESUME does nothing until the next PAUSE.
    m_paused = false;
    CMC_Bool* timers = getParameterBool(parameters, 1);
    const bool timersRun = timers == nullptr || timers->getValue();
    if (object == nullptr) {
        // No object of the name: every animation resumes.
        resumeAll(scene->getWindow(), true, nullptr, timersRun);
    } else if (object->getType() == CMC_ObjectTypes::GROUP) {
        resumeAll(scene->getWindow(), false, static_cast<CMC_Groupped*>(object), timersRun);
    } else {
        // An object that is no group has no animations to resume; the rest resumes as usual.
        resumeAll(scene->getWindow(), false, nullptr, timersRun);
    }
}

// --- Queries --------------------------------------------------------------------------------------------

void CMC_Scene_Runner::getObjects(CMC_Scene* scene, CXVector* parameters) {
    CXString keyword;
    CXString name;
    if (!text(parameters, 0, &keyword) || !text(parameters, 1, &name)) return;
    CMC_Object* object = scene->getObject(name);
    if (object == nullptr || object->getType() != CMC_ObjectTypes::GROUP) return;
    auto* group = static_cast<CMC_Groupped*>(object);
    // Emptied before the keyword is looked up, so an unknown type leaves an empty group and not
    // the results of an earlier call.
    group->removeAll();
    const CMC_ObjectTypes::Entry* type = CMC_ObjectTypes::byTypeKeyword(keyword);
    if (type == nullptr) return;
    CXVector* found = scene->getObjectsOfType(type->id);
    for (int i = 0; found != nullptr && i < found->getSize(); ++i) group->add(static_cast<CMC_Object*>(found->at(i)));
    // The list itself belongs to this method; the group has been given the objects by then. A null
    // list skips the loop and makes this delete do nothing.
    delete found;
}
