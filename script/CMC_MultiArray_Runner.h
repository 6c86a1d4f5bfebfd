#pragma once
#include "script/CMC_Runner.h"

#include <cstdint>
#include <span>
#include <vector>

class CMC_MultiArray;

// The one runner of every MULTIARRAY object (type 3006): SET, GET, GETSIZE,
// COUNT, LOAD, SAVE and SAFEGET. Numbers it does not know go to the common
// methods of CMC_Runner.
//
// Coordinates are integer arguments (SET: every argument but the last, which
// is the value). Refused coordinates (negative, fewer than two, an argument
// with no integer form, or a growth past the grid's limit) make SET store
// nothing, GET give the STRING "NULL" and SAFEGET the INTEGER 0, as for an
// empty cell. A missing argument makes GETSIZE give 0, COUNT 0, and LOAD and
// SAVE do nothing.
class CMC_MultiArray_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method { SET = 1, GET = 2, GETSIZE = 3, COUNT = 4, LOAD = 5, SAVE = 6, SAFEGET = 7 };

    CMC_MultiArray_Runner();
    ~CMC_MultiArray_Runner() override;

    /// The common methods first, then the 7 MULTIARRAY methods.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the MULTIARRAY method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The MULTIARRAY methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 3006 (pMultiArrayRunner).
    static bool registerWithFactory();

private:
    // The integer arguments first..end-1 as coordinates; false when one has no integer form.
    bool readCoordinates(CXVector* parameters, int end, std::vector<int64_t>* coordinates);
    // GET and SAFEGET: a pooled copy of the cell's value, else the fallback.
    CMC_Variable* get(CMC_MultiArray* grid, CXVector* parameters, bool safe);
};
