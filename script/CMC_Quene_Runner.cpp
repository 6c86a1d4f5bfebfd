/*
 * Runs the script methods of both queue kinds through the shared CMC_Quene interface, so nothing
 * here depends on the order in which entries come out. A method name is resolved to a number by
 * the table that prepareMthHashSet fills, and run then acts on that number. Answers to GETSIZE and
 * ISEMPTY are pooled values that the caller does not own.
 */
#include "script/CMC_Quene_Runner.h"

#include "script/CMC_Bool.h"
#include "script/CMC_Integer.h"
#include "script/CMC_ObjectHandle.h"
#include "script/CMC_Quene.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_VariableFactory.h"

#include <array>

namespace {

using Runner = CMC_Quene_Runner;

constexpr std::array<Runner::MethodName, 4> kMethods = {{
    {"PUSH", Runner::PUSH},
    {"POP", Runner::POP},
    {"GETSIZE", Runner::GETSIZE},
    {"ISEMPTY", Runner::ISEMPTY},
}};

CMC_Quene* asQuene(CMC_Object* object) {
    const int type = object != nullptr ? object->getType() : 0;
    return type == 2018 || type == 2019 ? dynamic_cast<CMC_Quene*>(object) : nullptr;
}

} // namespace

CMC_Quene_Runner::CMC_Quene_Runner() = default;

CMC_Quene_Runner::~CMC_Quene_Runner() = default;

void CMC_Quene_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kMethods);
}

std::span<const CMC_Quene_Runner::MethodName> CMC_Quene_Runner::methodNames() { return kMethods; }

bool CMC_Quene_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pQueneRunner, CMC_RunnerFactory::make<CMC_Quene_Runner>);
}

CMC_Result CMC_Quene_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                 CXVector* parameters) {
    if (target == nullptr) return nullptr;
    // The test relies on the queue numbers being contiguous, 1 to 4. A method added after ISEMPTY
    // needs a wider bound and its own case, because the default below answers as ISEMPTY.
    if (method < PUSH || method > ISEMPTY) return CMC_Runner::run(method, target, container, parameters);
    CMC_Quene* quene = asQuene(target);
    if (quene == nullptr) return nullptr;
    switch (method) {
        case PUSH: {
            // An EXPRESSION argument is calculated here; a behaviour it runs might destroy the queue.
            CMC_ObjectHandle self(quene);
            // Arguments go in from left to right, so after PUSH(1, 2) on an empty queue a FIFO
            // pops 1 first and a LIFO 2.
            for (int i = 0; self && i < parameterCount(parameters); ++i) {
                CMC_Variable* value = getParameter(parameters, i);
                if (self) quene->push(value);
            }
            return nullptr;
        }
        case POP:
            // The queue must not be touched after pop, since an ONEMPTY behaviour may have
            // destroyed it.
            return quene->pop();
        case GETSIZE: {
            CMC_Integer* result = CMC_VariableFactory::allocInteger();
            if (result != nullptr) result->setValue(quene->getSize());
            return result;
        }
        default: {
            CMC_Bool* result = CMC_VariableFactory::allocBool();
            if (result != nullptr) result->setValue(quene->getSize() == 0);
            return result;
        }
    }
}
