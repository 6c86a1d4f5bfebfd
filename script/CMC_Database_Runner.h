#pragma once
#include "script/CMC_Runner.h"

#include <span>

class CMC_Database;

// The one runner of every DATABASE object (type 3003): rows added from
// named structures, removed, searched, selected, saved and loaded. Numbers
// it does not know go to the common methods of CMC_Runner.
//
// A missing required argument (or one with no form of the type read) makes
// a method do nothing and give nothing; FIND then gives -1. A structure
// argument may be the structure itself or a text naming it through the
// calling container.
class CMC_Database_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method {
        ADD = 1,
        REMOVE = 2,
        LOAD = 3,
        SAVE = 4,
        REMOVEALL = 5,
        FIND = 6,
        SELECT = 7,
        NEXT = 8,
        PREV = 9,
        GETROWSNO = 10,
        REMOVEAT = 11,
        INSERTAT = 12,
        GETCURSORPOS = 13,
    };

    CMC_Database_Runner();
    ~CMC_Database_Runner() override;

    /// The common methods first, then the 13 DATABASE methods.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the DATABASE method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The DATABASE methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 3003 (pDatabaseRunner).
    static bool registerWithFactory();

private:
    // The argument as an int or a text; false when it is missing or has no such form.
    bool readInteger(CXVector* parameters, int index, int* value);
    bool readText(CXVector* parameters, int index, CXString* value);
    CMC_Variable* find(CMC_Database* database, CXVector* parameters);
};
