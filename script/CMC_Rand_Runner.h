#pragma once
#include "script/CMC_Runner.h"

#include <span>

// The runner of the built-in RANDOM object (102): GET draws one number,
// GETPLENTY appends many to an ARRAY. Draws come from CXRandom and are never
// negative. Numbers it does not know go to the common methods of CMC_Runner
// (GETNAME gives "RANDOM").
class CMC_Rand_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method { GET = 1, GETPLENTY = 2 };

    CMC_Rand_Runner();
    ~CMC_Rand_Runner() override;

    /// The common methods first, then GET and GETPLENTY.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// GET: no argument 0; n: 0 to |n| − 1; first, span: first to first + |span| − 1 (first for span 0); a
    /// pooled INTEGER. GETPLENTY(array name, count, first, span, distinct): appends count INTEGERs to the
    /// ARRAY of that name as the calling container finds it, distinct ones (as far as the span holds them)
    /// when asked; nothing for a count of 0 or less, a name of no ARRAY, or a count above CXRandom's
    /// buffer (the debugger hears of that). Other numbers go to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 102 (pRandRunner).
    static bool registerWithFactory();

private:
    // Argument k as an integer; 0 when missing.
    int integerAt(CXVector* parameters, int index);
    // GETPLENTY.
    void getPlenty(CMC_ObjectsContainer* container, CXVector* parameters);
};
