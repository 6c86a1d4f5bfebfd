/*
 * The two tracked pointers live both in a handle and in the triple, so they are written together
 * and cleared together when the object goes.
 */
#include "script/CMC_Binding.h"

#include "script/CMC_ObjectsContainer.h"

CMC_Binding::CMC_Binding(CMC_Object* behaviour, CXArray* arguments, CMC_ObjectsContainer* owner)
    : CXTriple(behaviour, arguments, owner) {
    m_behaviour.reset(behaviour);
    m_owner.reset(owner);
}

CXObject* CMC_Binding::clone() { return new CMC_Binding(getBehaviour(), getArguments(), getOwner()); }

void CMC_Binding::setBehaviour(CMC_Object* behaviour) {
    m_behaviour.reset(behaviour);
    CXTriple::setFirst(behaviour);
}

CMC_ObjectsContainer* CMC_Binding::getOwner() const { return static_cast<CMC_ObjectsContainer*>(m_owner.get()); }

void CMC_Binding::Slot::objectDestroyed() {
    if (m_first) {
        // Qualified because CMC_Binding deletes its own setFirst and setThird.
        m_binding->CXTriple::setFirst(nullptr);
    } else {
        m_binding->CXTriple::setThird(nullptr);
    }
}
