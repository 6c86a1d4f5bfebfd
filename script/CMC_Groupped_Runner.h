#pragma once
#include "script/CMC_Runner.h"

#include <span>

class CMC_Groupped;

// The one runner of every GROUP object (type 3000): members by name, the
// marker, clones and CONTAINS. A method name the table does not hold is
// passed on to every member (CMC_Groupped::forward) and gives no value.
// GETNAME, CLONE and GETCLONEINDEX by name are the common methods (their
// names are registered first); number 5 gives a member's name.
//
// Object names are looked up through the calling container. A missing
// required argument, or a given optional one with no integer form, makes a
// method do nothing and give no value.
class CMC_Groupped_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method {
        ADD = 1,
        REMOVE = 2,
        REMOVEALL = 3,
        GETSIZE = 4,
        GETNAME = 5,
        PREV = 6,
        NEXT = 7,
        ADDCLONES = 8,
        RESETMARKER = 9,
        GETMARKERPOS = 10,
        SETMARKERPOS = 11,
        CLONE = 12,
        GETCLONEINDEX = 13,
        GETNAMEATMARKER = 14,
        CONTAINS = 15,
    };

    CMC_Groupped_Runner();
    ~CMC_Groupped_Runner() override;

    /// The common methods first, then the 15 GROUP methods.
    void prepareMthHashSet() override;
    /// Runs the GROUP method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;
    /// A name of the table runs by its number; any other name is forwarded to the members of a group.
    CMC_Result run(const CXString& method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The GROUP methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 3000 (pGroupRunner).
    static bool registerWithFactory();

private:
    using Parameters = CXVector*;
    using Container = CMC_ObjectsContainer*;

    CMC_Variable* add(CMC_Groupped* group, Container container, Parameters parameters);
    CMC_Variable* remove(CMC_Groupped* group, Container container, Parameters parameters);
    CMC_Variable* getName(CMC_Groupped* group, Parameters parameters);
    CMC_Variable* step(CMC_Groupped* group, Parameters parameters, bool forward);
    CMC_Variable* addClones(CMC_Groupped* group, Container container, Parameters parameters);
    CMC_Variable* setMarkerPos(CMC_Groupped* group, Parameters parameters);
    CMC_Variable* contains(CMC_Groupped* group, Container container, Parameters parameters);

    // Reads argument index as an int or a text; false when it is missing or has no such form. The argument
    // goes straight back to its pool when handBack is set.
    bool readInteger(Parameters parameters, int index, int* value, bool handBack);
    bool readText(Parameters parameters, int index, CXString* value, bool handBack);
    // The object argument index names through the container (a structure may arrive as itself), or null;
    // given is false when the argument is missing.
    CMC_Object* namedObject(Container container, Parameters parameters, int index, bool* given, bool handBack);
};
