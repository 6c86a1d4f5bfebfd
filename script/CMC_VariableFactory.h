#pragma once
#include <cstdint>
#include <vector>

class CMC_Bool;
class CMC_Double;
class CMC_Integer;
class CMC_String;
class CMC_Variable;
class CXArchive;
class CXString;

// The pools of temporary values: one ring of pre-built members per basic
// type (INTEGER 1, STRING 2, BOOL 3, DOUBLE 4). Method results, converted
// operands and literal operands are taken from them instead of being
// allocated, and every member goes back once per frame (clearPool).
//
// A request takes the next free member after the ring cursor. The cursor
// starts at 0 when the library is loaded and is never reset, so the first
// member handed out is the one at index 1 and the one at index 0 comes when
// the cursor wraps.
//
// A member handed back early (free) keeps its value and is not handed out
// again before the frame ends: whoever read it a moment ago may still be
// reading it. When every member of a kind is taken, the pool hands out extra
// members outside the ring (pool indexes from the ring's size upward); they
// go back at the frame's end like the others and are kept for later frames.
// Only past MAX_EXTRA extras does a request reuse members handed back early,
// and past those it overwrites the member after the cursor: a request always
// ends.
//
// The members are made by the value types' library: initialize and the four
// typed requests are defined with the value types, the rest here.
class CMC_VariableFactory {
public:
    /// The ring size of each kind.
    static int iVariablesBoolNo;
    static int iVariablesDoubleNo;
    static int iVariablesIntegerNo;
    static int iVariablesStringNo;
    /// The most extra members one kind makes.
    static constexpr int MAX_EXTRA = 20000;

    CMC_VariableFactory() = delete;

    /// Builds the four rings (members named "f" with their index, zero values); existing members are destroyed first.
    static void initialize();
    /// Destroys every member and extra of the four pools; the cursors keep their positions.
    static void done();
    /// Whether the pools are built.
    static bool isInitialized();

    /// A BOOL member, marked taken; it keeps the value it last held (null before initialize).
    static CMC_Bool* allocBool();
    /// A DOUBLE member, marked taken; it keeps the value it last held (null before initialize).
    static CMC_Double* allocDouble();
    /// An INTEGER member, marked taken; it keeps the value it last held (null before initialize).
    static CMC_Integer* allocInteger();
    /// A STRING member, marked taken; it keeps the value it last held (null before initialize).
    static CMC_String* allocString();
    /// A member of the type 1 to 4, marked taken; null for other types and before initialize.
    static CMC_Variable* alloc(int type);
    /// A pooled INTEGER holding the value (null before initialize).
    static CMC_Variable* pooledInteger(int value);
    /// A pooled DOUBLE holding the value (null before initialize).
    static CMC_Variable* pooledDouble(double value);
    /// A pooled BOOL holding the value (null before initialize).
    static CMC_Variable* pooledBool(bool value);
    /// A pooled STRING holding the text (null before initialize).
    static CMC_Variable* pooledText(const CXString& text);

    /// Hands a member back before the frame ends; non-members, other types and null are left alone.
    static void free(CMC_Variable* variable);
    /// Hands every member of the four pools back (once per frame, after the frame's script work).
    static void clearPool();

    /// A member of the source's type set from it (type 1 to 4), else null.
    static CMC_Variable* copyVariable(CMC_Variable* source);
    /// Reads an int32 type id and, for 1 to 4, a member that reads its value; null for another id or a
    /// damaged archive (the member then goes back).
    static CMC_Variable* restore(CXArchive* archive);
    /// A member read from a network buffer form of that length (u32 type id, then the payload); null for
    /// another type id or a payload that does not hold a whole value.
    static CMC_Variable* netrestore(const uint8_t* buffer, int length);

    /// The index of the member handed out last in the kind's ring (0 at load), -1 for other types.
    static int cursor(int type);

private:
    // A member's state within the frame.
    enum class State : uint8_t { Free, Taken, Released };

    // One kind's ring, its extras and the maker of both.
    struct Pool {
        CMC_Variable* (*make)(int index) = nullptr;
        std::vector<CMC_Variable*> members;
        std::vector<State> states;
        int cursor = 0;
        std::vector<CMC_Variable*> extras;
        std::vector<State> extraStates;
        std::vector<int> freeExtras;  // indexes of free extras, the lowest last
        int freeMembers = 0;          // ring members in the Free state
    };

    // The pool of the type 1 to 4, else null.
    static Pool* poolOf(int type);
    // The ring size of the type.
    static int sizeOf(int type);
    // Destroys the pool's members and extras.
    static void destroy(Pool& pool);
    // Builds the ring of the type with the maker.
    static void build(int type, CMC_Variable* (*make)(int index));
    // Takes the next member by the rules above.
    static CMC_Variable* take(Pool& pool);
    // Takes the next member in ring order whose state is the given one, or null.
    static CMC_Variable* takeInRing(Pool& pool, State state);
    // Moves a taken member of a pool to the state; anything else is left alone.
    static void changeState(CMC_Variable* variable, State state);

    static Pool s_bool;
    static Pool s_double;
    static Pool s_integer;
    static Pool s_string;
};
