/*
 * Implements the script queues as one class over a CXQuene, whose first-in or last-in order the
 * FIFO and LIFO constructors choose. Values enter push as private clones and leave pop as pooled
 * copies, so neither the pusher nor the popper shares an object with the queue. Null entries are
 * legal and count towards the size.
 */
#include "script/CMC_Quene.h"

#include "core/CXQuene.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_String.h"
#include "script/CMC_Variable.h"
#include "script/CMC_VariableFactory.h"

namespace {

constexpr int kFifo = 2018;
constexpr int kLifo = 2019;

} // namespace

CMC_Quene::CMC_Quene(CMC_ObjectsContainer* container, CMElement* element, int type, CXQuene* quene)
    : CMC_Object(container, element, type), m_quene(quene) {
    initializeBehaviours(container, element);
}

CMC_Quene::CMC_Quene(CMC_ObjectsContainer* container, const CXString& name, int type, CXQuene* quene)
    : CMC_Object(name, type), m_quene(quene) {
    setScene(container);
}

CMC_Quene::~CMC_Quene() {
    releaseHandles();
    // The entries are deleted while the queue still lists them, and removeAll then drops the stale
    // pointers before m_quene itself is destroyed.
    for (int i = 0; i < m_quene->getSize(); ++i) delete static_cast<CMC_Variable*>(m_quene->at(i));
    m_quene->removeAll();
}

CXQuene* CMC_Quene::getQuene() { return m_quene.get(); }

CXString** CMC_Quene::getBehavioursList() { return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONEMPTY"}); }

void CMC_Quene::push(CMC_Variable* value) {
    CMC_Variable* entry = nullptr;
    if (value != nullptr && CMC_ObjectTypes::isBasicValue(value->getType())) {
        CXObject* copy = value->clone();
        entry = dynamic_cast<CMC_Variable*>(copy);
        // A clone that is no CMC_Variable is deleted here rather than leaked, and an empty entry
        // takes its place, so the size still grows by one.
        if (entry == nullptr) delete copy;
    }
    m_quene->push(entry);
}

CMC_Variable* CMC_Quene::pop() {
    if (m_quene->getSize() == 0) {
        // The behaviours run before the answer is made; one of them may push, or destroy the queue.
        onSignal(CXString("ONEMPTY"));
        // No member is read from here on, since this object may be gone. An entry that ONEMPTY
        // pushed waits for the next pop.
        CMC_String* nothing = CMC_VariableFactory::allocString();
        if (nothing != nullptr) nothing->setValue(CXString("NULL"));
        return nothing;
    }
    // The guard deletes the entry on return, after copyVariable has read it.
    std::unique_ptr<CMC_Variable> entry(static_cast<CMC_Variable*>(m_quene->pop()));
    return entry != nullptr ? CMC_VariableFactory::copyVariable(entry.get()) : nullptr;
}

int CMC_Quene::getSize() { return m_quene->getSize(); }

CMC_Fifo::CMC_Fifo(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Quene(container, element, kFifo, new CXFifoQuene()) {}

CMC_Fifo::CMC_Fifo(CMC_ObjectsContainer* container) : CMC_Quene(container, CXString("temp"), kFifo, new CXFifoQuene()) {}

CMC_Fifo::~CMC_Fifo() = default;

CMC_Lifo::CMC_Lifo(CMC_ObjectsContainer* container, CMElement* element)
    : CMC_Quene(container, element, kLifo, new CXLifoQuene()) {}

CMC_Lifo::CMC_Lifo(CMC_ObjectsContainer* container) : CMC_Quene(container, CXString("temp"), kLifo, new CXLifoQuene()) {}

CMC_Lifo::~CMC_Lifo() = default;
