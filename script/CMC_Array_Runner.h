#pragma once
#include "script/CMC_Runner.h"

#include <span>

class CMC_Array;
class CMC_Variable;

// The one runner of every ARRAY object (type 3001): element access and
// search, the marker, arithmetic over the elements, sorting and shifting,
// the stored forms, folder listings and random fills. Numbers it does not
// know (26 to 31 among them) go to the common methods of CMC_Runner; SORTMANY
// does nothing. It keeps nothing between calls but its method table.
//
// Results are pooled values: GET, PREV and NEXT give a pooled copy of the
// element (none for an element of another kind than the four basic ones).
//
// Cases the methods' rules leave open are settled so:
// - A required argument that is missing, or that has no form of the type
//   read, makes the method do nothing and give nothing; so does an optional
//   argument that is given but has no such form. (FILL with fewer than two
//   arguments leaves the array as it was, as the rules say.)
// - COMPARE, FINDALL and COPYTO whose first argument names no ARRAY give
//   false, 0 (nothing appended) and nothing. COPYTO copies the elements
//   present at the call, also onto the array itself.
// - RANDOMFILL takes at most CXRandom::kVectorSize values; a larger count, or
//   one of 0 or less, leaves the array empty.
// - DIR lists the folder a script names only when it stays inside the game's
//   folder (CPath::resolveGameFileName); an empty name lists the current
//   folder, and a folder that cannot be entered appends nothing. The current
//   folder is restored once the listing is taken, before the names are
//   appended, so behaviours that the appends run find the folder they expect.
class CMC_Array_Runner : public CMC_Runner {
public:
    /// The script method numbers (26 to 31 are none).
    enum Method {
        ADD = 1,
        GETSIZE = 2,
        INSERTAT = 3,
        REMOVEAT = 4,
        CHANGEAT = 5,
        REMOVEALL = 6,
        GET = 7,
        REMOVE = 8,
        FIND = 9,
        CONTAINS = 10,
        SAVEINI = 11,
        LOADINI = 12,
        PREV = 13,
        NEXT = 14,
        ADDCLONES = 15,
        RESETMARKER = 16,
        GETMARKERPOS = 17,
        SETMARKERPOS = 18,
        SUM = 19,
        SUMA = 20,
        SUB = 21,
        SUBA = 22,
        MUL = 23,
        MULA = 24,
        DIV = 25,
        DIVA = 32,
        MIN = 33,
        MAX = 34,
        GETSUMVALUE = 35,
        SORT = 36,
        LOAD = 37,
        SAVE = 38,
        REVERSEFIND = 39,
        MULAT = 40,
        DIVAT = 41,
        ADDAT = 42,
        SUBAT = 43,
        MODAT = 44,
        CLAMPAT = 45,
        DIR = 46,
        COMPARE = 47,
        SENDONCHANGE = 48,
        SHIFTLEFT = 49,
        SHIFTRIGHT = 50,
        ROTATELEFT = 51,
        ROTATERIGHT = 52,
        SWAP = 53,
        FINDALL = 54,
        SORTMANY = 55,
        MAXD = 56,
        MIND = 57,
        COPYTO = 58,
        FILL = 59,
        RANDOMFILL = 60,
    };

    /// A runner without its method table (prepareMthHashSet builds it).
    CMC_Array_Runner();
    /// The base runner's clean-up.
    ~CMC_Array_Runner() override;

    /// The common methods first, then the 54 ARRAY methods in their registration order.
    void prepareMthHashSet() override;
    using CMC_Runner::compare;
    using CMC_Runner::run;
    /// Runs the ARRAY method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The 54 ARRAY methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 3001 (pArrayRunner).
    static bool registerWithFactory();

private:
    using Parameters = CXVector*;
    using Container = CMC_ObjectsContainer*;

    // Elements.
    CMC_Variable* add(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* getSize(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* insertAt(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* removeAt(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* changeAt(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* removeAll(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* get(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* remove(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* find(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* contains(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* reversefind(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* addClones(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* swap(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* fill(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* randomFill(CMC_Array* array, Container container, Parameters parameters);
    // Marker.
    CMC_Variable* prev(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* next(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* resetMarker(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* getMarkerPos(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* setMarkerPos(CMC_Array* array, Container container, Parameters parameters);
    // Arithmetic and figures.
    CMC_Variable* sum(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* sub(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* mul(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* div(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* suma(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* suba(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* mula(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* diva(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* mulat(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* divat(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* addat(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* subat(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* modat(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* clampAt(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* _min(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* _max(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* mind(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* maxd(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* getSumValue(CMC_Array* array, Container container, Parameters parameters);
    // Order.
    CMC_Variable* sort(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* sortMany(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* shiftLeft(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* shiftRight(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* rotateLeft(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* rotateRight(CMC_Array* array, Container container, Parameters parameters);
    // Stored forms and listings.
    CMC_Variable* saveINI(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* loadINI(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* load(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* save(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* dir(CMC_Array* array, Container container, Parameters parameters);
    // Other arrays and the flag.
    CMC_Variable* compare(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* findAll(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* copyTo(CMC_Array* array, Container container, Parameters parameters);
    CMC_Variable* sendOnChange(CMC_Array* array, Container container, Parameters parameters);

    // Reads argument index as an int, double, bool or text; false when it is missing or has no such form.
    // An int or text argument read goes straight back to its pool when handBack is set.
    bool readInteger(Parameters parameters, int index, int* value, bool handBack);
    bool readDouble(Parameters parameters, int index, double* value);
    bool readBool(Parameters parameters, int index, bool* value);
    bool readText(Parameters parameters, int index, CXString* value, bool handBack);
    // The ARRAY named by argument 0 through the container chain; found is false when the argument is
    // missing (then the array is null too).
    CMC_Array* namedArray(Container container, Parameters parameters, bool* found);
    // An index and a value, for the single-element operations; false when either is missing.
    bool readIndexAndValue(Parameters parameters, int* index, CMC_Variable** value);
    // The range of SUMA to DIVA: first and last index, each -1 for the default; false when unusable.
    bool readRange(CMC_Array* array, Parameters parameters, int* first, int* last);
};
