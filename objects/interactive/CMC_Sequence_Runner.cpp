/*
 * Runs script methods on a SEQUENCE object by passing them to its root playable. Every known
 * method first asks the object for that root, which can load the file, and then acts on it or
 * returns a pooled answer. PLAY has an extra step: a second argument sets the event's parameter
 * before playing, either as plain text or by filling a pattern from an ARRAY. Numbers missing from
 * the name table go to the common methods.
 */
#include "objects/interactive/CMC_Sequence_Runner.h"

#include "graphics/CPlayable.h"
#include "media/CMultimediaSequenceCreator.h"
#include "media/CSequencedPlayable.h"
#include "objects/graphic/CMC_Animo_Runner.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "objects/interactive/CMC_Sequence.h"
#include "script/CMC_Array.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

#include <cstdint>

namespace {

using M = CMC_GraphicMethods;

// This table also decides which numbers run accepts: a case added to the switch without an entry
// here is never reached.
constexpr CMC_Runner::MethodName kNames[] = {
    {"PLAY", 1}, {"STOP", 2}, {"PAUSE", 3}, {"RESUME", 4}, {"SHOW", 5}, {"HIDE", 6}, {"ISPLAYING", 7},
    {"SETVOLUME", 8}, {"SETPAN", 9}, {"SETFREQ", 10}, {"GETEVENTNAME", 11}, {"GETPLAYING", 12},
};

// The value as an INTEGER (0 when it has no such form).
int integerOf(CMC_Variable* value) {
    if (value == nullptr) return 0;
    CMC_Variable* converted = value->convert(CMC_ObjectTypes::INTEGER);
    auto* integer = dynamic_cast<CMC_Integer*>(converted);
    const int result = integer != nullptr ? integer->getValue() : 0;
    // The conversion may hand back the value itself, which is not ours to free. Only a separate
    // object is freed, and only after its number has been read.
    if (converted != nullptr && converted != value) CMC_VariableFactory::free(converted);
    return result;
}

// The byte getParameter gives for the index, widened so that an index far out of range does not wrap.
int64_t parameterCode(int index) {
    const int64_t i = index;
    // Indexes 0 to 8 give '1' to '9', 9 to 34 give 'A' to 'Z', and from 35 on the codes start at
    // 'a'. So 2 gives 51, which is '3', and 9 gives 65, which is 'A'.
    if (i < 9) return i + 49;
    if (i < 35) return i + 56;
    return i + 62;
}

} // namespace

void CMC_Sequence_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_Sequence_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pSequenceRunner,
                                             CMC_RunnerFactory::make<CMC_Sequence_Runner>);
}

CXString CMC_Sequence_Runner::fillPattern(const CXString& pattern, CMC_Array* values) {
    std::string text = pattern.str();
    const int count = values != nullptr ? values->getSize() : 0;
    int next = 0;
    for (char& c : text) {
        // Once the values run out, the remaining marks stay as they are. "walk_x_x" with 2 and 9
        // becomes "walk_3_A", but with 2 alone it becomes "walk_3_x".
        if (next >= count) break;
        if (c != 'x' && c != 'X') continue;
        const int index = integerOf(values->get(next++));
        const int64_t code = parameterCode(index);
        // A code outside one byte leaves the mark in place, yet its value is used up and the next
        // mark takes the following one. Code 0, from index -49, is excluded because a zero byte
        // would cut the text short at c_str below. The highest index accepted is 193, which gives
        // 255.
        if (code >= 1 && code <= 255) c = CMultimediaSequenceCreator::getParameter(index);
    }
    return CXString(text.c_str());
}

void CMC_Sequence_Runner::play(CPlayable* sequence, CMC_ObjectsContainer* container, CXVector* parameters) {
    const int count = M::count(parameters);
    // PLAY without an event name plays nothing.
    if (count < 1) return;
    const CXString event = M::textArg(this, parameters, 0);
    if (count >= 2) {
        const CXString second = M::textArg(this, parameters, 1);
        // The second argument is first tried as an object's name. Only an ARRAY is treated
        // specially; for an unknown name or an object of another type, the argument's own text is
        // the parameter.
        CMC_Object* named = container != nullptr ? container->getObject(second) : nullptr;
        CXString parameter = second;
        if (named != nullptr && named->getType() == CMC_ObjectTypes::ARRAY)
            parameter = fillPattern(sequence->getParameter(event), static_cast<CMC_Array*>(named));
        // The parameter must be set before play is called for the same event, or this play would
        // start without it.
        sequence->setParameter(event, parameter);
    }
    sequence->play(event);
}

CMC_Result CMC_Sequence_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    auto* object = dynamic_cast<CMC_Sequence*>(target);
    bool known = false;
    for (const CMC_Runner::MethodName& name : kNames) known = known || name.number == method;
    // A target of another type and a number missing from the table both go to the common run,
    // before anything is loaded.
    if (object == nullptr || !known) return CMC_Runner::run(method, target, container, parameters);
    // May load the file and run "ONINIT", which may finish the object: only the answer is used after it.
    CPlayable* sequence = object->getSequence();
    // With no root the queries still answer with a value, false or "", while the commands do
    // nothing and return null.
    if (sequence == nullptr) {
        if (method == ISPLAYING) return CMC_VariableFactory::pooledBool(false);
        if (method == GETEVENTNAME || method == GETPLAYING) return CMC_VariableFactory::pooledText(CXString());
        return nullptr;
    }
    // The root may be a playable that is not a sequenced one; tree is then null, and the queries
    // that need it answer "".
    auto* tree = dynamic_cast<CSequencedPlayable*>(sequence);
    switch (method) {
        case PLAY:
            // A root that is a sound other SEQUENCEs share tells this object of this play.
            sequence->preferGenericNotifier(object);
            play(sequence, container, parameters);
            return nullptr;
        case STOP:
            // A root that is not playing is left alone. Without an argument, stop receives true.
            if (sequence->isPlaying()) sequence->stop(M::count(parameters) >= 1 ? M::boolArg(this, parameters, 0) : true);
            return nullptr;
        case PAUSE: sequence->pause(); return nullptr;
        case RESUME: sequence->resume(); return nullptr;
        case SHOW:
            sequence->show();
            sequence->setVisibility(true);
            return nullptr;
        case HIDE:
            sequence->hide();
            sequence->setVisibility(false);
            return nullptr;
        case ISPLAYING: return CMC_VariableFactory::pooledBool(sequence->isPlaying());
        case SETVOLUME: sequence->setVolume(CMC_Animo_Runner::volumeOf(M::intArg(this, parameters, 0))); return nullptr;
        case SETPAN: sequence->setPanning(CMC_Animo_Runner::panOf(M::intArg(this, parameters, 0))); return nullptr;
        case SETFREQ: sequence->setFrequency(M::intArg(this, parameters, 0)); return nullptr;
        case GETEVENTNAME:
            // With an argument the query is about the named element inside the tree; without one
            // it is about the root itself.
            if (M::count(parameters) >= 1) {
                const CXString name = M::textArg(this, parameters, 0);
                return CMC_VariableFactory::pooledText(tree != nullptr ? tree->getLastPlayedEvent(name) : CXString());
            }
            return CMC_VariableFactory::pooledText(sequence->getLastPlayedEvent());
        case GETPLAYING: {
            CPlayable* playing = tree != nullptr ? tree->getPlaying() : nullptr;
            return CMC_VariableFactory::pooledText(playing != nullptr ? playing->getName() : CXString());
        }
        default: return nullptr;
    }
}
