#pragma once
#include "script/CMC_Runner.h"

#include <span>

// The one runner of the FIFO (2018) and LIFO (2019) objects: PUSH, POP,
// GETSIZE and ISEMPTY. Numbers it does not know go to the common methods of
// CMC_Runner. PUSH without arguments does nothing.
class CMC_Quene_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method { PUSH = 1, POP = 2, GETSIZE = 3, ISEMPTY = 4 };

    CMC_Quene_Runner();
    ~CMC_Quene_Runner() override;

    /// The common methods first, then PUSH, POP, GETSIZE, ISEMPTY.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the queue method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The queue methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of types 2018 and 2019 (pQueneRunner).
    static bool registerWithFactory();
};
