/*
 * Connects script calls to a GRBUFFER: the table gives each method name a number, and run switches
 * on that number, reads the arguments by position and wraps integer results in pooled variables. A
 * missing argument reads as 0 or false.
 */
#include "objects/graphic/CMC_GrBuffer_Runner.h"

#include "objects/graphic/CMC_GrBuffer.h"
#include "objects/graphic/CMC_GraphicMethods.h"
#include "script/CMC_RunnerFactory.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

using M = CMC_GraphicMethods;

// These numbers must stay equal to the Method enum, because run receives the number registered
// here and switches on the enum.
constexpr CMC_Runner::MethodName kNames[] = {
    {"CREATE", 1}, {"DRAW", 2}, {"UNDO", 3}, {"FLUSH", 4}, {"FLUSHALL", 5}, {"FINDAT", 6},
};

} // namespace

void CMC_GrBuffer_Runner::prepareMthHashSet() {
    CMC_Runner::prepareMthHashSet();
    registerMethods(kNames);
}

bool CMC_GrBuffer_Runner::registerWithFactory() {
    return CMC_RunnerFactory::registerRunner(&CMC_RunnerFactory::pGrBufferRunner,
                                             CMC_RunnerFactory::make<CMC_GrBuffer_Runner>);
}

CMC_Result CMC_GrBuffer_Runner::run(int method, CMC_Object* target, CMC_ObjectsContainer* container,
                                    CXVector* parameters) {
    auto* buffer = dynamic_cast<CMC_GrBuffer*>(target);
    // Past this test the buffer is not null and the number is 1 to 6, so the cases need no checks
    // of their own.
    if (buffer == nullptr || method < CREATE || method > FINDAT)
        return CMC_Runner::run(method, target, container, parameters);
    auto integer = [this, parameters](int i) { return M::intArg(this, parameters, i); };
    auto flag = [this, parameters](int i) { return M::boolArg(this, parameters, i); };
    switch (method) {
        case CREATE: {
            const int count = M::count(parameters);
            // The rectangle form needs all four of its values.
            if (count > 2 && count < 6) return CMC_VariableFactory::pooledInteger(-1);
            const CXPoint at(integer(0), integer(1));
            // An empty rectangle asks create for the whole source.
            const CXRect r = count >= 6 ? CXRect(integer(2), integer(3), integer(4), integer(5)) : CXRect(0, 0, 0, 0);
            return CMC_VariableFactory::pooledInteger(buffer->create(at, r));
        }
        case DRAW: buffer->draw(integer(0), flag(1)); return nullptr;
        case UNDO: buffer->undo(integer(0), flag(1)); return nullptr;
        // Without arguments this acts on slot 0, since a missing number reads as 0.
        case FLUSH: buffer->flush(integer(0), flag(1), flag(2)); return nullptr;
        // Slot -1 means every entry, so the flags sit one position earlier than in FLUSH.
        case FLUSHALL: buffer->flush(-1, flag(0), flag(1)); return nullptr;
        case FINDAT: return CMC_VariableFactory::pooledInteger(buffer->findAt(CXPoint(integer(0), integer(1))));
        default: return nullptr;
    }
}
