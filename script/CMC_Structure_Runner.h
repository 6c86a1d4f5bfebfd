#pragma once
#include "script/CMC_Runner.h"

#include <span>

class CMC_Structure;

// The one runner of every STRUCTURE object (type 3002): SET from another
// structure or from a list of values, SETFIELD and GETFIELD by short name or
// position. Numbers it does not know go to the common methods of CMC_Runner.
//
// A structure argument may arrive as the structure itself (a bare name) or
// as a text naming it; either way it is looked up through the calling
// container. A missing required argument makes a method do nothing and
// give nothing; GETFIELD gives a pooled copy of the field.
class CMC_Structure_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method { SET = 1, SETFIELD = 2, GETFIELD = 3 };

    CMC_Structure_Runner();
    ~CMC_Structure_Runner() override;

    /// The common methods first, then SET, SETFIELD, GETFIELD.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the STRUCTURE method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The STRUCTURE methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 3002 (pStructureRunner).
    static bool registerWithFactory();

    /// The STRUCTURE that argument index stands for: the argument itself when it is one, else the object its
    /// text names through the container; null when it names none. given is false when the argument is missing.
    static CMC_Structure* structureArgument(CMC_Runner* runner, CMC_ObjectsContainer* container,
                                            CXVector* parameters, int index, bool* given);

private:
    CMC_Variable* set(CMC_Structure* structure, CMC_ObjectsContainer* container, CXVector* parameters);
    CMC_Variable* setField(CMC_Structure* structure, CXVector* parameters);
    CMC_Variable* getField(CMC_Structure* structure, CXVector* parameters);
};
