#pragma once
#include "script/CMC_Runner.h"

#include <span>

// The runner of VECTOR objects (2016): element access, arithmetic with
// other vectors, scaling, dot product, length, normalisation, reflection
// and growth. A vector argument is the VECTOR itself or a text naming one
// (as the calling container finds it); arguments that should be vectors
// and are not are skipped (SMUL gives 0). A method without the number it
// needs does nothing (an ASSIGN argument that is missing leaves its
// element); GET outside the vector gives nothing. Numbers it does not know
// go to the common methods of CMC_Runner.
class CMC_Vector_Runner : public CMC_Runner {
public:
    /// The script method numbers.
    enum Method {
        ADD = 1,
        GET = 2,
        GETSIZE = 3,
        VMUL = 4,
        SMUL = 5,
        MUL = 6,
        LEN = 7,
        NORMALIZE = 8,
        REFLECT = 9,
        EXPAND = 10,
        SET = 11,
        ASSIGN = 12,
        SUB = 13,
        NEG = 14,
    };

    CMC_Vector_Runner();
    ~CMC_Vector_Runner() override;

    /// The common methods first, then the fourteen vector methods in table order.
    void prepareMthHashSet() override;
    using CMC_Runner::run;
    /// Runs the vector method of that number on the target; any other number goes to CMC_Runner::run.
    CMC_Result run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                   CXVector* parameters) override;

    /// The vector methods in the order they are registered.
    static std::span<const MethodName> methodNames();
    /// Gives the runner factory the maker of this runner for the slot of type 2016 (pVectorRunner).
    static bool registerWithFactory();

private:
    // Argument k read as a double; false when there is none.
    bool readDouble(CXVector* parameters, int index, double* value);
    // Argument k read as an integer; false when there is none.
    bool readInteger(CXVector* parameters, int index, int* value);
};
