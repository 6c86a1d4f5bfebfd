// The pools' bookkeeping. The members themselves are made by the value
// types (CMC_VariableFactoryTypes.cpp), which hand their makers to
// build when the pools are initialised.
#include "script/CMC_VariableFactory.h"

#include "core/CXArchive.h"
#include "script/CMC_Object.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Variable.h"

// Ring sizes, read by build alone through sizeOf. A change takes effect only when the pool is
// built again.
int CMC_VariableFactory::iVariablesBoolNo = 500;
int CMC_VariableFactory::iVariablesDoubleNo = 500;
int CMC_VariableFactory::iVariablesIntegerNo = 500;
int CMC_VariableFactory::iVariablesStringNo = 500;

// One pool per basic type. A member goes from Free to Taken when handed out, to Released when
// given back, and to Free again at clearPool. The members are owned here and callers only borrow
// them.
CMC_VariableFactory::Pool CMC_VariableFactory::s_bool;
CMC_VariableFactory::Pool CMC_VariableFactory::s_double;
CMC_VariableFactory::Pool CMC_VariableFactory::s_integer;
CMC_VariableFactory::Pool CMC_VariableFactory::s_string;

// Null marks a type without a pool, and each caller that passes an outside type tests for it.
CMC_VariableFactory::Pool* CMC_VariableFactory::poolOf(int type) {
    switch (type) {
    case CMC_ObjectTypes::INTEGER: return &s_integer;
    case CMC_ObjectTypes::STRING: return &s_string;
    case CMC_ObjectTypes::BOOL: return &s_bool;
    case CMC_ObjectTypes::DOUBLE: return &s_double;
    default: return nullptr;
    }
}

int CMC_VariableFactory::sizeOf(int type) {
    switch (type) {
    case CMC_ObjectTypes::INTEGER: return iVariablesIntegerNo;
    case CMC_ObjectTypes::STRING: return iVariablesStringNo;
    case CMC_ObjectTypes::BOOL: return iVariablesBoolNo;
    case CMC_ObjectTypes::DOUBLE: return iVariablesDoubleNo;
    default: return 0;
    }
}

// Deletes the ring and the extras, so any pointer still held by a caller becomes invalid. Members
// and states are cleared together because they are indexed in parallel. The cursor stays, and if
// it lies past the end of a smaller new ring, the next search wraps to 0.
void CMC_VariableFactory::destroy(Pool& pool) {
    for (CMC_Variable* member : pool.members) delete member;
    for (CMC_Variable* extra : pool.extras) delete extra;
    pool.members.clear();
    pool.states.clear();
    pool.freeMembers = 0;
    pool.extras.clear();
    pool.extraStates.clear();
    pool.freeExtras.clear();
}

void CMC_VariableFactory::build(int type, CMC_Variable* (*make)(int index)) {
    Pool* pool = poolOf(type);
    if (pool == nullptr) return;
    // Clearing first keeps a second build from leaking the members of the first.
    destroy(*pool);
    // Kept because take uses it later to make extras.
    pool->make = make;
    int size = sizeOf(type);
    // At least one member is made, since take and isInitialized read an empty ring as a pool that
    // was not built.
    if (size < 1) size = 1;
    pool->members.reserve(static_cast<std::size_t>(size));
    // The index given to the maker must equal the position in the ring, because changeState finds
    // the member again through getId.
    for (int i = 0; i < size; ++i) pool->members.push_back(make(i));
    pool->states.assign(static_cast<std::size_t>(size), State::Free);
    pool->freeMembers = size;
}

void CMC_VariableFactory::done() {
    destroy(s_bool);
    destroy(s_double);
    destroy(s_integer);
    destroy(s_string);
}

// The integer ring stands for all four pools, so they have to be built and torn down together for
// this answer to hold.
bool CMC_VariableFactory::isInitialized() { return !s_integer.members.empty(); }

CMC_Variable* CMC_VariableFactory::alloc(int type) {
    Pool* pool = poolOf(type);
    return pool != nullptr ? take(*pool) : nullptr;
}

// Looks for a member in the given state, beginning just after the last one handed out, and marks
// it Taken. With five members and the cursor at 4, the order tried is 0, 1, 2, 3, 4. The cursor
// moves only on success.
CMC_Variable* CMC_VariableFactory::takeInRing(Pool& pool, State state) {
    int n = static_cast<int>(pool.members.size());
    // The cursor advances before it tests; a full round brings it back where it was.
    int c = pool.cursor;
    for (int step = 0; step < n; ++step) {
        c = c < n - 1 ? c + 1 : 0;
        if (pool.states[static_cast<std::size_t>(c)] == state) {
            pool.cursor = c;
            // Released members are not part of this count, so taking one leaves it alone.
            if (state == State::Free) --pool.freeMembers;
            pool.states[static_cast<std::size_t>(c)] = State::Taken;
            return pool.members[static_cast<std::size_t>(c)];
        }
    }
    return nullptr;
}

// Tries the sources in a fixed order: free ring members, free extras, new extras up to MAX_EXTRA,
// and only then Released ones. Null comes back only for a pool that was not built. The value a
// reused member held before is not reset here, so the caller has to set it.
CMC_Variable* CMC_VariableFactory::take(Pool& pool) {
    if (pool.members.empty()) return nullptr;
    // Within a busy frame the ring runs out of free members; counting them spares a full scan per value.
    if (pool.freeMembers > 0) {
        if (CMC_Variable* member = takeInRing(pool, State::Free)) return member;
    }

    // Every ring member is in use this frame: an extra, reused or new.
    if (!pool.freeExtras.empty()) {
        int i = pool.freeExtras.back();
        pool.freeExtras.pop_back();
        pool.extraStates[static_cast<std::size_t>(i)] = State::Taken;
        return pool.extras[static_cast<std::size_t>(i)];
    }
    if (static_cast<int>(pool.extras.size()) < MAX_EXTRA) {
        // Extras are numbered on from the ring: with 500 members and 3 extras, the next gets 503,
        // and changeState subtracts 500 to find slot 3.
        int index = static_cast<int>(pool.members.size() + pool.extras.size());
        pool.extras.push_back(pool.make(index));
        pool.extraStates.push_back(State::Taken);
        return pool.extras.back();
    }

    // A runaway frame: reuse what was handed back early, and at the very last
    // the member after the cursor, so that the request ends.
    if (CMC_Variable* member = takeInRing(pool, State::Released)) return member;
    for (std::size_t i = 0; i < pool.extras.size(); ++i) {
        if (pool.extraStates[i] == State::Released) {
            pool.extraStates[i] = State::Taken;
            return pool.extras[i];
        }
    }
    int n = static_cast<int>(pool.members.size());
    // By now the whole ring is Taken, so no state or count changes; the previous holder and the
    // new one share this member.
    pool.cursor = pool.cursor < n - 1 ? pool.cursor + 1 : 0;
    return pool.members[static_cast<std::size_t>(pool.cursor)];
}

// Marks the member Released, not Free, so take passes over it while free members or room for
// extras remain. It becomes Free at clearPool.
void CMC_VariableFactory::free(CMC_Variable* variable) { changeState(variable, State::Released); }

void CMC_VariableFactory::changeState(CMC_Variable* variable, State state) {
    if (variable == nullptr) return;
    Pool* pool = poolOf(variable->getType());
    int index = variable->getId();
    // Variables outside the pools have index -1 and are left untouched, so callers may pass them
    // to free.
    if (pool == nullptr || index < 0) return;
    std::size_t i = static_cast<std::size_t>(index);
    // Only the pool's own taken member at that index: a stray index or a
    // second release changes nothing.
    if (i < pool->members.size()) {
        if (pool->members[i] == variable && pool->states[i] == State::Taken) {
            pool->states[i] = state;
            if (state == State::Free) ++pool->freeMembers;
        }
        // A ring index ends here, whether or not it matched; going on would make the unsigned
        // subtraction below wrap round.
        return;
    }
    i -= pool->members.size();
    if (i < pool->extras.size() && pool->extras[i] == variable && pool->extraStates[i] == State::Taken) {
        pool->extraStates[i] = state;
        if (state == State::Free) pool->freeExtras.push_back(static_cast<int>(i));
    }
}

// Makes every member of all four pools available at once, including those still Taken, so a pooled
// pointer must not be used after this call. Nothing is deleted and no value is reset. The cursors
// stay where they are, so the next requests carry on round the ring.
void CMC_VariableFactory::clearPool() {
    for (Pool* pool : {&s_bool, &s_double, &s_integer, &s_string}) {
        pool->states.assign(pool->states.size(), State::Free);
        pool->freeMembers = static_cast<int>(pool->states.size());
        pool->extraStates.assign(pool->extraStates.size(), State::Free);
        // Extras are handed out lowest index first.
        pool->freeExtras.clear();
        // Pushed from the highest index down because take pops from the back: three extras go in
        // as 2, 1, 0 and 0 comes out first.
        for (int i = static_cast<int>(pool->extras.size()) - 1; i >= 0; --i) pool->freeExtras.push_back(i);
    }
}

CMC_Variable* CMC_VariableFactory::copyVariable(CMC_Variable* source) {
    if (source == nullptr) return nullptr;
    CMC_Variable* copy = alloc(source->getType());
    // Goes through set, not a raw copy, so the copy's own type does the conversion and
    // notification.
    if (copy != nullptr) copy->set(source);
    return copy;
}

CMC_Variable* CMC_VariableFactory::restore(CXArchive* archive) {
    if (archive == nullptr) return nullptr;
    int type = 0;
    *archive >> &type;
    // Checked before alloc, so that a broken archive does not use up a member.
    if (archive->failed()) return nullptr;
    CMC_Variable* value = alloc(type);
    if (value == nullptr) return nullptr;
    value->restore(archive);
    if (archive->failed()) {
        // Free, unlike a normal release, lets the member be handed out again before the next
        // clearPool.
        changeState(value, State::Free);  // nobody has seen it
        return nullptr;
    }
    return value;
}

CMC_Variable* CMC_VariableFactory::netrestore(const uint8_t* buffer, int length) {
    if (buffer == nullptr || length < 4) return nullptr;
    // The type is sent lowest byte first: 2, 0, 0, 0 reads as 2. Each byte is widened to unsigned
    // before the shift, so a high top byte cannot overflow a signed int.
    uint32_t type = static_cast<uint32_t>(buffer[0]) | static_cast<uint32_t>(buffer[1]) << 8 |
                    static_cast<uint32_t>(buffer[2]) << 16 | static_cast<uint32_t>(buffer[3]) << 24;
    // Tested while still unsigned, so a huge number cannot turn negative in the cast below.
    if (type < 1 || type > 4) return nullptr;
    CMC_Variable* value = alloc(static_cast<int>(type));
    if (value == nullptr) return nullptr;
    // The value gets the whole buffer, with the four type bytes included, and not just what
    // follows them.
    if (!value->netrestore(buffer, length)) {
        changeState(value, State::Free);  // nobody has seen it
        return nullptr;
    }
    return value;
}

int CMC_VariableFactory::cursor(int type) {
    Pool* pool = poolOf(type);
    // -1 cannot be mistaken for a position, since ring positions start at 0.
    return pool != nullptr ? pool->cursor : -1;
}
