/*
 * Turns numbered script calls into operations on one vector object. The name table gives the base
 * runner the script names and their numbers, and run takes a number, checks the target and picks
 * the operation. Arguments arrive by two routes: vectorArgument finds other vectors, directly or
 * by name, while readDouble and readInteger fetch numbers through the base runner. Since fetching
 * a number can run script behaviour, the numeric cases share one order: read, test the handle,
 * then use the vector. Results come back as a pooled double or the caller's own integer;
 * operations that only change the vector return null.
 */
#include "script/CMC_Vector_Runner.h"

#include "core/CXVector.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_String.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"
#include "script/CMC_Vector.h"

#include <array>
#include <vector>

namespace {

using Runner = CMC_Vector_Runner;

// A new method needs a row here, the array size raised, an enum number and a case in run. Run also
// uses NEG as its upper bound, so a number above 14 would go to the base runner until that bound
// moves.
constexpr std::array<Runner::MethodName, 14> kMethods = {{
    {"ADD", Runner::ADD},
    {"GET", Runner::GET},
    {"GETSIZE", Runner::GETSIZE},
    {"VMUL", Runner::VMUL},
    {"SMUL", Runner::SMUL},
    {"MUL", Runner::MUL},
    {"LEN", Runner::LEN},
    {"NORMALIZE", Runner::NORMALIZE},
    {"REFLECT", Runner::REFLECT},
    {"EXPAND", Runner::EXPAND},
    {"SET", Runner::SET},
    {"ASSIGN", Runner::ASSIGN},
    {"SUB", Runner::SUB},
    {"NEG", Runner::NEG},
}};

CMC_Vector* asVector(CMC_Object* object) {
    return object != nullptr && object->getType() == CMC_Vector::TYPE ? dynamic_cast<CMC_Vector*>(object) : nullptr;
}

// Argument k as a VECTOR: the object itself, or the VECTOR its text names as the container finds it (a
// statement hands a named object over as its name); else null.
CMC_Vector* vectorArgument(CMC_ObjectsContainer* container, CXVector* parameters, int index) {
    // The index check lets a caller ask for an argument that was not passed: REFLECT with one
    // argument asks for index 1, which is not below the size 1, and gets null.
    if (parameters == nullptr || index < 0 || index >= parameters->getSize()) return nullptr;
    auto* object = static_cast<CMC_Object*>(parameters->at(index));
    if (object == nullptr) return nullptr;
    if (CMC_Vector* vector = asVector(object)) return vector;
    // The type test must come before the cast to CMC_String below. A name is followed one step
    // only: if it leads to another text, asVector rejects that and the result is null.
    if (object->getType() != CMC_ObjectTypes::STRING || container == nullptr) return nullptr;
    return asVector(container->getObject(static_cast<CMC_String*>(object)->getValue()));
}

} // namespace

CMC_Vector_Runner::CMC_Vector_Runner() = default;

CMC_Vector_Runner::~CMC_Vector_Runner() = default;

void CMC_Vector_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_Vector_Runner::MethodName> CMC_Vector_Runner::methodNames() { return kMethods; }

bool CMC_Vector_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pVectorRunner, CMC_RunnerFactory::make<CMC_Vector_Runner>);
}

// On failure the caller's variable is left as it was, so callers must test the result before using
// the value.
bool CMC_Vector_Runner::readDouble(CXVector* parameters, int index, double* value) {
    CMC_Double* argument = getParameterDouble(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

bool CMC_Vector_Runner::readInteger(CXVector* parameters, int index, int* value) {
    CMC_Integer* argument = getParameterInteger(parameters, index);
    if (argument == nullptr) return false;
    *value = argument->getValue();
    return true;
}

CMC_Result CMC_Vector_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                  CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // Comes before the vector check, so common methods such as number 15 or 0 reach the base
    // runner even when the target is no vector.
    if (method < ADD || method > NEG) return CMC_Runner::run(method, target, container, parameters);
    CMC_Vector* vector = asVector(target);
    if (vector == nullptr) return nullptr;
    // Reading a number may calculate an EXPRESSION whose behaviour destroys the vector: every number is read
    // before the vector is touched, and the vector only while it lives.
    CMC_ObjectHandle self(vector);
    const int count = parameterCount(parameters);
    switch (method) {
        case ADD:
        case SUB:
            // Takes any number of arguments and applies them left to right, each one changing the
            // vector before the next is looked up. No number is read here, so the handle needs no
            // test.
            for (int k = 0; k < count; ++k) {
                CMC_Vector* other = vectorArgument(container, parameters, k);
                if (method == ADD) vector->add(other);
                else vector->sub(other);
            }
            return nullptr;
        case GET: {
            int index = 0;
            // The handle is tested after the read, not before it, because the read itself may end
            // the vector's life. The bounds are compared only then, against the size the vector
            // has after the read.
            if (!readInteger(parameters, 0, &index) || !self) return nullptr;
            // With three elements, indexes 0 to 2 are valid; 3 and -1 give null.
            if (index < 0 || index >= vector->getCount()) return nullptr;
            return CMC_VariableFactory::pooledDouble(vector->get(index));
        }
        case GETSIZE: {
            // The argument is an output: the size is written into the integer object found there,
            // and that same object is returned, so a call without one gives nothing.
            CMC_Integer* size = getParameterInteger(parameters, 0);
            if (size == nullptr || !self) return nullptr;
            size->setValue(vector->getCount());
            return size;
        }
        case VMUL:
            return nullptr;
        case SMUL:
            return CMC_VariableFactory::pooledDouble(vector->dot(vectorArgument(container, parameters, 0)));
        case MUL: {
            double k = 0.0;
            if (readDouble(parameters, 0, &k) && self) vector->mul(k);
            return nullptr;
        }
        case LEN:
            return CMC_VariableFactory::pooledDouble(vector->len());
        case NORMALIZE:
            vector->normalize();
            return nullptr;
        case REFLECT:
            vector->reflect(vectorArgument(container, parameters, 0), vectorArgument(container, parameters, 1));
            return nullptr;
        case EXPAND: {
            int size = 0;
            if (readInteger(parameters, 0, &size) && self) vector->expand(size);
            return nullptr;
        }
        case SET: {
            // One argument means the whole vector. A vector, or a text naming one, is tried first
            // and copied; only otherwise is the argument read as a number for fill, so SET(1.5)
            // fills.
            if (count == 1) {
                if (CMC_Vector* other = vectorArgument(container, parameters, 0)) {
                    vector->assign(other);
                    return nullptr;
                }
                double value = 0.0;
                if (readDouble(parameters, 0, &value) && self) vector->fill(value);
                return nullptr;
            }
            int index = 0;
            double value = 0.0;
            // The reads run in order and stop at the first failure: without an index the value
            // argument is not calculated at all. This also covers a call with no arguments.
            if (readInteger(parameters, 0, &index) && readDouble(parameters, 1, &value) && self) vector->set(index, value);
            return nullptr;
        }
        case ASSIGN: {
            // Arguments past the last element are ignored; a missing one leaves its element.
            const int used = count < vector->getCount() ? count : vector->getCount();
            std::vector<double> values(static_cast<std::size_t>(used), 0.0);
            // Tells a missing number from a real 0.0, which the values alone could not. With three
            // elements and the arguments 4, a non-number and 0, elements 0 and 2 are written and
            // element 1 stays.
            std::vector<bool> given(static_cast<std::size_t>(used), false);
            // Reads all the numbers before the first write, so an expression that looks at this
            // vector sees its old elements, not a half-assigned mix.
            for (int k = 0; k < used; ++k) given[static_cast<std::size_t>(k)] = readDouble(parameters, k, &values[static_cast<std::size_t>(k)]);
            if (!self) return nullptr;
            for (int k = 0; k < used; ++k) {
                if (given[static_cast<std::size_t>(k)]) vector->set(k, values[static_cast<std::size_t>(k)]);
            }
            return nullptr;
        }
        // The range check at the top leaves only NEG for this branch.
        default:
            vector->neg();
            return nullptr;
    }
}
