/*
 * Turns script calls into draws from CXRandom. GET answers with one pooled INTEGER, while
 * GETPLENTY gives no result and instead feeds its draws one by one to an ARRAY found through the
 * calling container. Because evaluating arguments and adding to the array can both run script
 * code, the values are copied and the array is watched through a handle.
 */
#include "script/CMC_Rand_Runner.h"

#include "core/CXRandom.h"
#include "script/CMC_Array.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"

#include <array>
#include <vector>

namespace {

using Runner = CMC_Rand_Runner;

constexpr std::array<Runner::MethodName, 2> kMethods = {{
    {"GET", Runner::GET},
    {"GETPLENTY", Runner::GETPLENTY},
}};

} // namespace

CMC_Rand_Runner::CMC_Rand_Runner() = default;

CMC_Rand_Runner::~CMC_Rand_Runner() = default;

void CMC_Rand_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_Rand_Runner::MethodName> CMC_Rand_Runner::methodNames() { return kMethods; }

bool CMC_Rand_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pRandRunner, CMC_RunnerFactory::make<CMC_Rand_Runner>);
}

// A missing argument and one that cannot be converted both read as 0, so callers cannot tell them
// from a real 0.
int CMC_Rand_Runner::integerAt(CXVector* parameters, int index) {
    CMC_Integer* argument = getParameterInteger(parameters, index);
    return argument != nullptr ? argument->getValue() : 0;
}

CMC_Result CMC_Rand_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                CXVector* parameters) {
    if (target == nullptr) return nullptr;
    switch (method) {
        case GET: {
            const int count = parameterCount(parameters);
            int value = 0;
            if (count == 1) {
                value = CXRandom::random(integerAt(parameters, 0));
            } else if (count >= 2) {
                // The first argument is read in a statement of its own because C++ does not fix
                // the order in which call arguments are evaluated, and an EXPRESSION argument may
                // have effects. GET(10, 5) gives 10 to 14, and arguments after the second are
                // ignored.
                const int first = integerAt(parameters, 0);
                value = CXRandom::random(first, integerAt(parameters, 1));
            }
            return CMC_VariableFactory::pooledInteger(value);
        }
        case GETPLENTY:
            getPlenty(container, parameters);
            return nullptr;
        default:
            return CMC_Runner::run(method, target, container, parameters);
    }
}

void CMC_Rand_Runner::getPlenty(CMC_ObjectsContainer* container, CXVector* parameters) {
    CXString name;
    if (container == nullptr || !parameterText(parameters, 0, &name)) return;
    const int count = integerAt(parameters, 1);
    const int first = integerAt(parameters, 2);
    const int span = integerAt(parameters, 3);
    CMC_Bool* distinct = getParameterBool(parameters, 4);
    const bool unique = distinct != nullptr && distinct->getValue();
    // The array is looked up only after the arguments have been read, so no pointer to it is held
    // while an EXPRESSION is calculated.
    CMC_Object* object = container->getObject(name);
    auto* array = object != nullptr && object->getType() == CMC_ObjectTypes::ARRAY ? dynamic_cast<CMC_Array*>(object) : nullptr;
    if (array == nullptr || count <= 0) return;
    // Above the core's buffer the core refuses (and tells the debugger): nothing is appended.
    const int* drawn = CXRandom::random_vector(first, span, count, unique);
    // This test must come before the copy, which would otherwise read past the buffer; a count
    // equal to kVectorSize still passes.
    if (count > CXRandom::kVectorSize) return;
    // The values leave the shared buffer first: a change event of the array may draw again.
    const std::vector<int> values(drawn, drawn + count);
    CMC_ObjectHandle self(array);
    for (int value : values) {
        if (!self) break;
        // A stack object is enough because the array keeps a copy of the value. The handle is
        // tested before each one, as the previous add may have destroyed the array.
        CMC_Integer temporary{CXString("temp")};
        temporary.setValue(value);
        array->add(&temporary);
    }
}
